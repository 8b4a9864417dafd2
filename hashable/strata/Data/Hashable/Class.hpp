// Salted hashing. Hashable<T> gives a value a 64-bit hash mixed into a salt;
// Hashable1<F> and Hashable2<P> do the same for containers whose element
// hashers are passed in. Every multi-part hash folds the salt through its
// parts with hashInt, (salt * P) xor word, in a fixed order, so results are
// the same in every run and process (only run-time identities differ).
//
//   Int h = hashable::hash(std::pair(Int(1), Int(2)));          // 0x100000001b1
//   Int s = hashable::hashWithSalt(7, List<Int>{1, 2});
//   Int l = hashable::hashWithSalt1(7, Just(Int(5)));            // == hashWithSalt(7, Just 5)
//
// Interfaces (static members of the specialisations):
//   Hashable<T>:  hashWithSalt(Int salt, const T&) -> Int, hash(const T&) -> Int.
//                 Defaults (HashableDefaults<Self, T>): hashWithSalt is the
//                 generic hash for a type with a Generic representation; hash
//                 is hashWithSalt(defaultSalt, x). An implementation may give
//                 hash its own meaning (Int's is the identity).
//   Hashable1<F>: liftHashWithSalt(h, salt, fa), h(Int salt, const A&) -> Int.
//                 Default (Hashable1Defaults): the generic hash over Generic1.
//   Hashable2<P>: liftHashWithSalt2(h1, h2, salt, pab). No default.
// Laws: values equal under == hash to the same Int under both operations;
// where a type has Hashable1 (Hashable2), hashWithSalt equals hashWithSalt1
// (hashWithSalt2) of the same value.
//
// A described type hashes generically by declaring the implementation:
//   template <> struct hashable::Hashable<Shape> : hashable::HashableDefaults<hashable::Hashable<Shape>, Shape> {};
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "strata/Data/Hashable/LowLevel.hpp"
#include "strata/Basic.hpp"
#include "strata/Data/ByteString.hpp"
#include "strata/Data/Functor/Classes.hpp"
#include "strata/Data/Complex.hpp"
#include "strata/Data/Functor/Compose.hpp"
#include "strata/Data/Functor/Const.hpp"
#include "strata/Data/Either.hpp"
#include "strata/Kiln/Fingerprint.hpp"
#include "strata/Data/Fixed.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Data/Functor/Product.hpp"
#include "strata/Data/Functor/Sum.hpp"
#include "strata/Kiln/Generics.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/IntMap.hpp"
#include "strata/Data/IntSet.hpp"
#include "strata/Kiln/Num/BigNat.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Data/ByteString/Lazy.hpp"
#include "strata/Data/Text/Lazy.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Map.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Control/DeepSeq.hpp"
#include "strata/Data/List/NonEmpty.hpp"
#include "strata/Data/Proxy.hpp"
#include "strata/Foreign/Ptr.hpp"
#include "strata/Data/Ratio.hpp"
#include "strata/Control/Concurrent.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/Data/Unique.hpp"
#include "strata/System/Mem/StableName.hpp"
#include "strata/Data/Sequence.hpp"
#include "strata/Data/Set.hpp"
#include "strata/Data/String.hpp"
#include "strata/Data/ByteString/Short.hpp"
#include "strata/Text/Show.hpp"
#include "strata/Data/Text.hpp"
#include "strata/Data/Tree.hpp"
#include "strata/TyCon.hpp"
#include "strata/Data/Typeable.hpp"
#include "strata/Data/Version.hpp"

