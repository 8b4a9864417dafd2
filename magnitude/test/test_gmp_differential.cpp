// Logarithms and powers against GMP over random values of up to 10^5 bits:
// the floor logarithm is mpz_sizeinbase corrected by one comparison with
// b^k, powers are mpz_pow_ui.
#include <gtest/gtest.h>
#include <gmp.h>

#include <random>

#include "strata/Math/NumberTheory/Logarithms.hpp"
#include "strata/Math/NumberTheory/Powers/Integer.hpp"
#include "strata/Math/NumberTheory/Powers/Natural.hpp"

using namespace strata;
using namespace strata::magnitude;

namespace test_gmp_differential {

struct Mpz {
  mpz_t z;
  Mpz() { mpz_init(z); }
  ~Mpz() { mpz_clear(z); }
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;
};

// floor(log_b n) for n >= 1, b >= 2.
Int gmpLog(mpz_srcptr b, mpz_srcptr n) {
  Mpz p;
  if (mpz_fits_ulong_p(b)) {
    unsigned long k = mpz_sizeinbase(n, static_cast<int>(std::min<unsigned long>(mpz_get_ui(b), 62)));
    // sizeinbase is exact or one high for bases up to 62; beyond, search.
    if (mpz_get_ui(b) <= 62) {
      mpz_pow_ui(p.z, b, k - 1);
      return mpz_cmp(p.z, n) > 0 ? Int(k) - 2 : Int(k) - 1;
    }
  }
  Int k = 0;
  mpz_set(p.z, b);
  while (mpz_cmp(p.z, n) <= 0) {
    mpz_mul(p.z, p.z, b);
    ++k;
  }
  return k;
}

Integer randomInteger(gmp_randstate_t st, std::mt19937_64& rng, mp_bitcnt_t maxBits) {
  Mpz z;
  mp_bitcnt_t bits = 1 + rng() % maxBits;
  if (rng() % 2) mpz_rrandomb(z.z, st, bits);  // long runs of ones and zeros
  else mpz_urandomb(z.z, st, bits);
  if (mpz_sgn(z.z) == 0) mpz_set_ui(z.z, 1);
  return Integer::fromMpz(z.z);
}

}  // namespace test_gmp_differential
using namespace test_gmp_differential;

TEST(GmpDifferential, Logarithms) {
  gmp_randstate_t st;
  gmp_randinit_mt(st);
  gmp_randseed_ui(st, 20261215);
  std::mt19937_64 rng(7);
  for (int i = 0; i < 400; ++i) {
    // Mostly moderate sizes, a share up to 10^5 bits.
    const mp_bitcnt_t maxBits = i % 8 == 0 ? 100000 : i % 2 ? 200 : 3000;
    const Integer n = randomInteger(st, rng, maxBits);
    Mpz nz;
    n.toMpz(nz.z);
    ASSERT_EQ(magnitude::integerLog2(n), Int(mpz_sizeinbase(nz.z, 2)) - 1);
    Mpz ten;
    mpz_set_ui(ten.z, 10);
    ASSERT_EQ(integerLog10(n), gmpLog(ten.z, nz.z)) << i;
    ASSERT_EQ(naturalLog10(Natural::fromInteger(n)), gmpLog(ten.z, nz.z)) << i;
    // Bases 2 to 100, and bases beyond 2^64.
    for (int j = 0; j < 3; ++j) {
      Integer b = j < 2 ? Integer(Int(2 + rng() % 99)) : (Integer(1) << 64) + randomInteger(st, rng, 300);
      Mpz bz;
      b.toMpz(bz.z);
      const Int want = gmpLog(bz.z, nz.z);
      ASSERT_EQ(integerLogBase(b, n), want) << b.toString() << " " << i;
      ASSERT_EQ(integerLogBaseUnchecked(b, n), want);
      ASSERT_EQ(naturalLogBase(Natural::fromInteger(b), Natural::fromInteger(n)), want);
    }
  }
  // Exact powers and their neighbours, where an estimate one too high shows.
  for (Int b = 2; b <= 100; ++b)
    for (Int k : {1, 2, 3, 19, 64, 200, 1000}) {
      const Integer p = integerPower(Integer(b), k);
      ASSERT_EQ(integerLogBase(Integer(b), p), k) << b << "^" << k;
      ASSERT_EQ(integerLogBase(Integer(b), p - 1), k - 1) << b << "^" << k;
      ASSERT_EQ(integerLogBase(Integer(b), p + 1), k) << b << "^" << k;
    }
  gmp_randclear(st);
}

TEST(GmpDifferential, Powers) {
  gmp_randstate_t st;
  gmp_randinit_mt(st);
  gmp_randseed_ui(st, 99);
  std::mt19937_64 rng(11);
  for (int i = 0; i < 200; ++i) {
    Integer b = randomInteger(st, rng, i % 4 == 0 ? 2000 : 70);
    if (rng() % 2) b = -b;
    const unsigned long e = 1 + rng() % (i % 4 == 0 ? 50 : 1500);
    Mpz want, bz;
    b.toMpz(bz.z);
    mpz_pow_ui(want.z, bz.z, e);
    ASSERT_EQ(integerPower(b, Int(e)), Integer::fromMpz(want.z)) << i;
    ASSERT_EQ(integerWordPower(b, Word(e)), Integer::fromMpz(want.z)) << i;
    if (b.signum() > 0) {
      ASSERT_EQ(Integer(naturalWordPower(Natural::fromInteger(b), Word(e))), Integer::fromMpz(want.z));
    }
  }
  gmp_randclear(st);
}
