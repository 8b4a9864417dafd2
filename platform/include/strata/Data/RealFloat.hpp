// Binary floating-point numbers taken apart and put together. RealFloat<T>
// gives a floating type's radix, significand width and exponent range, the
// significand and exponent of a value (x = m * 2^e), the value of a
// significand and exponent rounded to the type, scaling by a power of the
// radix, the classification queries and the two-argument arc tangent.
//
//   auto [m, e] = strata::decodeFloat(1.0);        // (2^52, -52)
//   Double x = strata::encodeFloat<Double>(3, -1); // 1.5
//   strata::exponent(8.0);                         // 4: 8 is 0.5 * 2^4
//
// Operations (static members, each also a free function of the name):
// floatRadix, floatDigits, floatRange, decodeFloat, encodeFloat<T>(m, e),
// exponent, significand, scaleFloat(n, x), isNaN, isInfinite,
// isDenormalized, isNegativeZero, isIEEE, atan2(y, x). No operation has a
// default. Records: Float and Double.
// Laws: encodeFloat(decodeFloat(x)) == x for finite x; decodeFloat(x) ==
// (m, e) with 2^(floatDigits - 1) <= |m| < 2^floatDigits, or (0, 0) for a
// zero; significand(x) * 2^exponent(x) == x; scaleFloat(n, x) == x * 2^n
// rounded once.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Kiln/Num/Integer.hpp"

namespace strata {

template <class T>
struct RealFloat;  // no primary: no floating representation

template <class T>
concept IsRealFloat = requires(const T& x, Int n, const Integer& m) {
  { RealFloat<T>::floatRadix(x) } -> std::same_as<Integer>;
  { RealFloat<T>::floatDigits(x) } -> std::same_as<Int>;
  { RealFloat<T>::floatRange(x) } -> std::same_as<std::pair<Int, Int>>;
  { RealFloat<T>::decodeFloat(x) } -> std::same_as<std::pair<Integer, Int>>;
  { RealFloat<T>::encodeFloat(m, n) } -> std::same_as<T>;
  { RealFloat<T>::exponent(x) } -> std::same_as<Int>;
  { RealFloat<T>::significand(x) } -> std::same_as<T>;
  { RealFloat<T>::scaleFloat(n, x) } -> std::same_as<T>;
  { RealFloat<T>::isNaN(x) } -> std::same_as<Bool>;
  { RealFloat<T>::isInfinite(x) } -> std::same_as<Bool>;
  { RealFloat<T>::isDenormalized(x) } -> std::same_as<Bool>;
  { RealFloat<T>::isNegativeZero(x) } -> std::same_as<Bool>;
  { RealFloat<T>::isIEEE(x) } -> std::same_as<Bool>;
  { RealFloat<T>::atan2(x, x) } -> std::same_as<T>;
};

// decodeFloat in machine words: x = m * 2^e with 2^(d-1) <= |m| < 2^d (d =
// 53 for Double, 24 for Float), or (0, 0) for a zero. An infinity or NaN
// gives the pair its bits would mean with the largest exponent.
std::pair<Int64, Int> decodeFloatParts(Double x);
std::pair<Int64, Int> decodeFloatParts(Float x);

namespace platform::detail {

// The IEEE binary formats: what their bits and the C library give.
template <std::floating_point F>
struct IeeeRealFloat {
  using L = std::numeric_limits<F>;
  static Integer floatRadix(F) { return Integer(2); }
  static Int floatDigits(F) { return L::digits; }
  static std::pair<Int, Int> floatRange(F) { return {L::min_exponent, L::max_exponent}; }
  static std::pair<Integer, Int> decodeFloat(F x) {
    auto [m, e] = decodeFloatParts(x);
    return {Integer(m), e};
  }
  static Int exponent(F x) {
    auto [m, e] = decodeFloatParts(x);
    return m == 0 ? 0 : e + L::digits;
  }
  // The significand scaled to [0.5, 1): it fits the type, so exactly.
  static F significand(F x) {
    auto [m, e] = decodeFloatParts(x);
    return std::ldexp(F(m), -L::digits);
  }
  // Zeros, infinities and NaNs stay; the count is clamped where every
  // larger one gives the same result.
  static F scaleFloat(Int n, F x) {
    if (x == F(0) || !std::isfinite(x)) return x;
    constexpr Int bound = 2 * (L::max_exponent - L::min_exponent + L::digits);
    return std::ldexp(x, int(n < -bound ? -bound : n > bound ? bound : n));
  }
  static Bool isNaN(F x) { return std::isnan(x); }
  static Bool isInfinite(F x) { return std::isinf(x); }
  static Bool isDenormalized(F x) { return std::fpclassify(x) == FP_SUBNORMAL; }
  static Bool isNegativeZero(F x) { return x == F(0) && std::signbit(x); }
  static Bool isIEEE(F) { return true; }
  static F atan2(F y, F x) { return std::atan2(y, x); }
};

}  // namespace platform::detail

// encodeFloat: m * 2^e rounded to the type, to nearest with ties to even,
// overflowing to an infinity and underflowing to a zero of m's sign. The
// work is bounded by m's bit length, whatever e is.
template <>
struct RealFloat<Double> : platform::detail::IeeeRealFloat<Double> {
  static Double encodeFloat(const Integer& m, Int e);
};
template <>
struct RealFloat<Float> : platform::detail::IeeeRealFloat<Float> {
  static Float encodeFloat(const Integer& m, Int e);
};

// -- free functions ---------------------------------------------------------------
// Each forwards to the record; call them qualified (strata::isNaN(x)).

#define STRATA_PP_REALFLOAT_QUERY(R, name) \
  template <IsRealFloat T>                 \
  R name(const T& x) {                     \
    return RealFloat<T>::name(x);          \
  }
STRATA_PP_REALFLOAT_QUERY(Integer, floatRadix)
STRATA_PP_REALFLOAT_QUERY(Int, floatDigits)
STRATA_PP_REALFLOAT_QUERY(Int, exponent)
STRATA_PP_REALFLOAT_QUERY(T, significand)
STRATA_PP_REALFLOAT_QUERY(Bool, isNaN)
STRATA_PP_REALFLOAT_QUERY(Bool, isInfinite)
STRATA_PP_REALFLOAT_QUERY(Bool, isDenormalized)
STRATA_PP_REALFLOAT_QUERY(Bool, isNegativeZero)
STRATA_PP_REALFLOAT_QUERY(Bool, isIEEE)
#undef STRATA_PP_REALFLOAT_QUERY

template <IsRealFloat T>
std::pair<Int, Int> floatRange(const T& x) {
  return RealFloat<T>::floatRange(x);
}
template <IsRealFloat T>
std::pair<Integer, Int> decodeFloat(const T& x) {
  return RealFloat<T>::decodeFloat(x);
}
// Nothing in the arguments names T.
template <IsRealFloat T>
T encodeFloat(const Integer& m, Int e) {
  return RealFloat<T>::encodeFloat(m, e);
}
template <IsRealFloat T>
T scaleFloat(Int n, const T& x) {
  return RealFloat<T>::scaleFloat(n, x);
}
template <IsRealFloat T>
T atan2(const T& y, const std::type_identity_t<T>& x) {
  return RealFloat<T>::atan2(y, x);
}

}  // namespace strata