namespace strata::hashable {

// ===========================================================================
// The interfaces

template <class T>
struct Hashable;  // no primary: no implementation
template <class F>
struct Hashable1;  // keyed by a one-parameter tag (TyCon.hpp)
template <class P>
struct Hashable2;  // keyed by a two-parameter tag

namespace detail {
struct ProbeHasher {
  Int operator()(Int s, const Int& x) const { return s ^ x; }
};
}  // namespace detail

// Equality, which every hashable type has too, is not checked here: asking
// whether a == b compiles makes g++ define a defaulted operator== on the
// spot, and over a std::variant of some hundreds of alternatives that alone
// costs seconds and hundreds of megabytes in every unit that hashes the
// type. Whatever compares values (a hash map's lookup) asks for == itself.
template <class T>
concept IsHashable = requires(Int s, const T& x) {
  { Hashable<T>::hashWithSalt(s, x) } -> std::same_as<Int>;
  { Hashable<T>::hash(x) } -> std::same_as<Int>;
};
template <class F>
concept IsHashable1 = requires(Int s, const App<F, Int>& x, detail::ProbeHasher h) {
  { Hashable1<F>::liftHashWithSalt(h, s, x) } -> std::same_as<Int>;
};
template <class P>
concept IsHashable2 = requires(Int s, const App2<P, Int, Int>& x, detail::ProbeHasher h) {
  { Hashable2<P>::liftHashWithSalt2(h, h, s, x) } -> std::same_as<Int>;
};

// The constructor mark of the second alternative of a two-constructor sum.
inline constexpr Int sumMark = 0x5555555555555555ll;

// A's hashWithSalt as a stateless hasher, for the lifted operations.
template <class A>
struct HashWithSaltOf {
  Int operator()(Int s, const A& x) const { return Hashable<A>::hashWithSalt(s, x); }
};

// --- generic hashing (the implementations are in Generic/Instances.hpp) -----

// Arities of a generic walk: plain values, and containers with a hasher.
struct Zero {
  Zero() = delete;
};
struct One {
  One() = delete;
};
// The extra argument of a walk: nothing, or the element hasher.
struct HashArgs0 {};
template <class H>
struct HashArgs1 {
  H hasher;
};

// GHashable<Arity, F>::ghashWithSalt(args, salt, rep) for each representation type F.
template <class Arity, class F>
struct GHashable;
// GSum<Arity, F>::hashSum(args, salt, index, rep) for the sums of constructors.
template <class Arity, class F>
struct GSum;

// A described type hashes straight from its fields (Generic/Instances.hpp),
// with the values of the walk over its representation.
template <generics::DerivesGeneric T>
Int hashDescribed(Int s, const T& x);

template <class T>
  requires generics::IsGeneric<T>
Int genericHashWithSalt(Int s, const T& x) {
  if constexpr (generics::DerivesGeneric<T>) return hashDescribed(s, x);
  else return GHashable<Zero, generics::Rep<T>>::ghashWithSalt(HashArgs0{}, s, generics::from(x));
}
template <class H, class FA, class Tag = TagOf<FA>, class P = ArgOf<FA>>
Int genericLiftHashWithSalt(const H& h, Int s, const FA& x) {
  return GHashable<One, generics::Rep1<Tag, P>>::ghashWithSalt(HashArgs1<const H&>{h}, s, generics::from1(x));
}

// --- defaults ---------------------------------------------------------------

template <class Self, class T>
struct HashableDefaults {
  static Int hashWithSalt(Int s, const T& x)
    requires generics::IsGeneric<T>
  {
    return genericHashWithSalt(s, x);
  }
  static Int hash(const T& x) { return Self::hashWithSalt(defaultSalt, x); }
};
template <class Self, class F>
struct Hashable1Defaults {
  template <class H, class FA>
  static Int liftHashWithSalt(const H& h, Int s, const FA& x) {
    return genericLiftHashWithSalt(h, s, x);
  }
};

// --- free functions -----------------------------------------------------------

template <class T>
  requires IsHashable<T>
Int hashWithSalt(Int s, const T& x) {
  return Hashable<T>::hashWithSalt(s, x);
}
template <class T>
  requires IsHashable<T>
Int hash(const T& x) {
  return Hashable<T>::hash(x);
}
template <class H, class FA>
  requires IsHashable1<TagOf<FA>>
Int liftHashWithSalt(const H& h, Int s, const FA& x) {
  return Hashable1<TagOf<FA>>::liftHashWithSalt(h, s, x);
}
template <class H1, class H2, class PA>
  requires IsHashable2<Tag2Of<PA>>
Int liftHashWithSalt2(const H1& h1, const H2& h2, Int s, const PA& x) {
  return Hashable2<Tag2Of<PA>>::liftHashWithSalt2(h1, h2, s, x);
}

// hashInt of the salt and the value's hash.
template <class T>
  requires IsHashable<T>
Int defaultHashWithSalt(Int s, const T& x) {
  return hashInt(s, Hashable<T>::hash(x));
}
// hashWithSalt of f(x); f runs only here, when the hash is computed.
template <class Fn, class T>
  requires IsHashable<ResultOf<Fn&, const T&>>
Int hashUsing(Fn&& f, Int s, const T& x) {
  using B = ResultOf<Fn&, const T&>;
  return Hashable<B>::hashWithSalt(s, std::invoke(f, x));
}

// liftHashWithSalt with the element type's own hashWithSalt.
template <class FA>
  requires IsHashable1<TagOf<FA>> && IsHashable<ArgOf<FA>>
Int hashWithSalt1(Int s, const FA& x) {
  return Hashable1<TagOf<FA>>::liftHashWithSalt(HashWithSaltOf<ArgOf<FA>>{}, s, x);
}
template <class PA, class T = TyCon2Of<std::remove_cvref_t<PA>>>
  requires IsHashable2<typename T::type> && IsHashable<typename T::arg1> && IsHashable<typename T::arg2>
Int hashWithSalt2(Int s, const PA& x) {
  return Hashable2<typename T::type>::liftHashWithSalt2(HashWithSaltOf<typename T::arg1>{},
                                                         HashWithSaltOf<typename T::arg2>{}, s, x);
}
// The lifted hash of a two-parameter type whose first argument is fixed:
// its own hashWithSalt for the first, h for the second.
template <class H, class PA, class T = TyCon2Of<std::remove_cvref_t<PA>>>
  requires IsHashable2<typename T::type> && IsHashable<typename T::arg1>
Int defaultLiftHashWithSalt(const H& h, Int s, const PA& x) {
  return Hashable2<typename T::type>::liftHashWithSalt2(HashWithSaltOf<typename T::arg1>{}, h, s, x);
}

// The byte loop over n bytes at p from defaultSalt, as an action.
template <class A>
IO<Int> hashPtr(Ptr<A> p, Int n) {
  return hashPtrWithSalt(p, n, defaultSalt);
}
inline Int hashByteArray(const ByteArray& a, Int off, Int len) {
  return hashByteArrayWithSalt(a, off, len, defaultSalt);
}

// ===========================================================================
// Numbers and scalars

namespace detail {
// hash is the value widened to 64 bits (sign-extended for signed types,
// zero-extended otherwise); the salted hash is one mixing step of it.
template <class T>
struct WordHash {
  static constexpr Int hash(const T& x) { return static_cast<Int>(x); }
  static constexpr Int hashWithSalt(Int s, const T& x) { return hashInt(s, static_cast<Int>(x)); }
};
}  // namespace detail

template <> struct Hashable<Int> : detail::WordHash<Int> {};
template <> struct Hashable<Int64> : detail::WordHash<Int64> {};
template <> struct Hashable<Int32> : detail::WordHash<Int32> {};
template <> struct Hashable<Int16> : detail::WordHash<Int16> {};
template <> struct Hashable<Int8> : detail::WordHash<Int8> {};
template <> struct Hashable<Word> : detail::WordHash<Word> {};
template <> struct Hashable<Word32> : detail::WordHash<Word32> {};
template <> struct Hashable<Word16> : detail::WordHash<Word16> {};
template <> struct Hashable<Word8> : detail::WordHash<Word8> {};
template <> struct Hashable<Char> : detail::WordHash<Char> {};
template <> struct Hashable<Bool> : detail::WordHash<Bool> {};

// Unlike Word, Word64 keeps the default hash: K xor x.
template <>
struct Hashable<Word64> {
  static constexpr Int hashWithSalt(Int s, const Word64& x) { return hashWord64(s, x); }
  static constexpr Int hash(const Word64& x) { return hashWord64(defaultSalt, x); }
};

// LT, EQ, GT are 0, 1, 2.
template <>
struct Hashable<Ordering> {
  static constexpr Int hash(const Ordering& o) { return static_cast<Int>(o) + 1; }
  static constexpr Int hashWithSalt(Int s, const Ordering& o) { return hashInt(s, hash(o)); }
};
template <>
struct Hashable<Unit> {
  static constexpr Int hash(const Unit&) { return 0; }
  static constexpr Int hashWithSalt(Int s, const Unit&) { return hashInt(s, 0); }
};
template <>
struct Hashable<Void> {
  static Int hash(const Void& v) { return absurd<Int>(v); }
  static Int hashWithSalt(Int, const Void& v) { return absurd<Int>(v); }
};

// Both zeros hash as 0; any other value (NaNs included) by its bit pattern,
// zero-extended for Float and xor K (Word64's default hash) for Double.
template <>
struct Hashable<Float> {
  static constexpr Int hash(const Float& x) { return x == 0.0f ? 0 : static_cast<Int>(std::bit_cast<Word32>(x)); }
  static constexpr Int hashWithSalt(Int s, const Float& x) { return hashInt(s, hash(x)); }
};
template <>
struct Hashable<Double> {
  static constexpr Int hash(const Double& x) {
    return x == 0.0 ? 0 : hashWord64(defaultSalt, std::bit_cast<Word64>(x));
  }
  static constexpr Int hashWithSalt(Int s, const Double& x) { return hashInt(s, hash(x)); }
};

// Addresses keep the default hash: K xor the address.
template <class A>
struct Hashable<Ptr<A>> : HashableDefaults<Hashable<Ptr<A>>, Ptr<A>> {
  static Int hashWithSalt(Int s, const Ptr<A>& p) { return hashWord64(s, reinterpret_cast<std::uintptr_t>(p.addr)); }
};
template <class A>
struct Hashable<FunPtr<A>> : HashableDefaults<Hashable<FunPtr<A>>, FunPtr<A>> {
  static Int hashWithSalt(Int s, const FunPtr<A>& p) { return hashWord64(s, p.addr); }
};

// Address-sized integers hash as their 64 bits, like Int and Word.
template <>
struct Hashable<IntPtr> {
  static constexpr Int hash(const IntPtr& x) { return static_cast<Int>(x.value); }
  static constexpr Int hashWithSalt(Int s, const IntPtr& x) { return hashInt(s, hash(x)); }
};
template <>
struct Hashable<WordPtr> {
  static constexpr Int hash(const WordPtr& x) { return static_cast<Int>(x.value); }
  static constexpr Int hashWithSalt(Int s, const WordPtr& x) { return hashInt(s, hash(x)); }
};

// Run-time identities hash as their number, so they differ between runs.
template <>
struct Hashable<ThreadId> {
  static constexpr Int hash(const ThreadId& t) { return static_cast<Int>(fromThreadId(t)); }
  static constexpr Int hashWithSalt(Int s, const ThreadId& t) { return hashInt(s, hash(t)); }
};
template <>
struct Hashable<Unique> {
  static constexpr Int hash(const Unique& u) { return hashUnique(u); }
  static constexpr Int hashWithSalt(Int s, const Unique& u) { return hashInt(s, hashUnique(u)); }
};
template <class A>
struct Hashable<StableName<A>> {
  static Int hash(const StableName<A>& n) { return hashStableName(n); }
  static Int hashWithSalt(Int s, const StableName<A>& n) { return hashInt(s, hashStableName(n)); }
};

// Real part, then imaginary part; hash starts from the real part's hash.
template <class A>
  requires IsHashable<A>
struct Hashable<Complex<A>> {
  static Int hashWithSalt(Int s, const Complex<A>& z) {
    return Hashable<A>::hashWithSalt(Hashable<A>::hashWithSalt(s, z.realPart), z.imagPart);
  }
  static Int hash(const Complex<A>& z) { return Hashable<A>::hashWithSalt(Hashable<A>::hash(z.realPart), z.imagPart); }
};
template <>
struct Hashable1<TyCon<Complex>> {
  template <class H, class A>
  static Int liftHashWithSalt(const H& h, Int s, const Complex<A>& z) {
    return h(h(s, z.realPart), z.imagPart);
  }
};

// Numerator, then denominator.
template <class A>
  requires IsHashable<A>
struct Hashable<Ratio<A>> {
  static Int hashWithSalt(Int s, const Ratio<A>& r) {
    return Hashable<A>::hashWithSalt(Hashable<A>::hashWithSalt(s, r.numerator()), r.denominator());
  }
  static Int hash(const Ratio<A>& r) {
    return Hashable<A>::hashWithSalt(Hashable<A>::hash(r.numerator()), r.denominator());
  }
};

// Big values: the byte loop over the magnitude's 64-bit limbs (least
// significant first, little-endian), then the limb count; negated for a
// negative Integer. Out of line: they are never on a small value's path.
Int hashIntegerBig(Int salt, const Integer& x);
Int hashNaturalBigWithSalt(Int salt, const Natural& x);
Int hashNaturalBig(const Natural& x);
Int hashBigNatWithSalt(Int salt, const BigNat& x);

// The byte loop over the limb bytes, then the limb count (the byte count
// over 8); hash is the default.
template <>
struct Hashable<BigNat> : HashableDefaults<Hashable<BigNat>, BigNat> {
  static Int hashWithSalt(Int s, const BigNat& x) { return hashBigNatWithSalt(s, x); }
};

// A value that fits a signed word hashes as that word.
template <>
struct Hashable<Integer> {
  static Int hashWithSalt(Int s, const Integer& x) {
    return x.isSmall() ? hashInt(s, x.smallValue()) : hashIntegerBig(s, x);
  }
  static Int hash(const Integer& x) { return x.isSmall() ? Int(x.smallValue()) : hashIntegerBig(defaultSalt, x); }
};
// A value below 2^64 hashes as that word.
template <>
struct Hashable<Natural> {
  static Int hashWithSalt(Int s, const Natural& x) {
    const Integer& i = x.toInteger();
    return i.isSmall() ? hashInt(s, i.smallValue()) : hashNaturalBigWithSalt(s, x);
  }
  static Int hash(const Natural& x) {
    const Integer& i = x.toInteger();
    return i.isSmall() ? Int(i.smallValue()) : hashNaturalBig(x);
  }
};
// Hashes the count of units with Integer's salted hash; hash is the default.
template <class E>
struct Hashable<Fixed<E>> : HashableDefaults<Hashable<Fixed<E>>, Fixed<E>> {
  static Int hashWithSalt(Int s, const Fixed<E>& x) { return Hashable<Integer>::hashWithSalt(s, x.value()); }
};

// Only the first word of a fingerprint is hashed.
template <>
struct Hashable<Fingerprint> {
  static constexpr Int hash(const Fingerprint& f) { return static_cast<Int>(f.high); }
  static constexpr Int hashWithSalt(Int s, const Fingerprint& f) { return hashInt(s, hash(f)); }
};
// The first word of the type's fingerprint, whatever form the representation takes.
inline Int hashTypeRep(const TypeRep& r) { return static_cast<Int>(r.fingerprint().high); }
template <class T>
Int hashTypeRep(const TypeRepOf<T>& r) {
  return hashTypeRep(r.rep());
}
template <>
struct Hashable<TypeRep> {
  static Int hash(const TypeRep& r) { return hashTypeRep(r); }
  static Int hashWithSalt(Int s, const TypeRep& r) { return hashInt(s, hashTypeRep(r)); }
};
template <>
struct Hashable<SomeTypeRep> {
  static Int hash(const SomeTypeRep& r) { return hashTypeRep(r.rep()); }
  static Int hashWithSalt(Int s, const SomeTypeRep& r) { return hashInt(s, hashTypeRep(r.rep())); }
};
template <class T>
struct Hashable<TypeRepOf<T>> {
  static Int hash(const TypeRepOf<T>& r) { return hashTypeRep(r.rep()); }
  static Int hashWithSalt(Int s, const TypeRepOf<T>& r) { return hashInt(s, hashTypeRep(r.rep())); }
};
// The branch as a list of Int, then the tags as a list of strings (each a
// list of characters); hash is the default.
Int hashVersionWithSalt(Int s, const Version& v);
template <>
struct Hashable<Version> : HashableDefaults<Hashable<Version>, Version> {
  static Int hashWithSalt(Int s, const Version& v) { return hashVersionWithSalt(s, v); }
};

// ===========================================================================
// Byte sequences and texts. Strict forms mix the byte count first, lazy
// forms last (so a lazy value hashes alike however it is chunked), byte
// arrays the count of whole 8-byte words last. Every hash is the default.

namespace detail {
inline Int hashBytesLengthFirst(Int s, const Word8* p, Int n) { return fnvBytes(p, n, hashInt(s, n)); }
}  // namespace detail

template <>
struct Hashable<bytestring::ByteString> : HashableDefaults<Hashable<bytestring::ByteString>, bytestring::ByteString> {
  static Int hashWithSalt(Int s, const bytestring::ByteString& b) {
    return detail::hashBytesLengthFirst(s, b.data(), b.length());
  }
};
template <>
struct Hashable<bytestring::ShortByteString>
    : HashableDefaults<Hashable<bytestring::ShortByteString>, bytestring::ShortByteString> {
  static Int hashWithSalt(Int s, const bytestring::ShortByteString& b) {
    return detail::hashBytesLengthFirst(s, b.data(), b.length());
  }
};
template <>
struct Hashable<text::Text> : HashableDefaults<Hashable<text::Text>, text::Text> {
  static Int hashWithSalt(Int s, const text::Text& t) {
    return detail::hashBytesLengthFirst(s, t.units(), t.lengthWord8());
  }
};
Int hashLazyByteStringWithSalt(Int s, const bytestring::lazy::ByteString& b);
Int hashLazyTextWithSalt(Int s, const text::lazy::Text& t);
template <>
struct Hashable<bytestring::lazy::ByteString>
    : HashableDefaults<Hashable<bytestring::lazy::ByteString>, bytestring::lazy::ByteString> {
  static Int hashWithSalt(Int s, const bytestring::lazy::ByteString& b) { return hashLazyByteStringWithSalt(s, b); }
};
template <>
struct Hashable<text::lazy::Text> : HashableDefaults<Hashable<text::lazy::Text>, text::lazy::Text> {
  static Int hashWithSalt(Int s, const text::lazy::Text& t) { return hashLazyTextWithSalt(s, t); }
};
template <>
struct Hashable<ByteArray> : HashableDefaults<Hashable<ByteArray>, ByteArray> {
  static Int hashWithSalt(Int s, const ByteArray& a) {
    Int n = a.sizeofByteArray();
    return hashInt(fnvBytes(a.data(), n, s), n / 8);
  }
};

// ===========================================================================
// Hashed values: a value with its hash, computed once when built.

template <class A>
class Hashed {
 public:
  // The constructor: trusts the hash it is given.
  Hashed(A value, Int hash) : value_(std::move(value)), hash_(hash) {}
  const A& unhashed() const noexcept { return value_; }
  Int hashedHash() const noexcept { return hash_; }

