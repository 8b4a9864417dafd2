#include "strata/Math/NumberTheory/Powers/Integer.hpp"

#include "strata/Control/Exception.hpp"

namespace strata::magnitude {

// GMP's binary powering makes the same number of squarings as the
// square-and-multiply steps and multiplies by the base instead of by a
// growing accumulator; the results are the same.
Integer detail::powerPositive(const Integer& base, Word e) { return strata::power(base, e); }

void detail::negativeExponent() { error("Negative exponent"); }

Integer integerPower(const Integer& base, Int e) {
  if (e < 0) detail::negativeExponent();
  if (e == 0) return Integer(1);
  return detail::powerPositive(base, static_cast<Word>(e));
}

Integer integerWordPower(const Integer& base, Word e) {
  if (e == 0) return Integer(1);
  return detail::powerPositive(base, e);
}

Integer integerWordPower(const Lazy<Integer>& base, Word e) {
  if (e == 0) return Integer(1);
  return detail::powerPositive(base.force(), e);
}

}  // namespace strata::magnitude
