#include "strata/Data/RealFloat.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace strata {

namespace {

// The general rounding of m * 2^e. P is the significand width, EMIN the
// exponent of the least normal power of two, EMAX that of the greatest.
template <class F, int P, int EMIN, int EMAX>
F encodeGeneral(const Integer& m, Int e) {
  const int sg = m.signum();
  if (sg == 0) return F(0);
  const F sign = sg < 0 ? F(-1) : F(1);
  Integer a = abs(m);
  const Int b = integerLog2(a) + 1;
  // The value lies in [2^E, 2^(E+1)); 128 bits hold E whatever e is.
  const __int128 E = __int128(b) - 1 + e;
  if (E > EMAX) return sign * std::numeric_limits<F>::infinity();
  if (E < __int128(EMIN) - P) return sign * F(0);  // below half the least subnormal
  const Int keep = E >= EMIN ? P : Int(P - (EMIN - E));  // significand bits at this exponent
  const Int shift = b - keep;                            // at most b: bounded by the input
  const int scale = int(E - keep + 1);                   // exponent of the kept bits' unit
  Word64 q;
  if (shift <= 0) {
    q = Word64(a.toInt64Wrap());
    return sign * std::ldexp(F(q), int(E - b + 1));
  }
  q = Word64(shiftR(a, shift).toInt64Wrap());
  bool half = testBit(a, shift - 1);
  bool sticky;
  if (a.isSmall()) {
    sticky = (Word64(a.smallValue()) & ((Word64(1) << (shift - 1)) - 1)) != 0;
  } else {
    sticky = Int(mpz_scan1(a.bigMpz(), 0)) < shift - 1;
  }
  if (half && (sticky || (q & 1))) ++q;
  return sign * std::ldexp(F(q), scale);
}

template <int P>
bool exactSmall(const Integer& m) {
  if (!m.isSmall()) return false;
  Int64 v = m.smallValue();
  const Int64 lim = Int64(1) << P;
  return v >= -lim && v <= lim;
}

// The bits give m and e directly: a normal value is (2^FRAC + fraction) *
// 2^(biased - bias - FRAC); a subnormal's fraction is shifted up to FRAC + 1
// bits. An infinity or NaN takes the largest exponent, as its bits read.
template <class W, class F>
std::pair<Int64, Int> decodeIeee(F x) {
  constexpr int N = int(sizeof(W)) * 8;
  constexpr int FRAC = std::numeric_limits<F>::digits - 1;
  constexpr int EXPMASK = (1 << (N - 1 - FRAC)) - 1;
  constexpr int BIAS = EXPMASK >> 1;
  const W bits = std::bit_cast<W>(x);
  const W frac = bits & ((W(1) << FRAC) - 1);
  const int biased = int((bits >> FRAC) & W(EXPMASK));
  const bool neg = (bits >> (N - 1)) != 0;
  Int64 m;
  Int e;
  if (biased == 0) {
    if (frac == 0) return {0, 0};
    const int s = std::countl_zero(frac) - (N - 1 - FRAC);
    m = Int64(Word64(frac) << s);
    e = 1 - BIAS - FRAC - s;
  } else {
    m = Int64(Word64(frac | (W(1) << FRAC)));
    e = biased - BIAS - FRAC;
  }
  return {neg ? -m : m, e};
}

}  // namespace

std::pair<Int64, Int> decodeFloatParts(Double x) { return decodeIeee<Word64>(x); }
std::pair<Int64, Int> decodeFloatParts(Float x) { return decodeIeee<Word32>(x); }

Double RealFloat<Double>::encodeFloat(const Integer& m, Int e) {
  // A significand that fits the type scales exactly; ldexp rounds once.
  if (exactSmall<53>(m)) return std::ldexp(Double(m.smallValue()), int(std::clamp<Int>(e, -2200, 2200)));
  return encodeGeneral<Double, 53, -1022, 1023>(m, e);
}

Float RealFloat<Float>::encodeFloat(const Integer& m, Int e) {
  if (exactSmall<24>(m)) return std::ldexp(Float(m.smallValue()), int(std::clamp<Int>(e, -400, 400)));
  return encodeGeneral<Float, 24, -126, 127>(m, e);
}

}  // namespace strata
