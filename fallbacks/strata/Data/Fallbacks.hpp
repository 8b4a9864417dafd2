// One agreed default value per type: def<A>() is 0 for numbers, Nothing,
// the empty list, EQ, the empty monoid wrappers, a function or action
// yielding the result's default, and the tuple of the components' defaults.
// A single-constructor type with a generic representation opts in with
// DefaultDefaults and gets the constructor holding its fields' defaults.
//
//   Int z = def<Int>();                                    // 0
//   auto p = def<std::pair<Int, List<Int>>>();             // (0, [])
//   template <> struct strata::Default<Config> : DefaultDefaults<Default<Config>, Config> {};
//
// Not forcing a value is the Lazy<T> of the C++ encoding: the default of a
// Lazy<T> defers T's default to its first force, so a tuple or record field
// of type Lazy<T> does not fail when T's default fails. Bool, Char and the
// plain character types have no default.
#pragma once

#include <concepts>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "strata/Data/Complex.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Data/Ratio.hpp"
#include "strata/Kiln/Generics.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/System/IO.hpp"

namespace strata {

template <class A>
struct Default;  // no primary: no default

template <class A>
concept HasDefault = requires {
  { Default<A>::def() } -> std::convertible_to<A>;
};

template <class A>
  requires HasDefault<A>
constexpr A def() {
  return Default<A>::def();
}

// The default of a representation, for the generic default. Sums and V1
// have none, nor has a block holding a field without a default, so a type
// of several constructors, or none, has no generic default.
template <class F>
struct GDefault;
template <class F>
concept HasGDefault = requires {
  { GDefault<F>::gdef() } -> std::same_as<F>;
};

template <>
struct GDefault<generics::U1> {
  static generics::U1 gdef() { return {}; }
};
template <class C>
  requires HasDefault<C>
struct GDefault<generics::K1<C>> {
  static generics::K1<C> gdef() { return {def<C>()}; }
};

template <class Kind, class Meta, class F>
  requires HasGDefault<F>
struct GDefault<generics::M1<Kind, Meta, F>> {
  static generics::M1<Kind, Meta, F> gdef() { return {GDefault<F>::gdef()}; }
};
template <class F, class G>
  requires HasGDefault<F> && HasGDefault<G>
struct GDefault<generics::Product<F, G>> {
  static generics::Product<F, G> gdef() { return {GDefault<F>::gdef(), GDefault<G>::gdef()}; }
};

// The generic default: T's one constructor with every field at its default.
// A type of several constructors, or none, that opts in has no def, so
// HasDefault answers false for it and a use of def<T>() fails to compile.
template <class Self, class T>
struct DefaultDefaults {
  static T def()
    requires HasGDefault<generics::Rep<T>>
  {
    return generics::Generic<T>::to(GDefault<generics::Rep<T>>::gdef());
  }
};

namespace fallbacks::detail {
// The machine numbers named by a default of zero: the fixed-width integers
// and every C integer type, which are these C++ types (Int8 and Word8 are
// the signed and unsigned character types).
template <class T>
concept DefaultZero =
    std::same_as<T, signed char> || std::same_as<T, unsigned char> || std::same_as<T, short> ||
    std::same_as<T, unsigned short> || std::same_as<T, int> || std::same_as<T, unsigned> || std::same_as<T, long> ||
    std::same_as<T, unsigned long> || std::same_as<T, long long> || std::same_as<T, unsigned long long> ||
    std::same_as<T, float> || std::same_as<T, double>;
}  // namespace fallbacks::detail

template <fallbacks::detail::DefaultZero T>
struct Default<T> {
  static constexpr T def() { return T(0); }
};
template <>
struct Default<Integer> {
  static Integer def();
};

namespace fallbacks::detail {
// The integral types a ratio's parts convert to from an unbounded integer.
template <class A>
concept RatioPart = MachineIntegral<A> || std::same_as<A, Integer> || std::same_as<A, Natural>;
}  // namespace fallbacks::detail

// Numerator 0 over denominator 1, each converted from an unbounded integer.
template <fallbacks::detail::RatioPart A>
struct Default<Ratio<A>> {
  static Ratio<A> def() {
    A n = kiln::fromIntegerTo<A>(Integer(0));
    A d = kiln::fromIntegerTo<A>(Integer(1));
    return Ratio<A>(std::move(n), std::move(d));
  }
};
// Rational's is compiled once, in libstrata-fallbacks.
extern template struct Default<Ratio<Integer>>;

// One element default, forced, as both parts.
template <class A>
  requires HasDefault<A>
struct Default<Complex<A>> {
  static Complex<A> def() {
    A x = strata::def<A>();
    return Complex<A>(x, x);
  }
};
template <class R, class E>
  requires HasDefault<R>
struct Default<Function<R(E)>> {
  static Function<R(E)> def() {
    return Function<R(E)>([](const E&) { return strata::def<R>(); });
  }
};
template <class A>
  requires HasDefault<A>
struct Default<IO<A>> {
  static IO<A> def() {
    return IO<A>([] { return strata::def<A>(); });
  }
};
template <class A>
struct Default<Lazy<A>> {
  static Lazy<A> def() {
    return lazy([] { return strata::def<A>(); });
  }
};
template <class A>
struct Default<Maybe<A>> {
  static Maybe<A> def() { return Nothing; }
};
template <class A>
struct Default<List<A>> {
  static List<A> def() { return {}; }
};
// String is the platform's list of characters.
template <>
struct Default<String> {
  static String def() { return {}; }
};
template <>
struct Default<Unit> {
  static constexpr Unit def() { return unit; }
};
template <>
struct Default<Ordering> {
  static constexpr Ordering def() { return EQ; }
};
template <>
struct Default<Any> {
  static constexpr Any def() { return Any(false); }
};
template <>
struct Default<All> {
  static constexpr All def() { return All(true); }
};
template <class A>
struct Default<monoid::First<A>> {
  static monoid::First<A> def() { return monoid::First<A>(Nothing); }
};
template <class A>
struct Default<monoid::Last<A>> {
  static monoid::Last<A> def() { return monoid::Last<A>(Nothing); }
};
template <class A>
struct Default<Sum<A>> {
  static Sum<A> def() { return Sum<A>(A(0)); }
};
template <class A>
struct Default<Product<A>> {
  static Product<A> def() { return Product<A>(A(1)); }
};
template <class A>
struct Default<Endo<A>> {
  static Endo<A> def() { return Endo<A>(identityFunction<A>()); }
};
template <class A>
  requires HasDefault<A>
struct Default<Dual<A>> {
  static Dual<A> def() { return Dual<A>(strata::def<A>()); }
};
template <class A, class B>
  requires HasDefault<A> && HasDefault<B>
struct Default<std::pair<A, B>> {
  static std::pair<A, B> def() { return {strata::def<A>(), strata::def<B>()}; }
};
// Components in order (braces fix the order of evaluation).
template <class... As>
  requires(sizeof...(As) >= 2 && sizeof...(As) <= 7 && (HasDefault<As> && ...))
struct Default<std::tuple<As...>> {
  static std::tuple<As...> def() { return std::tuple<As...>{strata::def<As>()...}; }
};

}  // namespace strata
