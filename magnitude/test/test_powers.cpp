// Integer and natural powers: the exponent is looked at first, the loop
// agrees with GMP, and the multiplication order leaves no overflow unseen.
#include <gtest/gtest.h>
#include <gmp.h>

#include <limits>
#include <string>

#include "strata/Math/NumberTheory/Powers/Integer.hpp"
#include "strata/Math/NumberTheory/Powers/Natural.hpp"
#include "strata_test/ExpectError.hpp"

using namespace strata;
using namespace strata::magnitude;
using strata_test::expectError;

namespace test_powers {

// Computes the expected value with GMP alone, so the tests compare two separate computations. The
// exponent is unsigned, so callers must pass a nonnegative one.
Integer gmpPower(const Integer& b, unsigned long e) {
  mpz_t z;
  mpz_init(z);
  b.toMpz(z);
  // GMP allows the result and the base to be the same variable, so one mpz_t is enough.
  mpz_pow_ui(z, z, e);
  // The result has to be built before mpz_clear releases z's storage.
  Integer r = Integer::fromMpz(z);
  mpz_clear(z);
  return r;
}

// A base that raises an error when forced, which makes any evaluation of it visible to a test.
Lazy<Natural> failingNatural() {
  return Lazy<Natural>::delay([]() -> Natural { error("base evaluated"); });
}

}  // namespace test_powers
using namespace test_powers;

TEST(Powers, ExponentZeroGivesOneWithoutTheBase) {
  EXPECT_EQ(naturalPower(failingNatural(), 0), Natural(1));
  EXPECT_EQ(naturalWordPower(failingNatural(), 0), Natural(1));
  EXPECT_EQ(integerWordPower(Lazy<Integer>::delay([]() -> Integer { error("base evaluated"); }), 0),
            Integer(1));
  // Zero to the power zero counts as 1 in all four functions.
  EXPECT_EQ(naturalPower(Natural(0), 0), Natural(1));
  EXPECT_EQ(integerPower(Integer(0), 0), Integer(1));
  EXPECT_EQ(integerWordPower(Integer(0), 0), Integer(1));
  EXPECT_EQ(naturalWordPower(Natural(0), 0), Natural(1));
  // A positive exponent does force the base.
  expectError("base evaluated", [] { (void)naturalPower(failingNatural(), 1); });
}

TEST(Powers, NegativeExponentFailsFirst) {
  // The base would fail with a different message, so this text shows that the exponent is checked
  // before the base is forced.
  expectError("Negative exponent", [] { (void)naturalPower(failingNatural(), -1); });
  expectError("Negative exponent", [] { (void)integerPower(Integer(5), -1); });
  // The least Int has no positive counterpart in Int, so it cannot be negated to test its sign or
  // size.
  expectError("Negative exponent", [] { (void)naturalPower(Natural(5), std::numeric_limits<Int>::min()); });
  try {
    (void)integerPower(Integer(5), -1);
  } catch (const ErrorCall& e) {
    EXPECT_FALSE(e.callStack().has_value());  // no call-site record
  }
}

// Natural results are converted to Integer so that one table holds both kinds. The last two rows
// straddle the signed 64-bit limit: 3037000499^2 is 9223372030926249001, which fits, while
// 3037000500^2 is 9223372037000250000, which does not.
TEST(Powers, Table) {
  const Integer two64 = Integer(1) << 64;
  struct Case {
    Integer got, want;
  } cases[] = {
      {Integer(naturalWordPower(Natural(3), 5)), Integer(243)},
      {Integer(naturalPower(Natural(2), 64)), two64},
      {Integer(naturalPower(Natural(10), 19)), *Integer::fromString("10000000000000000000")},
      {integerWordPower(Integer(-2), 3), Integer(-8)},
      {integerWordPower(Integer(-2), 4), Integer(16)},
      {integerWordPower(Integer(-1), ~Word(0)), Integer(-1)},
      {integerWordPower(Integer(1), ~Word(0)), Integer(1)},
      {integerWordPower(Integer(0), ~Word(0)), Integer(0)},
      {integerPower(Integer(7), 1), Integer(7)},
      {Integer(naturalPower(Natural(7), 1)), Integer(7)},
      {integerPower(Integer(-2), 63), -(Integer(1) << 63)},  // the least Int64
      {integerPower(Integer(2), 63), Integer(1) << 63},      // one past the greatest
      {integerPower(Integer(-3), 41), gmpPower(Integer(-3), 41)},
      {integerPower(two64, 3), Integer(1) << 192},
      {integerPower(Integer(3037000499), 2), Integer(Int64(3037000499) * 3037000499)},
      {integerPower(Integer(3037000500), 2), gmpPower(Integer(3037000500), 2)},
  };
  // EXPECT_EQ lets the remaining rows run after a mismatch, and the printed value tells which row
  // failed.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.want.toString();
}

// Every exponent up to 200 for bases around the machine-word boundary: the
// handover from machine words to GMP happens at each step of the loop.
TEST(Powers, AgreeWithGmpAcrossTheWordBoundary) {
  // The bases cross the word limit at different exponents: 2 reaches 2^63 only at 63, 4294967295
  // passes it when squared, and 2^100 + 1 is beyond it from the start.
  const Integer bases[] = {Integer(2),          Integer(-2),        Integer(3),   Integer(-7),
                           Integer(10),         Integer(255),       Integer(65535), Integer(-65537),
                           Integer(4294967295), Integer(1) << 62,   Integer(1) << 63,
                           -(Integer(1) << 63), (Integer(1) << 100) + 1};
  for (const Integer& b : bases)
    for (Int e = 1; e <= 200; ++e) {
      // The cast loses nothing, as e runs from 1 to 200.
      const Integer want = gmpPower(b, static_cast<unsigned long>(e));
      // ASSERT_EQ leaves the test at the first mismatch, so one fault does not repeat over the
      // 2600 pairs of base and exponent.
      ASSERT_EQ(integerPower(b, e), want) << b.toString() << "^" << e;
      ASSERT_EQ(integerWordPower(b, static_cast<Word>(e)), want);
      // Negative bases have no Natural form, so they skip the natural check.
      if (b.signum() >= 0) {
        ASSERT_EQ(Integer(naturalPower(Natural::fromInteger(b), e)), want);
      }
    }
}
