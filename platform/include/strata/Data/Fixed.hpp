// Fixed-point decimals: a Fixed<E> is an unbounded count of 1/resolution
// units (Pico counts picoseconds of a second). Sums are exact; products,
// quotients and conversions from rationals round toward negative infinity
// to a whole unit. The text form shows every fraction digit ("1.500000000000");
// showFixed(true, x) cuts the fraction's trailing zeros (and the point).
//
//   Pico s = MkFixed<E12>(1500000000000);   // 1.5
//   Pico h = s / Pico::fromInteger(3);       // 0.5
//   String t = showFixed(true, s);           // "1.5"
#pragma once

#include <utility>

#include "strata/Kiln/Num/IntegerCore.hpp"
#include "strata/Data/Ratio.hpp"
#include "strata/Fwd/Values.hpp"

namespace strata {

template <HasResolution E>
class Fixed {
 public:
  Fixed() = default;
  // A count of units, as MkFixed builds it (explicit: 3 is not 3 units).
  explicit constexpr Fixed(Integer count) : count_(std::move(count)) {}
  // The whole number n: n * resolution units.
  static Fixed fromInteger(const Integer& n) { return Fixed(n * Integer(E::resolution)); }
  // The count of units, as MkFixed took it.
  const Integer& value() const noexcept { return count_; }
  static Integer resolution() { return Integer(E::resolution); }

  friend Fixed operator+(const Fixed& a, const Fixed& b) { return Fixed(a.count_ + b.count_); }
  friend Fixed operator-(const Fixed& a, const Fixed& b) { return Fixed(a.count_ - b.count_); }
  friend Fixed operator*(const Fixed& a, const Fixed& b) {
    return Fixed(div(a.count_ * b.count_, Integer(E::resolution)));
  }
  // Rounded down; a zero divisor raises divZeroError().
  friend Fixed operator/(const Fixed& a, const Fixed& b) {
    return Fixed(div(a.count_ * Integer(E::resolution), b.count_));
  }
  Fixed operator-() const { return Fixed(-count_); }
  Fixed operator+() const { return *this; }
  Fixed& operator+=(const Fixed& b) { return *this = *this + b; }
  Fixed& operator-=(const Fixed& b) { return *this = *this - b; }
  Fixed& operator*=(const Fixed& b) { return *this = *this * b; }
  Fixed& operator/=(const Fixed& b) { return *this = *this / b; }
  friend bool operator==(const Fixed&, const Fixed&) = default;
  friend std::strong_ordering operator<=>(const Fixed& a, const Fixed& b) {
    return a.count_ <=> b.count_;
  }

