// Division and enumeration helpers for machine integers that never reach
// undefined behaviour. div/mod divide toward negative infinity (the remainder
// takes the divisor's sign), quot/rem toward zero. A zero divisor raises
// divZeroError(); the quotient of the minimum by -1 raises overflowError(),
// while its remainder is 0. succChecked/predChecked are the enumeration
// successor and predecessor that raise the platform's bound errors.
//
//   Int d = div<Int>(-7, 2);               // -4
//   auto [q, r] = quotRem<Int>(-7, 2);     // (-3, -1)
//   Int64 n = succChecked(x);              // raises at maxBound
#pragma once

#include <concepts>
#include <limits>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Control/Exception/Raise.hpp"

namespace strata {

// Machine integer types the arithmetic helpers accept (bool is no number).
template <class T>
concept MachineIntegral = std::integral<T> && !std::same_as<std::remove_cv_t<T>, bool>;

namespace platform::detail {
template <class T>
constexpr void checkDivisor(T a, T b, bool quotient) {
  if (b == 0) divZeroError();
  if constexpr (std::is_signed_v<T>) {
    if (quotient && b == T(-1) && a == std::numeric_limits<T>::min()) overflowError();
  }
}
}  // namespace platform::detail

// Truncating quotient (toward zero).
template <MachineIntegral T>
constexpr T quot(T a, T b) {
  platform::detail::checkDivisor(a, b, true);
  return static_cast<T>(a / b);
}

// Remainder of quot: the sign of the dividend. rem(min, -1) == 0.
template <MachineIntegral T>
constexpr T rem(T a, T b) {
  platform::detail::checkDivisor(a, b, false);
  if constexpr (std::is_signed_v<T>) {
    if (b == T(-1)) return 0;
  }
  return static_cast<T>(a % b);
}

// Floor quotient (toward negative infinity).
template <MachineIntegral T>
constexpr T div(T a, T b) {
  platform::detail::checkDivisor(a, b, true);
  T q = static_cast<T>(a / b);
  if constexpr (std::is_signed_v<T>) {
    if (static_cast<T>(a % b) != 0 && ((a < 0) != (b < 0))) --q;
  }
  return q;
}

// Remainder of div: the sign of the divisor. mod(min, -1) == 0.
template <MachineIntegral T>
constexpr T mod(T a, T b) {
  platform::detail::checkDivisor(a, b, false);
  if constexpr (std::is_signed_v<T>) {
    if (b == T(-1)) return 0;
    T r = static_cast<T>(a % b);
    if (r != 0 && ((r < 0) != (b < 0))) r = static_cast<T>(r + b);
    return r;
  } else {
    return static_cast<T>(a % b);
  }
}

template <MachineIntegral T>
constexpr std::pair<T, T> divMod(T a, T b) {
  return {div(a, b), mod(a, b)};
}

template <MachineIntegral T>
constexpr std::pair<T, T> quotRem(T a, T b) {
  return {quot(a, b), rem(a, b)};
}

// Wrapping negation, absolute value and sign, as fixed-width numbers have them
// (negate(min) == min, abs(min) == min).
template <MachineIntegral T>
constexpr T negate(T x) {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(U(0) - static_cast<U>(x));
}
template <MachineIntegral T>
constexpr T abs(T x) {
  if constexpr (std::is_signed_v<T>) {
    return x < 0 ? negate(x) : x;
  } else {
    return x;
  }
}
template <MachineIntegral T>
constexpr T signum(T x) {
  if constexpr (std::is_signed_v<T>) {
    return x > 0 ? T(1) : x < 0 ? T(-1) : T(0);
  } else {
    return x > 0 ? T(1) : T(0);
  }
}

// The name a fixed-width type goes by in the platform's error texts.
template <class T>
inline constexpr const char* integralTypeName = nullptr;
template <> inline constexpr const char* integralTypeName<Int> = "Int";
template <> inline constexpr const char* integralTypeName<Word> = "Word";
template <> inline constexpr const char* integralTypeName<Int8> = "Int8";
template <> inline constexpr const char* integralTypeName<Int16> = "Int16";
template <> inline constexpr const char* integralTypeName<Int32> = "Int32";
template <> inline constexpr const char* integralTypeName<Int64> = "Int64";
template <> inline constexpr const char* integralTypeName<Word8> = "Word8";
template <> inline constexpr const char* integralTypeName<Word16> = "Word16";
template <> inline constexpr const char* integralTypeName<Word32> = "Word32";
template <> inline constexpr const char* integralTypeName<Word64> = "Word64";

// Raise the bound errors of succ/pred: for Int
// "Prelude.Enum.succ{Int}: tried to take `succ' of maxBound", for the other
// fixed-width types "Enum.succ{Int64}: tried to take `succ' of maxBound" (and
// likewise pred ... minBound), with the type's name in the braces.
[[noreturn]] void succBoundError(const char* typeName);
[[noreturn]] void predBoundError(const char* typeName);

// Enumeration successor/predecessor of a fixed-width integer: x + 1 / x - 1,
// raising the bound error (ErrorCall) at maxBound / minBound.
template <MachineIntegral T>
  requires(integralTypeName<T> != nullptr)
constexpr T succChecked(T x) {
  if (x == std::numeric_limits<T>::max()) succBoundError(integralTypeName<T>);
  return static_cast<T>(x + 1);
}
template <MachineIntegral T>
  requires(integralTypeName<T> != nullptr)
constexpr T predChecked(T x) {
  if (x == std::numeric_limits<T>::min()) predBoundError(integralTypeName<T>);
  return static_cast<T>(x - 1);
}

}  // namespace strata
