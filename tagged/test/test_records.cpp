// The interface records of tagged values, as generic code finds them: the
// payload's interfaces passed through, the functor family over the payload,
// the two-parameter family over the tag, and what each does not have.
#include <gtest/gtest.h>

#include "strata/Control/Arrow.hpp"
#include "strata/Data/Functor/Contravariant.hpp"
#include "strata/Data/Tagged.hpp"

namespace strata::tagged::test_records {

struct Tag {};
struct Bare {};  // a payload with no interface at all
template <class B>
using T = Tagged<Tag, B>;
using TyT = TyTagged<Tag>;

// Interfaces the platform has no trait for, probed by their operations.
template <class F>
concept Reads1 = requires(ReadPrec<Int> rp, ReadPrec<std::vector<Int>> rl) {
  { Read1<F>::liftReadPrec(rp, rl) } -> std::same_as<ReadPrec<App<F, Int>>>;
};
template <class P>
concept Reads2 = requires(ReadPrec<Int> rp, ReadPrec<std::vector<Int>> rl) {
  { Read2<P>::liftReadPrec2(rp, rl, rp, rl) } -> std::same_as<ReadPrec<App2<P, Int, Int>>>;
};
// Num, Integral, Fractional, Floating and RealFrac are the platform's
// operators and free functions, each found at the tagged type.
template <class X>
concept LiftsIntegral = requires(const X& a) {
  { a + a * a - a } -> std::same_as<X>;
  { -a } -> std::same_as<X>;
  { quot(a, a) } -> std::same_as<X>;
  { divMod(a, a) } -> std::same_as<std::pair<X, X>>;
  { abs(a) } -> std::same_as<X>;
  toRational(a);
};
template <class X>
concept LiftsFloating = requires(const X& a) {
  { a / a } -> std::same_as<X>;
  { exp(a) } -> std::same_as<X>;
  { pow(a, a) } -> std::same_as<X>;
  { logBase(a, a) } -> std::same_as<X>;
  { log1p(a) } -> std::same_as<X>;
  { sinh(a) } -> std::same_as<X>;
};
template <class X>
concept LiftsRealFrac = requires(const X& a) {
  properFraction(a);
  { floor(a) } -> std::same_as<Integer>;
  { round(a) } -> std::same_as<Integer>;
};

// Lifted from the payload.
static_assert(std::equality_comparable<T<Int>> && std::totally_ordered<T<Int>> && std::three_way_comparable<T<Int>>);
static_assert(IsBounded<T<Int>> && IsEnum<T<Int>> && IsIx<T<Int>> && IsNFData<T<Int>> && IsStorable<T<Int>>);
static_assert(LiftsIntegral<T<Int>> && LiftsIntegral<T<Integer>> && LiftsFloating<T<Double>>);
static_assert(LiftsRealFrac<T<Rational>>);
static_assert(IsBits<T<Int>> && IsFiniteBits<T<Int>> && IsBits<T<Word8>> && IsFiniteBits<T<Word8>>);
static_assert(IsBits<T<Integer>> && !IsFiniteBits<T<Integer>> && IsBits<T<Natural>>);
static_assert(IsRealFloat<T<Double>> && IsRealFloat<T<Float>> && !IsRealFloat<T<Int>> && !IsBits<T<Double>>);
static_assert(IsStringType<T<String>> && IsSemigroup<T<String>> && IsMonoid<T<String>> && !IsMonoid<T<Int>>);
static_assert(IsShow<T<Int>> && IsRead<T<Int>> && IsData<Tagged<Int, Int>> && IsTypeable<Tagged<Int, Bool>>);
static_assert(generics::IsGeneric<T<Bare>>);
// Nothing passes through from a payload that has none.
static_assert(!std::equality_comparable<T<Bare>> && !IsEnum<T<Bare>> && !IsBounded<T<Bare>> && !IsIx<T<Bare>>);
static_assert(!IsShow<T<Bare>> && !IsRead<T<Bare>> && !IsNFData<T<Bare>> && !IsSemigroup<T<Bare>>);
static_assert(!IsBits<T<Bare>> && !IsRealFloat<T<Bare>> && !IsStringType<T<Int>> && !LiftsIntegral<T<Bare>>);
// Data only for a tag that is an ordinary type with its own Data.
static_assert(!IsData<Tagged<Bare, Int>> && !IsData<Tagged<TyCon<List>, Int>>);

// The functor family over the payload, for any tag.
static_assert(IsFunctor<TyT> && IsApplicative<TyT> && IsMonad<TyT> && IsFoldable<TyT> && IsTraversable<TyT>);
static_assert(IsEq1<TyT> && IsOrd1<TyT> && IsShow1<TyT> && Reads1<TyT> && generics::IsGeneric1<TyT>);
static_assert(IsFunctor<TyTagged<TyCon<List>>> && IsMonad<TyTagged<Bare>>);
static_assert(!IsAlternative<TyT> && !IsMonadPlus<TyT> && !IsContravariant<TyT>);

// The two-parameter family, the tag first.
static_assert(IsBifunctor<TyTagged2> && IsBifoldable<TyTagged2> && IsBitraversable<TyTagged2>);
static_assert(IsEq2<TyTagged2> && IsOrd2<TyTagged2> && IsShow2<TyTagged2> && Reads2<TyTagged2>);
static_assert(!IsCategory<TyTagged2> && !IsArrow<TyTagged2>);

}  // namespace strata::tagged::test_records
