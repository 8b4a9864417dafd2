// Exact floor logarithms of whole numbers: for a base b and a positive n,
// the k with b^k <= n < b^(k+1). Base 2 reads only the limb count and the top
// limb; base 10 and any other base make one estimate from the two base-2
// logarithms, divide by b raised to it and finish on the small quotient.
// The checked forms raise an ErrorCall (with its call-site record) outside
// their domain; the ...Unchecked forms skip the check.
//
//   Int a = magnitude::integerLog2(Integer(1) << 100);      // 100 (qualified:
//                                      // strata::integerLog2 is the platform's)
//   Int b = integerLog10(Integer(999));                     // 2
//   Int c = integerLogBase(Integer(7), integerPower(7, 20)); // 20
#pragma once

#include <bit>

#include "strata/Basic.hpp"
#include "strata/Kiln/Num/Integer.hpp"

namespace strata::magnitude {

namespace detail {
[[noreturn]] void intLog2Error();
[[noreturn]] void wordLog2Error();
[[noreturn]] void integerLog2Error();
[[noreturn]] void naturalLog2Error();
[[noreturn]] void integerLog10Error();
[[noreturn]] void naturalLog10Error();
// The base-10 rule for an n that is large or at least 100.
Int log10Steps(const Integer& n);
}  // namespace detail

// -- base 2 -------------------------------------------------------------------
// The unchecked word forms give 63 - clz(n): 63 for a negative Int, and -1
// for 0 (the leading-zero count of a zero word is 64), which callers must
// not pass.
inline Int wordLog2Unchecked(Word n) noexcept { return 63 - std::countl_zero(n); }
inline Int wordLog2(Word n) {
  if (n == 0) detail::wordLog2Error();
  return wordLog2Unchecked(n);
}
inline Int intLog2Unchecked(Int n) noexcept { return wordLog2Unchecked(static_cast<Word>(n)); }
inline Int intLog2(Int n) {
  if (n < 1) detail::intLog2Error();
  return intLog2Unchecked(n);
}

// 0 for every n <= 0.
inline Int integerLog2Unchecked(const Integer& n) noexcept {
  if (n.isSmall()) {
    Int64 v = n.smallValue();
    return v > 0 ? wordLog2Unchecked(static_cast<Word>(v)) : 0;
  }
  if (n.signum() < 0) return 0;
  return 64 * (n.bigLimbCount() - 1) + wordLog2Unchecked(n.bigTopLimb());
}
inline Int integerLog2(const Integer& n) {
  if (n.isSmall() ? n.smallValue() < 1 : n.signum() < 0) detail::integerLog2Error();
  return integerLog2Unchecked(n);
}
// There is no unchecked form for naturals.
inline Int naturalLog2(const Natural& n) {
  if (n.signum() == 0) detail::naturalLog2Error();
  return strata::integerLog2(n);
}

// -- base 10 ------------------------------------------------------------------
// 0 for every n < 10, negative values included.
inline Int integerLog10Unchecked(const Integer& n) {
  if (n.isSmall()) {
    Int64 v = n.smallValue();
    if (v < 10) return 0;
    if (v < 100) return 1;
  } else if (n.signum() < 0) {
    return 0;
  }
  return detail::log10Steps(n);
}
inline Int integerLog10(const Integer& n) {
  if (n.isSmall() ? n.smallValue() < 1 : n.signum() < 0) detail::integerLog10Error();
  return integerLog10Unchecked(n);
}
// 0 for n = 0.
inline Int naturalLog10Unchecked(const Natural& n) { return integerLog10Unchecked(n.toInteger()); }
inline Int naturalLog10(const Natural& n) {
  if (n.signum() == 0) detail::naturalLog10Error();
  return naturalLog10Unchecked(n);
}

// -- any base -----------------------------------------------------------------
// Checked: n < 1 raises the argument error before b < 2 raises the base
// error; base 2 goes to integerLog2Unchecked.
Int integerLogBase(const Integer& b, const Integer& n);
// Requires b >= 2 (a smaller base raises integerLogBase's base error);
// gives 0 for every n < b, negative n included.
Int integerLogBaseUnchecked(const Integer& b, const Integer& n);
// Checked: n = 0 raises the argument error before b < 2 the base error.
Int naturalLogBase(const Natural& b, const Natural& n);

}  // namespace strata::magnitude
