// The interface records of the hashed types, as generic code finds them:
// what each type is said to implement, and what it is known not to.
#include <gtest/gtest.h>

#include "strata/Data/Hashable.hpp"
#include "strata/Data/Hashable/Lifted.hpp"
#include "strata/Text/Read.hpp"

namespace strata::hashable::test_records {

// Has equality but no hash, so it probes single argument slots: where a claim holds with NoHash in
// a slot, that slot needs no hash, and where it is denied, the slot does.
struct NoHash {
  friend bool operator==(const NoHash&, const NoHash&) = default;
};
using TyList = TyCon<List>;

// A generic walk over one representation form.
template <class Arity, class F, class Args = HashArgs0>
concept WalksGenerically = requires(const Args& args, Int s, const F& x) {
  { GHashable<Arity, F>::ghashWithSalt(args, s, x) } -> std::same_as<Int>;
};

// Numbers and scalars.
static_assert(IsHashable<Int> && IsHashable<Int8> && IsHashable<Int16> && IsHashable<Int32> && IsHashable<Int64>);
static_assert(IsHashable<Word> && IsHashable<Word8> && IsHashable<Word16> && IsHashable<Word32> &&
              IsHashable<Word64>);
static_assert(IsHashable<Char> && IsHashable<Bool> && IsHashable<Ordering> && IsHashable<Unit> && IsHashable<Void>);
static_assert(IsHashable<Float> && IsHashable<Double> && IsHashable<Complex<Double>> && IsHashable<Rational>);
static_assert(IsHashable<Integer> && IsHashable<Natural> && IsHashable<BigNat> && IsHashable<Pico>);
static_assert(IsHashable<Ptr<Int>> && IsHashable<FunPtr<Int>> && IsHashable<IntPtr> && IsHashable<WordPtr>);
static_assert(IsHashable<Fingerprint> && IsHashable<TypeRep> && IsHashable<SomeTypeRep> && IsHashable<Version>);
static_assert(IsHashable<ThreadId> && IsHashable<Unique> && IsHashable<StableName<Int>>);
// The last denial underpins every other check that uses NoHash: if the type ever gained a hash,
// those checks would prove nothing.
static_assert(IsHashable1<TyCon<Complex>> && !IsHashable<Complex<NoHash>> && !IsHashable<NoHash>);

// Byte sequences and texts.
static_assert(IsHashable<bytestring::ByteString> && IsHashable<bytestring::lazy::ByteString> &&
              IsHashable<bytestring::ShortByteString> && IsHashable<ByteArray>);
static_assert(IsHashable<text::Text> && IsHashable<text::lazy::Text> && IsHashable<String>);

// Hashed values.
static_assert(std::equality_comparable<Hashed<Int>> && std::three_way_comparable<Hashed<Int>>);
static_assert(IsShow<Hashed<Int>> && IsStringType<Hashed<String>> && IsNFData<Hashed<Int>>);
// Folding, comparing and showing only read the value, so the cached hash stays right. The next
// line denies mapping, which would have to hash a result of arbitrary type.
static_assert(IsFoldable<TyHashed> && IsEq1<TyHashed> && IsOrd1<TyHashed> && IsShow1<TyHashed>);
static_assert(IsHashable<Hashed<Int>> && IsHashable1<TyHashed>);
static_assert(!IsFunctor<TyHashed> && !IsTraversable<TyHashed> && !IsRead<Hashed<Int>>);
// Hashed's own hash is the cached one: it needs the value's equality alone.
static_assert(IsHashable<Hashed<NoHash>> && !IsStringType<Hashed<Int>>);

// Generic hashing: every form walks at both arities, the element forms at One.
static_assert(WalksGenerically<Zero, generics::U1> && WalksGenerically<Zero, generics::V1> &&
              WalksGenerically<Zero, generics::K1<Int>> &&
              WalksGenerically<Zero, generics::Product<generics::K1<Int>, generics::U1>>);
// At One the walk cannot look up a hash for the open element. It gets one in HashArgs1, here Int's
// own, while the Zero checks use the default HashArgs0.
static_assert(WalksGenerically<One, generics::Par1<Int>, HashArgs1<HashWithSaltOf<Int>>> &&
              WalksGenerically<One, generics::Rec1<List<Int>>, HashArgs1<HashWithSaltOf<Int>>>);
// A K1 leaf needs the hash of its field. The answer has to be false rather than a compile error,
// so the demand must show in a declaration, not only inside the body of the walk.
static_assert(!WalksGenerically<Zero, generics::K1<NoHash>>);

// Tuples and sums.
static_assert(IsHashable<std::pair<Int, Bool>> && IsHashable<std::tuple<Int, Int, Int>> &&
              IsHashable<std::tuple<Int, Int, Int, Int, Int, Int, Int>>);
// TyCon leaves the last argument open: one fixed Int stands for pairs, two for triples and three
// for 4-tuples. TyCon2 leaves two open, so the same sizes need one fixed Int fewer.
static_assert(IsHashable1<TyCon<std::pair, Int>> && IsHashable1<TyCon<std::tuple, Int, Int>> &&
              IsHashable1<TyCon<std::tuple, Int, Int, Int>>);
static_assert(IsHashable2<TyCon2<std::pair>> && IsHashable2<TyCon2<std::tuple, Int>> &&
              IsHashable2<TyCon2<std::tuple, Int, Int>>);
// No tuple has a lifted hash beyond those rows.
static_assert(!IsHashable1<TyCon<std::tuple, Int, Int, Int, Int>> && !IsHashable2<TyCon2<std::tuple, Int, Int, Int>>);
static_assert(IsHashable<Maybe<Int>> && IsHashable1<TyMaybe> && !IsHashable<Maybe<NoHash>>);
static_assert(IsHashable<Either<Int, Bool>> && IsHashable1<TyCon<Either, Int>> && IsHashable2<TyCon2<Either>>);
static_assert(IsHashable<functor::Sum<TyMaybe, TyList, Int>> && IsHashable1<TyCon<functor::Sum, TyMaybe, TyList>>);
// A lifted hash is handed a function for the open slot only. The fixed Left type must therefore
// bring its own hash, and NoHash there rules out the whole row.
static_assert(!IsHashable1<TyCon<Either, NoHash>> && !IsHashable<std::pair<Int, NoHash>>);

// Lists and containers.
static_assert(IsHashable<List<Int>> && IsHashable1<TyList> && IsHashable<NonEmpty<Int>> &&
              IsHashable1<TyCon<NonEmpty>>);
static_assert(IsHashable<tree::Tree<Int>> && IsHashable1<TyCon<tree::Tree>>);
static_assert(IsHashable<map::Map<Int, Bool>> && IsHashable1<TyCon<map::Map, Int>> && IsHashable2<TyCon2<map::Map>>);
static_assert(IsHashable<set::Set<Int>> && IsHashable1<TyCon<set::Set>>);
// IntMap leaves only its value type open, and IntSet has no type argument at all, so there is no
// lifted row to claim for it.
static_assert(IsHashable<intmap::IntMap<Int>> && IsHashable1<TyCon<intmap::IntMap>> && IsHashable<intset::IntSet>);
static_assert(IsHashable<seq::Seq<Int>> && IsHashable1<TyCon<seq::Seq>>);
// NoHash is in the value position of the map, so this shows that a hashable key alone is not
// enough.
static_assert(!IsHashable<List<NoHash>> && !IsHashable<map::Map<Int, NoHash>>);

// Wrappers and functor combinators.
static_assert(IsHashable<Identity<Int>> && IsHashable1<TyIdentity> && IsHashable<Proxy<NoHash>> &&
              IsHashable1<TyProxy>);
// The second argument of Const is never stored, so NoHash is accepted there even in the full hash.
static_assert(IsHashable<Const<Int, NoHash>> && IsHashable1<TyCon<Const, Int>> && IsHashable2<TyCon2<Const>>);
static_assert(IsHashable<std::tuple<Int>> && IsHashable1<TyCon<std::tuple>>);
// Compose<TyMaybe, TyList, Int> stands for Maybe<List<Int>>. Lifting it takes a lifted hash from
// both layers.
static_assert(IsHashable<Compose<TyMaybe, TyList, Int>> && IsHashable1<TyCon<Compose, TyMaybe, TyList>>);
static_assert(IsHashable<functor::Product<TyMaybe, TyList, Int>> &&
              IsHashable1<TyCon<functor::Product, TyMaybe, TyList>>);
static_assert(IsHashable<Min<Int>> && IsHashable<Max<Int>> && IsHashable<First<Int>> && IsHashable<Last<Int>> &&
              IsHashable<WrappedMonoid<String>>);
// Arg hashes its first component alone and needs nothing of the second.
static_assert(IsHashable<Arg<Int, NoHash>> && !IsHashable<Arg<NoHash, Int>>);
// Min<Int> has a hash above, yet Min has no lifted one: the two claims are independent. Compose
// then fails on its inner layer although Maybe itself lifts.
static_assert(!IsHashable1<TyCon<Min>> && !IsHashable1<TyCon<Compose, TyMaybe, TyCon<Min>>>);

}  // namespace strata::hashable::test_records