  // The cached hashes first; the values only when those agree.
  friend bool operator==(const Hashed& a, const Hashed& b)
    requires std::equality_comparable<A>
  {
    return a.hash_ == b.hash_ && a.value_ == b.value_;
  }
  // The values' order; the hashes take no part.
  friend auto operator<=>(const Hashed& a, const Hashed& b)
    requires std::three_way_comparable<A>
  {
    return a.value_ <=> b.value_;
  }

 private:
  A value_;
  Int hash_;
};
using TyHashed = TyCon<Hashed>;

template <class A>
  requires IsHashable<A>
Hashed<A> hashed(A x) {
  Int h = Hashable<A>::hash(x);
  return Hashed<A>(std::move(x), h);
}
template <class A>
const A& unhashed(const Hashed<A>& x) noexcept {
  return x.unhashed();
}
template <class A>
Int hashedHash(const Hashed<A>& x) noexcept {
  return x.hashedHash();
}
// hashed(f(value)): the hash is computed anew.
template <class Fn, class A, class B = ResultOf<Fn&, const A&>>
  requires IsHashable<B>
Hashed<B> mapHashed(Fn&& f, const Hashed<A>& x) {
  return hashed<B>(std::invoke(f, x.unhashed()));
}
// fmap hashed over the action f(value), in the action's functor.
template <class Fn, class A, class FB = ResultOf<Fn&, const A&>>
  requires IsHashable<ArgOf<FB>>
auto traverseHashed(Fn&& f, const Hashed<A>& x) {
  using B = ArgOf<FB>;
  return Functor<TagOf<FB>>::fmap([](const B& b) { return hashed<B>(b); }, std::invoke(f, x.unhashed()));
}

template <class A>
  requires std::equality_comparable<A>
struct Hashable<Hashed<A>> {
  static Int hashWithSalt(Int s, const Hashed<A>& x) { return hashInt(s, x.hashedHash()); }
  static Int hash(const Hashed<A>& x) { return x.hashedHash(); }
};
template <>
struct Hashable1<TyHashed> {
  template <class H, class A>
  static Int liftHashWithSalt(const H&, Int s, const Hashed<A>& x) {
    return hashInt(s, x.hashedHash());
  }
};

}  // namespace strata::hashable