 private:
  Integer count_;
};

// The constructor: a count of units.
template <HasResolution E>
Fixed<E> MkFixed(Integer count) {
  return Fixed<E>(std::move(count));
}

using Uni = Fixed<E0>;
using Deci = Fixed<E1>;
using Centi = Fixed<E2>;
using Milli = Fixed<E3>;
using Micro = Fixed<E6>;
using Nano = Fixed<E9>;
using Pico = Fixed<E12>;

template <HasResolution E>
Integer resolution(const Fixed<E>&) {
  return Integer(E::resolution);
}
template <HasResolution E>
Fixed<E> negate(const Fixed<E>& x) {
  return -x;
}
template <HasResolution E>
Fixed<E> abs(const Fixed<E>& x) {
  return x.value().signum() < 0 ? -x : x;
}
template <HasResolution E>
Fixed<E> signum(const Fixed<E>& x) {
  return Fixed<E>::fromInteger(Integer(x.value().signum()));
}
// 1 / x, rounded down; zero raises divZeroError().
template <HasResolution E>
Fixed<E> recip(const Fixed<E>& x) {
  return Fixed<E>::fromInteger(1) / x;
}

// -- rationals --------------------------------------------------------------------
template <HasResolution E>
Rational toRational(const Fixed<E>& x) {
  return Rational(x.value(), Integer(E::resolution));
}
// n/d to the unit below or at it (floor of n * resolution / d).
template <HasResolution E>
struct FromRational<Fixed<E>> {
  static Fixed<E> fromRational(const Rational& r) {
    return MkFixed<E>(div(r.numerator() * Integer(E::resolution), r.denominator()));
  }
};
// Between resolutions, through the exact value (rounded down).
template <HasResolution To, HasResolution From>
Fixed<To> convertFixed(const Fixed<From>& x) {
  return fromRational<Fixed<To>>(toRational(x));
}

// -- rounding to integers (exact, from count / resolution) -------------------------
template <class R = Integer, HasResolution E>
R truncate(const Fixed<E>& x) {
  return platform::detail::fromIntegerTo<R>(quot(x.value(), Integer(E::resolution)));
}
template <class R = Integer, HasResolution E>
R floor(const Fixed<E>& x) {
  return platform::detail::fromIntegerTo<R>(div(x.value(), Integer(E::resolution)));
}
template <class R = Integer, HasResolution E>
R ceiling(const Fixed<E>& x) {
  return platform::detail::fromIntegerTo<R>(-div(-x.value(), Integer(E::resolution)));
}
template <class R = Integer, HasResolution E>
R round(const Fixed<E>& x) {
  return round<R>(toRational(x));
}
// (n, f): n toward zero, f = x - n with the sign of x.
template <class R = Integer, HasResolution E>
std::pair<R, Fixed<E>> properFraction(const Fixed<E>& x) {
  auto [q, r] = quotRem(x.value(), Integer(E::resolution));
  return {platform::detail::fromIntegerTo<R>(q), MkFixed<E>(std::move(r))};
}

// The real-number division family (the platform's div', mod', divMod'):
// divFixed(a, b) = floor(a / b) exactly; modFixed(a, b) = a - divFixed(a, b) * b,
// with the sign of b. They divide as rationals, so a zero divisor raises
// RatioZeroDenominator.
template <class R = Integer, HasResolution E>
R divFixed(const Fixed<E>& a, const Fixed<E>& b) {
  if (b.value().signum() == 0) throwArith(ArithError::RatioZeroDenominator);
  return platform::detail::fromIntegerTo<R>(div(a.value(), b.value()));
}
template <HasResolution E>
Fixed<E> modFixed(const Fixed<E>& a, const Fixed<E>& b) {
  if (b.value().signum() == 0) throwArith(ArithError::RatioZeroDenominator);
  return MkFixed<E>(mod(a.value(), b.value()));
}
template <class R = Integer, HasResolution E>
std::pair<R, Fixed<E>> divModFixed(const Fixed<E>& a, const Fixed<E>& b) {
  if (b.value().signum() == 0) throwArith(ArithError::RatioZeroDenominator);
  auto [q, r] = divMod(a.value(), b.value());
  return {platform::detail::fromIntegerTo<R>(q), MkFixed<E>(std::move(r))};
}
// The same on rationals.
Integer divFixed(const Rational& a, const Rational& b);
Rational modFixed(const Rational& a, const Rational& b);
std::pair<Integer, Rational> divModFixed(const Rational& a, const Rational& b);

// -- text form ------------------------------------------------------------------
// A count of 10^-digits units as decimal text: "-" for negatives, the whole
// part, then "." and exactly `digits` fraction digits; with chop, the
// fraction's trailing zeros are cut, and the point with them when nothing
// is left. With digits == 0 the unchopped form still ends in ".0".
String showFixedCount(bool chopTrailingZeros, int digits, const Integer& count);

// The plain decimal text of a fixed-point number: optional "-", one or more
// digits, optionally "." and one or more digits; nothing else (no spaces, no
// exponent). Fraction digits beyond `digits` are dropped, which cuts the
// magnitude toward zero. Gives the count of 10^-digits units, or Nothing.
Maybe<Integer> parseFixedCount(std::string_view text, int digits);

template <HasResolution E>
Maybe<Fixed<E>> parseFixed(std::string_view text) {
  auto c = parseFixedCount(text, E::digits);
  if (!c) return Nothing;
  return MkFixed<E>(std::move(*c));
}

template <HasResolution E>
String showFixed(bool chopTrailingZeros, const Fixed<E>& x) {
  return showFixedCount(chopTrailingZeros, E::digits, x.value());
}

}  // namespace strata
