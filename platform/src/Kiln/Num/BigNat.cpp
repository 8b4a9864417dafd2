/*
 * Treats Integers held in GMP storage as magnitudes: comparison and toNatural ignore the sign.
 */
#include "strata/Kiln/Num/BigNat.hpp"

#include <type_traits>

namespace strata {

static_assert(std::is_same_v<mp_limb_t, Word64>, "a limb is a 64-bit word");

Natural BigNat::toNatural() const { return Natural::fromInteger(abs(v_)); }

bool operator==(const BigNat& a, const BigNat& b) noexcept {
  return mpz_cmpabs(a.v_.bigMpz(), b.v_.bigMpz()) == 0;
}

std::strong_ordering operator<=>(const BigNat& a, const BigNat& b) noexcept {
  return mpz_cmpabs(a.v_.bigMpz(), b.v_.bigMpz()) <=> 0;
}

Maybe<BigNat> integerBigNat(const Integer& x) {
  if (x.isSmall()) return Nothing;
  return BigNat(x);
}

// 2^64 - 1 fills one limb and gives Nothing; 2^64 needs two and gives a BigNat. Testing isSmall
// first keeps mpz_size off inline values.
Maybe<BigNat> naturalBigNat(const Natural& x) {
  const Integer& v = x.toInteger();
  // Integer holds 2^63 .. 2^64 - 1 in GMP too, but a Natural there is small.
  if (v.isSmall() || mpz_size(v.bigMpz()) < 2) return Nothing;
  return BigNat(v);
}

}  // namespace strata