namespace strata {
// The value made from the text, hashed.
template <class A>
  requires IsStringType<A> && hashable::IsHashable<A>
struct IsString<hashable::Hashed<A>> {
  static hashable::Hashed<A> fromString(std::string_view s) { return hashable::hashed(IsString<A>::fromString(s)); }
};
}  // namespace strata

namespace strata::hashable {

// ===========================================================================
// Tuples and sums. Tuples fold the salt through their components; their hash
// starts from the first component's hash. Sums mix 0 or sumMark first.

template <class A, class B>
  requires IsHashable<A> && IsHashable<B>
struct Hashable<std::pair<A, B>> {
  static Int hashWithSalt(Int s, const std::pair<A, B>& p) {
    return Hashable<B>::hashWithSalt(Hashable<A>::hashWithSalt(s, p.first), p.second);
  }
  static Int hash(const std::pair<A, B>& p) {
    return Hashable<B>::hashWithSalt(Hashable<A>::hash(p.first), p.second);
  }
};

namespace detail {
template <std::size_t I, class Tuple>
Int foldTupleFrom(Int s, const Tuple& t) {
  if constexpr (I == std::tuple_size_v<Tuple>) {
    return s;
  } else {
    using E = std::tuple_element_t<I, Tuple>;
    return foldTupleFrom<I + 1>(Hashable<E>::hashWithSalt(s, std::get<I>(t)), t);
  }
}
}  // namespace detail

// Tuples of two to seven components; the one-component tuple is the
// wrapper Solo (its hash is the default).
template <class... As>
  requires(sizeof...(As) >= 2 && sizeof...(As) <= 7 && (IsHashable<As> && ...))
struct Hashable<std::tuple<As...>> {
  static Int hashWithSalt(Int s, const std::tuple<As...>& t) { return detail::foldTupleFrom<0>(s, t); }
  static Int hash(const std::tuple<As...>& t) {
    using A0 = std::tuple_element_t<0, std::tuple<As...>>;
    return detail::foldTupleFrom<1>(Hashable<A0>::hash(std::get<0>(t)), t);
  }
};
template <class A>
  requires IsHashable<A>
struct Hashable<std::tuple<A>> : HashableDefaults<Hashable<std::tuple<A>>, std::tuple<A>> {
  static Int hashWithSalt(Int s, const std::tuple<A>& t) { return Hashable<A>::hashWithSalt(s, std::get<0>(t)); }
};
template <>
struct Hashable1<TyCon<std::tuple>> {
  template <class H, class A>
  static Int liftHashWithSalt(const H& h, Int s, const std::tuple<A>& t) {
    return h(s, std::get<0>(t));
  }
};

// Fixed leading components with their own hash, the last one(s) with the hashers.
template <class X1>
  requires IsHashable<X1>
struct Hashable1<TyCon<std::pair, X1>> {
  template <class H, class A>
  static Int liftHashWithSalt(const H& h, Int s, const std::pair<X1, A>& p) {
    return h(Hashable<X1>::hashWithSalt(s, p.first), p.second);
  }
};
template <class X1, class X2>
  requires IsHashable<X1> && IsHashable<X2>
struct Hashable1<TyCon<std::tuple, X1, X2>> {
  template <class H, class A>
  static Int liftHashWithSalt(const H& h, Int s, const std::tuple<X1, X2, A>& t) {
    return h(Hashable<X2>::hashWithSalt(Hashable<X1>::hashWithSalt(s, std::get<0>(t)), std::get<1>(t)),
             std::get<2>(t));
  }
};
template <class X1, class X2, class X3>
  requires IsHashable<X1> && IsHashable<X2> && IsHashable<X3>
struct Hashable1<TyCon<std::tuple, X1, X2, X3>> {
  template <class H, class A>
  static Int liftHashWithSalt(const H& h, Int s, const std::tuple<X1, X2, X3, A>& t) {
    Int r = Hashable<X3>::hashWithSalt(
        Hashable<X2>::hashWithSalt(Hashable<X1>::hashWithSalt(s, std::get<0>(t)), std::get<1>(t)), std::get<2>(t));
    return h(r, std::get<3>(t));
  }
};
template <>
struct Hashable2<TyCon2<std::pair>> {
  template <class H1, class H2, class A, class B>
  static Int liftHashWithSalt2(const H1& h1, const H2& h2, Int s, const std::pair<A, B>& p) {
    return h2(h1(s, p.first), p.second);
  }
};
template <class X1>
  requires IsHashable<X1>
struct Hashable2<TyCon2<std::tuple, X1>> {
  template <class H1, class H2, class A, class B>
  static Int liftHashWithSalt2(const H1& h1, const H2& h2, Int s, const std::tuple<X1, A, B>& t) {
    return h2(h1(Hashable<X1>::hashWithSalt(s, std::get<0>(t)), std::get<1>(t)), std::get<2>(t));
  }
};
template <class X1, class X2>
  requires IsHashable<X1> && IsHashable<X2>
struct Hashable2<TyCon2<std::tuple, X1, X2>> {
  template <class H1, class H2, class A, class B>
  static Int liftHashWithSalt2(const H1& h1, const H2& h2, Int s, const std::tuple<X1, X2, A, B>& t) {
    Int r = Hashable<X2>::hashWithSalt(Hashable<X1>::hashWithSalt(s, std::get<0>(t)), std::get<1>(t));
    return h2(h1(r, std::get<2>(t)), std::get<3>(t));
  }
};

// Nothing mixes 0; Just x mixes the mark, then x. hash is the salted hash from 0.
template <>
struct Hashable1<TyMaybe> {
  template <class H, class A>
  static Int liftHashWithSalt(const H& h, Int s, const Maybe<A>& m) {
    return m ? h(hashInt(s, 0) ^ sumMark, *m) : hashInt(s, 0);
  }
};
template <class A>
  requires IsHashable<A>
struct Hashable<Maybe<A>> {
  static Int hashWithSalt(Int s, const Maybe<A>& m) {
    return Hashable1<TyMaybe>::liftHashWithSalt(HashWithSaltOf<A>{}, s, m);
  }
  static Int hash(const Maybe<A>& m) { return m ? Hashable<A>::hashWithSalt(sumMark, *m) : 0; }
};

template <>
struct Hashable2<TyCon2<Either>> {
  template <class H1, class H2, class A, class B>
  static Int liftHashWithSalt2(const H1& h1, const H2& h2, Int s, const Either<A, B>& e) {
    return e.isLeft() ? h1(hashInt(s, 0), e.left()) : h2(hashInt(s, 0) ^ sumMark, e.right());
  }
};
template <class X>
  requires IsHashable<X>
struct Hashable1<TyCon<Either, X>> {
  template <class H, class B>
  static Int liftHashWithSalt(const H& h, Int s, const Either<X, B>& e) {
    return Hashable2<TyCon2<Either>>::liftHashWithSalt2(HashWithSaltOf<X>{}, h, s, e);
  }
};
template <class A, class B>
  requires IsHashable<A> && IsHashable<B>
struct Hashable<Either<A, B>> {
  static Int hashWithSalt(Int s, const Either<A, B>& e) {
    return Hashable2<TyCon2<Either>>::liftHashWithSalt2(HashWithSaltOf<A>{}, HashWithSaltOf<B>{}, s, e);
  }
  static Int hash(const Either<A, B>& e) { return hashWithSalt(0, e); }
};

template <class F, class G>
  requires IsHashable1<F> && IsHashable1<G>
struct Hashable1<TyCon<functor::Sum, F, G>> {
  template <class H, class A>
  static Int liftHashWithSalt(const H& h, Int s, const functor::Sum<F, G, A>& x) {
    return x.index() == 0 ? Hashable1<F>::liftHashWithSalt(h, hashInt(s, 0), x.inL())
                          : Hashable1<G>::liftHashWithSalt(h, hashInt(s, 0) ^ sumMark, x.inR());
  }
};
template <class F, class G, class A>
  requires IsHashable1<F> && IsHashable1<G> && IsHashable<A>
struct Hashable<functor::Sum<F, G, A>> : HashableDefaults<Hashable<functor::Sum<F, G, A>>, functor::Sum<F, G, A>> {
  static Int hashWithSalt(Int s, const functor::Sum<F, G, A>& x) {
    return Hashable1<TyCon<functor::Sum, F, G>>::liftHashWithSalt(HashWithSaltOf<A>{}, s, x);
  }
};

// ===========================================================================
// Lists: the elements, then their count. The hash is the default.

namespace detail {
template <class H, class R>
Int hashElementsThenCount(const H& h, Int s, const R& xs) {
  Int r = s;
  Int n = 0;
  for (const auto& x : xs) {
    r = h(r, x);
    ++n;
  }
  return hashInt(r, n);
}
}  // namespace detail

template <>
struct Hashable1<TyCon<List>> {
  template <class H, class A>
  static Int liftHashWithSalt(const H& h, Int s, const List<A>& xs) {
    return detail::hashElementsThenCount(h, s, xs);
  }
};
template <class A>
  requires IsHashable<A>
struct Hashable<List<A>> : HashableDefaults<Hashable<List<A>>, List<A>> {
  static Int hashWithSalt(Int s, const List<A>& xs) {
    return detail::hashElementsThenCount(HashWithSaltOf<A>{}, s, xs);
  }
};
// A String is a list of characters: each code point, then their count.
template <>
struct Hashable<String> : HashableDefaults<Hashable<String>, String> {
  static Int hashWithSalt(Int s, const String& x) {
    Int r = s;
    Int n = 0;
    for (Char c : codePoints(x)) {
      r = hashInt(r, static_cast<Int>(c));
      ++n;
    }
    return hashInt(r, n);
  }
};
// The head, then the tail as a list: the count mixed is the tail's.
template <>
struct Hashable1<TyCon<NonEmpty>> {
  template <class H, class A>
  static Int liftHashWithSalt(const H& h, Int s, const NonEmpty<A>& xs) {
    return detail::hashElementsThenCount(h, h(s, xs.head()), xs.tail());
  }
};
template <class A>
  requires IsHashable<A>
struct Hashable<NonEmpty<A>> : HashableDefaults<Hashable<NonEmpty<A>>, NonEmpty<A>> {
  static Int hashWithSalt(Int s, const NonEmpty<A>& xs) {
    return Hashable1<TyCon<NonEmpty>>::liftHashWithSalt(HashWithSaltOf<A>{}, s, xs);
  }
};

// ===========================================================================
// Trees and containers. A tree node mixes its label, its subtrees, then its
// child count; the containers mix their size first, then their elements in
// ascending order (Seq: front to back). Every hash is the default.

// Depth first with an explicit stack, so a tree of any depth hashes.
template <>
struct Hashable1<TyCon<tree::Tree>> {
  template <class H, class A>
  static Int liftHashWithSalt(const H& h, Int s, const tree::Tree<A>& t) {
    Int r = s;
    tree::walk(
        t, [&](const tree::Tree<A>& n) { r = h(r, n.rootLabel); },
        [&](const tree::Tree<A>& n) {
          Int m = 0;
          for (auto it = n.subForest.begin(); it != n.subForest.end(); ++it) ++m;
          r = hashInt(r, m);
        });
    return r;
  }
};
template <class A>
  requires IsHashable<A>
struct Hashable<tree::Tree<A>> : HashableDefaults<Hashable<tree::Tree<A>>, tree::Tree<A>> {
  static Int hashWithSalt(Int s, const tree::Tree<A>& t) {
    return Hashable1<TyCon<tree::Tree>>::liftHashWithSalt(HashWithSaltOf<A>{}, s, t);
  }
};

// The key into the running salt first, the value after it.
template <>
struct Hashable2<TyCon2<map::Map>> {
  template <class HK, class HV, class K, class V>
  static Int liftHashWithSalt2(const HK& hk, const HV& hv, Int s, const map::Map<K, V>& m) {
    Int r = hashInt(s, m.size());
    map::forEachWithKey([&](const K& k, const V& v) { r = hv(hk(r, k), v); }, m);
    return r;
  }
};
template <class K>
  requires IsHashable<K>
struct Hashable1<TyCon<map::Map, K>> {
  template <class H, class V>
  static Int liftHashWithSalt(const H& h, Int s, const map::Map<K, V>& m) {
    return Hashable2<TyCon2<map::Map>>::liftHashWithSalt2(HashWithSaltOf<K>{}, h, s, m);
  }
};
template <class K, class V>
  requires IsHashable<K> && IsHashable<V>
struct Hashable<map::Map<K, V>> : HashableDefaults<Hashable<map::Map<K, V>>, map::Map<K, V>> {
  static Int hashWithSalt(Int s, const map::Map<K, V>& m) {
    return Hashable2<TyCon2<map::Map>>::liftHashWithSalt2(HashWithSaltOf<K>{}, HashWithSaltOf<V>{}, s, m);
  }
};

template <>
struct Hashable1<TyCon<set::Set>> {
  template <class H, class A>
  static Int liftHashWithSalt(const H& h, Int s, const set::Set<A>& xs) {
    Int r = hashInt(s, xs.size());
    set::forEach([&](const A& x) { r = h(r, x); }, xs);
    return r;
  }
};
template <class A>
  requires IsHashable<A>
struct Hashable<set::Set<A>> : HashableDefaults<Hashable<set::Set<A>>, set::Set<A>> {
  static Int hashWithSalt(Int s, const set::Set<A>& xs) {
    return Hashable1<TyCon<set::Set>>::liftHashWithSalt(HashWithSaltOf<A>{}, s, xs);
  }
};

// Keys are mixed as Ints, in ascending signed order.
template <>
struct Hashable1<TyCon<intmap::IntMap>> {
  template <class H, class V>
  static Int liftHashWithSalt(const H& h, Int s, const intmap::IntMap<V>& m) {
    Int r = hashInt(s, m.size());
    intmap::forEachWithKey([&](Int k, const V& v) { r = h(hashInt(r, k), v); }, m);
    return r;
  }
};
template <class V>
  requires IsHashable<V>
struct Hashable<intmap::IntMap<V>> : HashableDefaults<Hashable<intmap::IntMap<V>>, intmap::IntMap<V>> {
  static Int hashWithSalt(Int s, const intmap::IntMap<V>& m) {
    return Hashable1<TyCon<intmap::IntMap>>::liftHashWithSalt(HashWithSaltOf<V>{}, s, m);
  }
};
template <>
struct Hashable<intset::IntSet> : HashableDefaults<Hashable<intset::IntSet>, intset::IntSet> {
  static Int hashWithSalt(Int s, const intset::IntSet& xs) {
    Int r = hashInt(s, xs.size());
    intset::forEach([&](Int x) { r = hashInt(r, x); }, xs);
    return r;
  }
};

template <>
struct Hashable1<TyCon<seq::Seq>> {
  template <class H, class A>
  static Int liftHashWithSalt(const H& h, Int s, const seq::Seq<A>& xs) {
    Int r = hashInt(s, xs.size());
    seq::forEach([&](const A& x) { r = h(r, x); }, xs);
    return r;
  }
};
template <class A>
  requires IsHashable<A>
struct Hashable<seq::Seq<A>> : HashableDefaults<Hashable<seq::Seq<A>>, seq::Seq<A>> {
  static Int hashWithSalt(Int s, const seq::Seq<A>& xs) {
    return Hashable1<TyCon<seq::Seq>>::liftHashWithSalt(HashWithSaltOf<A>{}, s, xs);
  }
};

// ===========================================================================
// Wrappers and functor combinators: a wrapper adds nothing to the salted
// hash, and its hash is the wrapped value's salted hash from defaultSalt.

namespace detail {
template <class W, class A, auto Field>
struct WrapperHash {
  static Int hashWithSalt(Int s, const W& w) { return Hashable<A>::hashWithSalt(s, w.*Field); }
  static Int hash(const W& w) { return Hashable<A>::hashWithSalt(defaultSalt, w.*Field); }
};
}  // namespace detail

template <class A>
  requires IsHashable<A>
struct Hashable<Identity<A>> : detail::WrapperHash<Identity<A>, A, &Identity<A>::runIdentity> {};
template <class A>
  requires IsHashable<A>
struct Hashable<Min<A>> : detail::WrapperHash<Min<A>, A, &Min<A>::getMin> {};
template <class A>
  requires IsHashable<A>
struct Hashable<Max<A>> : detail::WrapperHash<Max<A>, A, &Max<A>::getMax> {};
template <class A>
  requires IsHashable<A>
struct Hashable<First<A>> : detail::WrapperHash<First<A>, A, &First<A>::getFirst> {};
template <class A>
  requires IsHashable<A>
struct Hashable<Last<A>> : detail::WrapperHash<Last<A>, A, &Last<A>::getLast> {};
template <class M>
  requires IsHashable<M>
struct Hashable<WrappedMonoid<M>> : detail::WrapperHash<WrappedMonoid<M>, M, &WrappedMonoid<M>::unwrapMonoid> {};
template <class C, class A>
  requires IsHashable<C>
struct Hashable<Const<C, A>> : detail::WrapperHash<Const<C, A>, C, &Const<C, A>::getConst> {};
// Only the key: Arg's equality looks at nothing else.
template <class A, class B>
  requires IsHashable<A>
struct Hashable<Arg<A, B>> : detail::WrapperHash<Arg<A, B>, A, &Arg<A, B>::arg> {};

template <>
struct Hashable1<TyIdentity> {
  template <class H, class A>
  static Int liftHashWithSalt(const H& h, Int s, const Identity<A>& x) {
    return h(s, x.runIdentity);
  }
};
// The wrapped value belongs to the fixed type; the element hasher is never called.
template <class C>
  requires IsHashable<C>
struct Hashable1<TyCon<Const, C>> {
  template <class H, class A>
  static Int liftHashWithSalt(const H&, Int s, const Const<C, A>& x) {
    return Hashable<C>::hashWithSalt(s, x.getConst);
  }
};
template <>
struct Hashable2<TyCon2<Const>> {
  template <class H1, class H2, class C, class A>
  static Int liftHashWithSalt2(const H1& h1, const H2&, Int s, const Const<C, A>& x) {
    return h1(s, x.getConst);
  }
};

// No value: the salt unchanged, and 0.
template <class A>
struct Hashable<Proxy<A>> {
  static constexpr Int hashWithSalt(Int s, const Proxy<A>&) { return s; }
  static constexpr Int hash(const Proxy<A>&) { return 0; }
};
template <>
struct Hashable1<TyProxy> {
  template <class H, class A>
  static Int liftHashWithSalt(const H&, Int s, const Proxy<A>&) {
    return s;
  }
};

// The outer layer's lifted hash with the inner layer's as its element hasher.
template <class F, class G>
  requires IsHashable1<F> && IsHashable1<G>
struct Hashable1<TyCon<Compose, F, G>> {
  template <class H, class A>
  static Int liftHashWithSalt(const H& h, Int s, const Compose<F, G, A>& x) {
    auto inner = [&h](Int s1, const App<G, A>& ga) { return Hashable1<G>::liftHashWithSalt(h, s1, ga); };
    return Hashable1<F>::liftHashWithSalt(inner, s, x.getCompose);
  }
};
template <class F, class G, class A>
  requires IsHashable1<F> && IsHashable1<G> && IsHashable<A>
struct Hashable<Compose<F, G, A>> : HashableDefaults<Hashable<Compose<F, G, A>>, Compose<F, G, A>> {
  static Int hashWithSalt(Int s, const Compose<F, G, A>& x) {
    return Hashable1<TyCon<Compose, F, G>>::liftHashWithSalt(HashWithSaltOf<A>{}, s, x);
  }
};
// The first field from s, then the second from that salt.
template <class F, class G>
  requires IsHashable1<F> && IsHashable1<G>
struct Hashable1<TyCon<functor::Product, F, G>> {
  template <class H, class A>
  static Int liftHashWithSalt(const H& h, Int s, const functor::Product<F, G, A>& x) {
    return Hashable1<G>::liftHashWithSalt(h, Hashable1<F>::liftHashWithSalt(h, s, x.fst), x.snd);
  }
};
template <class F, class G, class A>
  requires IsHashable1<F> && IsHashable1<G> && IsHashable<A>
struct Hashable<functor::Product<F, G, A>>
    : HashableDefaults<Hashable<functor::Product<F, G, A>>, functor::Product<F, G, A>> {
  static Int hashWithSalt(Int s, const functor::Product<F, G, A>& x) {
    return Hashable1<TyCon<functor::Product, F, G>>::liftHashWithSalt(HashWithSaltOf<A>{}, s, x);
  }
};

}  // namespace strata::hashable

