/*
 * Raises naturals to word exponents by way of Integer: the public functions settle negative and
 * zero exponents, then positive converts the base, calls powerPositive and converts back.
 */
#include "strata/Math/NumberTheory/Powers/Natural.hpp"

#include "strata/Math/NumberTheory/Powers/Integer.hpp"

namespace strata::magnitude {

namespace {
// Requires e >= 1, as powerPositive does. A non-negative base has a non-negative power, so the
// result fits a Natural.
Natural positive(const Natural& base, Word e) {
  return Natural::fromInteger(detail::powerPositive(base.toInteger(), e));
}
}  // namespace

Natural naturalPower(const Natural& base, Int e) {
  if (e < 0) detail::negativeExponent();
  if (e == 0) return Natural(1);
  return positive(base, static_cast<Word>(e));
}

Natural naturalPower(const Lazy<Natural>& base, Int e) {
  if (e < 0) detail::negativeExponent();
  if (e == 0) return Natural(1);
  return positive(base.force(), static_cast<Word>(e));
}

Natural naturalWordPower(const Natural& base, Word e) {
  if (e == 0) return Natural(1);
  return positive(base, e);
}

Natural naturalWordPower(const Lazy<Natural>& base, Word e) {
  if (e == 0) return Natural(1);
  return positive(base.force(), e);
}

}  // namespace strata::magnitude
