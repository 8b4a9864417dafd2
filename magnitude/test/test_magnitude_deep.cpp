// Logarithms and powers of numbers a million bits long, and a million word
// logarithms, on a host thread's 8 MiB stack: the powering and the
// estimate-and-divide rule are loops.
#include <gtest/gtest.h>

#include "strata/Math/NumberTheory/Logarithms.hpp"
#include "strata/Math/NumberTheory/Powers/Integer.hpp"
#include "strata/Math/NumberTheory/Powers/Natural.hpp"
#include "strata_test/DeepCases.hpp"

using namespace strata;
namespace mg = strata::magnitude;

namespace test_magnitude_deep {
// Serves as an exponent, as the expected floor logarithm and, in the last case, as the upper bound
// of the word loop.
constexpr Int kBits = 1000000;
// Divisible by 3, for the base 1000.
constexpr Int kDigits = 999999;
}  // namespace test_magnitude_deep
using namespace test_magnitude_deep;

TEST(MagnitudeDeep, EachFinishesOnAHostStackWithItsResult) {
  strata_test::onHostStackEach({
      {"base 2 of a million-bit number and of one less",
       [] {
         Integer p = Integer(1) << kBits;
         // 2^1000000 is a one followed by a million zero bits, so taking one away leaves a million
         // one bits and the floor logarithm drops to 999999.
         EXPECT_EQ(mg::integerPower(Integer(2), kBits), p);
         EXPECT_EQ(mg::integerLog2(p), kBits);
         EXPECT_EQ(mg::integerLog2(p - Integer(1)), kBits - 1);
         EXPECT_EQ(mg::naturalLog2(mg::naturalPower(Natural(2), kBits)), kBits);
       }},
      {"powers of -1 and 1 by the largest word exponent",
       [] {
         // ~Word(0) is odd, so -1 keeps its sign.
         EXPECT_EQ(mg::integerWordPower(Integer(-1), ~Word(0)), Integer(-1));
         EXPECT_EQ(mg::integerWordPower(Integer(1), ~Word(0)), Integer(1));
       }},
      {"base 3 of 3^(10^6) and its neighbours",
       [] {
         Integer p = mg::integerPower(Integer(3), kBits);
         // The logarithm rounds down: only p - 1 falls to the lower exponent, while p + 1 stays at
         // p's.
         EXPECT_EQ(mg::integerLogBase(Integer(3), p), kBits);
         EXPECT_EQ(mg::integerLogBase(Integer(3), p - Integer(1)), kBits - 1);
         EXPECT_EQ(mg::integerLogBase(Integer(3), p + Integer(1)), kBits);
       }},
      {"base 10 of 10^999999 and of one less, integer and natural",
       [] {
         Integer p = mg::integerPower(Integer(10), kDigits);
         EXPECT_EQ(mg::integerLog10(p), kDigits);
         EXPECT_EQ(mg::integerLog10(p - Integer(1)), kDigits - 1);
         Natural q = mg::naturalPower(Natural(10), kDigits);
         EXPECT_EQ(mg::naturalLog10(q), kDigits);
         // 1000^333333 is 10^999999, so this quotient is exact.
         EXPECT_EQ(mg::naturalLogBase(Natural(1000), q), kDigits / 3);
       }},
      {"a large base: (2^64 + 1)^(10^5) to its own base",
       [] {
         // The base takes 65 bits, one more than a 64-bit word holds.
         Integer b = (Integer(1) << 64) + Integer(1);
         Integer p = mg::integerPower(b, 100000);
         EXPECT_EQ(mg::integerLogBase(b, p), 100000);
         EXPECT_EQ(mg::integerLogBase(b, p - Integer(1)), 99999);
       }},
      {"a million word logarithms, each between its powers of 2 and 10",
       [] {
         // Failures are counted and asserted once after the loop, not at each of the million
         // steps.
         Int bad = 0;
         for (Int i = 1; i <= kBits; ++i) {
           Int k = mg::intLog2(i);
           Int d = mg::integerLog10(Integer(i));
           // The power of ten is rebuilt by multiplication, independently of the logarithm under
           // test.
           Int ten = 1;
           for (Int j = 0; j < d; ++j) ten *= 10;
           // For i = 1000, k = 9 and d = 3: 512 <= 1000 < 1024 and 1000 <= 1000 < 10000.
           if (!((Int(1) << k) <= i && i < (Int(1) << (k + 1)) && ten <= i && i < 10 * ten)) ++bad;
         }
         EXPECT_EQ(bad, 0);
       }},
  });
}