// ===========================================================================
// The other interfaces of Hashed.

namespace strata {

template <>
struct Foldable<hashable::TyHashed> : FoldableDefaults<Foldable<hashable::TyHashed>, hashable::TyHashed> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const hashable::Hashed<A>& x) {
    return std::invoke(f, x.unhashed());
  }
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const hashable::Hashed<A>& x) {
    return std::invoke(f, x.unhashed(), Lazy<B>::ready(std::move(z)));
  }
  template <class A>
  static Int length(const hashable::Hashed<A>&) {
    return 1;
  }
  template <class A>
  static Bool null(const hashable::Hashed<A>&) {
    return false;
  }
};

template <>
struct Eq1<hashable::TyHashed> {
  template <class Eq, class A, class B>
  static Bool liftEq(const Eq& eq, const hashable::Hashed<A>& a, const hashable::Hashed<B>& b) {
    return a.hashedHash() == b.hashedHash() && eq(a.unhashed(), b.unhashed());
  }
};
template <>
struct Ord1<hashable::TyHashed> {
  template <class Cmp, class A, class B>
  static Ordering liftCompare(const Cmp& cmp, const hashable::Hashed<A>& a, const hashable::Hashed<B>& b) {
    return cmp(a.unhashed(), b.unhashed());
  }
};
// "hashed " and the value at precedence 11; the hash is never shown.
template <>
struct Show1<hashable::TyHashed> : Show1Defaults<Show1<hashable::TyHashed>, hashable::TyHashed> {
  template <class Sp, class Sl, class A>
  static void liftShowsPrec(const Sp& sp, const Sl&, Int d, const hashable::Hashed<A>& x, String& out) {
    kiln::showParenIn(d >= 11, out, [&] {
      out += "hashed ";
      sp(11, x.unhashed(), out);
    });
  }
};
template <class A>
  requires IsShow<A>
struct Show<hashable::Hashed<A>> : ShowDefaults<Show<hashable::Hashed<A>>, hashable::Hashed<A>> {
  static void showsPrec(Int d, const hashable::Hashed<A>& x, String& out) {
    kiln::showParenIn(d >= 11, out, [&] {
      out += "hashed ";
      Show<A>::showsPrec(11, x.unhashed(), out);
    });
  }
};
template <class A>
  requires IsNFData<A>
struct NFData<hashable::Hashed<A>> {
  static void rnf(const hashable::Hashed<A>& x) { NFData<A>::rnf(x.unhashed()); }
};

}  // namespace strata

#include "strata/Data/Hashable/Generic/Instances.hpp"
