#include "Math/NumberTheory/Powers/Integer.hpp"

#include <gmp.h>

#include <utility>

#include "strata/Control/Exception.hpp"

namespace strata::magnitude {

namespace {

// The loop state: the current square x, the accumulated product z of the
// powers that belong to the one bits consumed so far (absent before the
// first), and the exponent left. Every step is the same for machine words
// and for GMP values, so an overflow hands the unchanged state over.
struct MpzState {
  mpz_t x, z, t;
  MpzState() {
    mpz_init(x);
    mpz_init(z);
    mpz_init(t);
  }
  ~MpzState() {
    mpz_clear(x);
    mpz_clear(z);
    mpz_clear(t);
  }
  MpzState(const MpzState&) = delete;
  MpzState& operator=(const MpzState&) = delete;
  void square() {  // into fresh storage: GMP copies an aliased operand first
    mpz_mul(t, x, x);
    mpz_swap(t, x);
  }
  void accumulate(bool hasZ) {
    if (hasZ) {
      mpz_mul(t, x, z);
      mpz_swap(t, z);
    } else {
      mpz_set(z, x);
    }
  }
};

Integer powerBig(MpzState& s, bool hasZ, Word e) {
  for (;;) {
    if ((e & 1) == 0) {
      s.square();
      e >>= 1;
    } else if (e == 1) {
      if (!hasZ) return Integer::fromMpz(s.x);
      mpz_mul(s.t, s.x, s.z);
      return Integer::fromMpz(s.t);
    } else {
      s.accumulate(hasZ);
      hasZ = true;
      s.square();
      e >>= 1;
    }
  }
}

}  // namespace

Integer detail::powerPositive(const Integer& base, Word e) {
  if (base.isSmall()) {
    Int64 x = base.smallValue(), z = 1;
    bool hasZ = false;
    for (;;) {
      Int64 nx, nz;
      if ((e & 1) == 0) {
        if (__builtin_mul_overflow(x, x, &nx)) break;
        x = nx;
        e >>= 1;
      } else if (e == 1) {
        if (!hasZ) return Integer(x);
        if (__builtin_mul_overflow(x, z, &nz)) break;
        return Integer(nz);
      } else {
        if (hasZ) {
          if (__builtin_mul_overflow(x, z, &nz)) break;
        } else {
          nz = x;
        }
        if (__builtin_mul_overflow(x, x, &nx)) break;
        x = nx;
        z = nz;
        hasZ = true;
        e >>= 1;
      }
    }
    MpzState s;
    mpz_set_si(s.x, x);
    mpz_set_si(s.z, z);
    return powerBig(s, hasZ, e);
  }
  MpzState s;
  base.toMpz(s.x);
  return powerBig(s, false, e);
}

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
