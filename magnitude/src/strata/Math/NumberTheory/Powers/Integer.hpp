// Powers of unbounded integers by machine-word exponents, by binary
// powering: floor(log2 e) squarings and one product for every one bit of e
// after the first, on machine words while the result fits one.
//
//   Integer a = integerPower(Integer(3), 5);              // 243
//   Integer b = integerWordPower(Integer(-1), ~Word(0));  // -1
//   integerPower(Integer(5), -1);                         // raises "Negative exponent"
#pragma once

#include "strata/Basic.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Lazy.hpp"

namespace strata::magnitude {

namespace detail {
// base^e for e >= 1. The one square-and-multiply loop behind every power of
// this deliverable, the powers inside the logarithms included.
Integer powerPositive(const Integer& base, Word e);
// Raises ErrorCall "Negative exponent" (no call-site record).
[[noreturn]] void negativeExponent();
}  // namespace detail

// base^e; a negative e raises "Negative exponent", e = 0 gives 1.
Integer integerPower(const Integer& base, Int e);

// base^e; e = 0 gives 1 without forcing a deferred base.
Integer integerWordPower(const Integer& base, Word e);
Integer integerWordPower(const Lazy<Integer>& base, Word e);

}  // namespace strata::magnitude
