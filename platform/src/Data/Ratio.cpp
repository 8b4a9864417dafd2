// Exact conversions between rationals and binary floating point.
#include "strata/Data/Ratio.hpp"

#include <cfloat>
#include <cmath>

namespace strata {

Rational toRational(double x) {
  if (!std::isfinite(x)) throwArith(ArithError::LossOfPrecision);
  if (x == 0) return Rational();
  int e;
  double m = std::frexp(x, &e);  // x = m * 2^e, 0.5 <= |m| < 1
  // 53 bits of mantissa as an integer, exact.
  Integer mant = Integer::fromDouble(std::ldexp(m, 53));
  e -= 53;
  if (e >= 0) return Rational(shiftL(mant, e));
  return Rational(mant, shiftL(Integer(1), -e));
}

namespace {

Int bitLength(const Integer& x) { return integerLog2(x) + 1; }

// |n| / d (d > 0) rounded to `precision` significant bits, ties to even, with
// binary exponents below minExp losing precision as subnormals do. Returns the
// signed mantissa and the power of two it is scaled by.
std::pair<Integer, Int> roundToBinary(const Integer& n, const Integer& d, Int precision,
                                      Int minExp) {
  Integer a = abs(n);
  // Scale so the quotient has at least precision + 2 bits.
  Int s = precision + 2 - (bitLength(a) - bitLength(d));
  Integer num = s >= 0 ? shiftL(a, s) : a;
  Integer den = s >= 0 ? d : shiftL(d, -s);
  auto [q, r] = quotRem(num, den);
  bool sticky = r.signum() != 0;
  // value = q * 2^-s; its top bit has exponent e.
  Int e = bitLength(q) - 1 - s;
  Int p = precision;
  if (e < minExp) p -= minExp - e;  // subnormal: fewer bits
  Int k = bitLength(q) - p;         // bits to drop (>= 2)
  Integer m = shiftR(q, k);
  Integer dropped = q - shiftL(m, k);
  Integer half = shiftL(Integer(1), k - 1);
  auto c = dropped <=> half;
  if (c > 0 || (c == 0 && (sticky || testBit(m, 0)))) m += 1;
  if (n.signum() < 0) m = -m;
  return {m, k - s};
}

}  // namespace

double rationalToDouble(const Integer& n, const Integer& d) {
  if (n.signum() == 0) return 0.0;
  auto [m, e] = roundToBinary(n, d, DBL_MANT_DIG, DBL_MIN_EXP - 1);
  double md = m.toDouble();  // at most 54 bits, exact
  if (e > 4096) return md * HUGE_VAL;
  if (e < -4096) return md * 0.0;
  return std::ldexp(md, static_cast<int>(e));
}

float FromRational<float>::fromRational(const Rational& r) {
  if (r.numerator().signum() == 0) return 0.0f;
  auto [m, e] = roundToBinary(r.numerator(), r.denominator(), FLT_MANT_DIG, FLT_MIN_EXP - 1);
  float mf = static_cast<float>(m.toDouble());
  if (e > 1024) return mf * HUGE_VALF;
  if (e < -1024) return mf * 0.0f;
  return std::ldexp(mf, static_cast<int>(e));
}

}  // namespace strata
