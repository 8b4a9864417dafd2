// Floor logarithms to base 2, 10 and any base: the edge cases of each
// domain, the unchecked forms outside it, and every error with its message
// and call-site record.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "strata/Math/NumberTheory/Logarithms.hpp"
#include "strata/Math/NumberTheory/Powers/Integer.hpp"

using namespace strata;
using namespace strata::magnitude;

namespace test_logarithms {

Integer pow2(Int k) { return Integer(1) << k; }
// Expected values for exact powers rest on integerPower, so a failure below may come from the
// powers and not from the logarithms.
Integer pow10(Int k) { return integerPower(Integer(10), k); }
Integer ipow(Int b, Int k) { return integerPower(Integer(b), k); }
Natural nat(const Integer& x) { return Natural::fromInteger(x); }

// One call that must raise: what labels it in failure output, and line, c1 and c2 give the
// expected call-site position.
struct ErrorCase {
  const char* what;
  std::function<void()> action;
  const char* message;
  Int line, c1, c2;
};

// Runs each action and compares message and call stack. Only ErrorCall is caught; another
// exception type escapes and ends the test.
void checkErrors(const std::vector<ErrorCase>& cases) {
  for (const ErrorCase& c : cases) {
    try {
      c.action();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const ErrorCall& e) {
      EXPECT_EQ(e.message(), c.message) << c.what;
      // ASSERT, not EXPECT, because the lines below read the stack: on failure it leaves the
      // function, and the remaining cases do not run.
      ASSERT_TRUE(e.callStack().has_value()) << c.what;
      ASSERT_EQ(e.callStack()->size(), 1u);
      const auto& [fn, loc] = e.callStack()->front();
      EXPECT_EQ(fn, "error");
      EXPECT_EQ(loc, (SrcLoc{"magnitude", "Math.NumberTheory.Logarithms",
                             "src/Math/NumberTheory/Logarithms", c.line, c.c1, c.line, c.c2}))
          << c.what;
    }
  }
}

}  // namespace test_logarithms
using namespace test_logarithms;

// The values sit on both sides of word boundaries, where the result comes to depend on the limb
// count as well as the top limb: 2^64 - 1 gives 63, while 2^64 has two limbs and gives 64 * 1 + 0
// = 64.
TEST(Log2, Values) {
  const Int maxInt = std::numeric_limits<Int>::max();
  struct Case {
    Integer n;
    Int want;
  } cases[] = {
      {Integer(1), 0},       {Integer(maxInt), 62},  {pow2(63), 63},         {pow2(64) - 1, 63},
      {pow2(64), 64},        {pow2(128), 128},       {pow2(128) - 1, 127},   {pow2(1000) + 12345, 1000},
  };
  for (const Case& c : cases) {
    // Qualified because strata has an integerLog2 as well and both namespaces are opened here.
    EXPECT_EQ(magnitude::integerLog2(c.n), c.want) << c.n.toString();
    EXPECT_EQ(integerLog2Unchecked(c.n), c.want);
    EXPECT_EQ(naturalLog2(nat(c.n)), c.want);
  }
  EXPECT_EQ(intLog2(1), 0);
  EXPECT_EQ(intLog2(maxInt), 62);
  // As a Word, a negative Int has its top bit set, so there are no leading zeros and the result is
  // 63 - 0.
  EXPECT_EQ(intLog2Unchecked(-1), 63);
  EXPECT_EQ(intLog2Unchecked(std::numeric_limits<Int>::min()), 63);
  EXPECT_EQ(wordLog2(~Word(0)), 63);
  EXPECT_EQ(wordLog2(1), 0);
  EXPECT_EQ(wordLog2Unchecked(Word(1) << 40), 40);
  // Below the domain the unchecked integer form gives 0.
  for (const Integer& n : {Integer(0), Integer(-5), -pow2(100), -pow2(63), Integer(std::numeric_limits<Int>::min())})
    EXPECT_EQ(integerLog2Unchecked(n), 0) << n.toString();
}

// 2^63 has 19 decimal digits and 2^64 has 20, so their floors are 18 and 19: the same steps must
// serve values within a machine word and beyond it.
TEST(Log10, Values) {
  struct Case {
    Integer n;
    Int want;
  } cases[] = {
      {Integer(1), 0},   {Integer(9), 0},    {Integer(10), 1},  {Integer(99), 1}, {Integer(100), 2},
      {Integer(999), 2}, {Integer(1000), 3}, {pow2(64), 19},    {pow2(63), 18},   {pow2(63) - 1, 18},
      {pow10(20), 20},   {pow10(400) - 1, 399},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(integerLog10(c.n), c.want) << c.n.toString();
    EXPECT_EQ(naturalLog10(nat(c.n)), c.want) << c.n.toString();
  }
  // A power of ten and its predecessor differ by one in the result, so an estimate one too high or
  // a lost last step would show here.
  for (Int k = 1; k <= 120; ++k) {
    EXPECT_EQ(integerLog10(pow10(k) - 1), k - 1) << k;
    EXPECT_EQ(integerLog10(pow10(k)), k) << k;
    EXPECT_EQ(naturalLog10Unchecked(nat(pow10(k))), k) << k;
  }
  for (const Integer& n : {Integer(-7), Integer(0), -pow10(30)}) EXPECT_EQ(integerLog10Unchecked(n), 0);
  EXPECT_EQ(naturalLog10Unchecked(Natural(0)), 0);
}

// The bases take different routes: 4, 16 and 32 finish with one exact division, other bases from 3
// to 31 use their own table pair, and larger ones a pair chosen by their leading bits. For b =
// 2^64 + 1 and n = 2^128, n is just below b^2: the estimate is 1 and the quotient 2^64 - 1 is less
// than b, so the answer stays 1.
TEST(LogBase, Values) {
  struct Case {
    Integer b, n;
    Int want;
  } cases[] = {
      {Integer(10), Integer(999), 2},     {Integer(10), Integer(1000), 3},  {Integer(3), Integer(100), 4},
      {Integer(7), ipow(7, 20) - 1, 19},  {Integer(7), ipow(7, 20), 20},    {Integer(1000), pow10(30), 10},
      {Integer(33), Integer(35936), 2},   {Integer(33), Integer(35937), 3}, {pow2(64), pow2(128), 2},
      {Integer(4), pow2(100), 50},        {Integer(32), pow2(100), 20},     {Integer(2), pow2(64), 64},
      {pow10(20), pow10(19), 0},          {Integer(16), pow2(100) - 1, 24}, {pow2(64) + 1, pow2(128), 1},
      {Integer(31), ipow(31, 500), 500},  {Integer(97), ipow(97, 300) - 1, 299},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(integerLogBase(c.b, c.n), c.want) << c.b.toString() << " " << c.n.toString();
    EXPECT_EQ(naturalLogBase(nat(c.b), nat(c.n)), c.want) << c.b.toString() << " " << c.n.toString();
  }
  // Around b and b^2, for small, table-bound, shifted and large bases.
  for (const Integer& b : {Integer(2), Integer(3), Integer(5), Integer(10), Integer(31), Integer(32),
                           Integer(33), Integer(1000), pow2(63), pow2(64) - 1, pow2(64), pow10(30) + 7}) {
    EXPECT_EQ(integerLogBase(b, b - 1), 0) << b.toString();
    EXPECT_EQ(integerLogBase(b, b), 1) << b.toString();
    EXPECT_EQ(integerLogBase(b, b * b - 1), 1) << b.toString();
    EXPECT_EQ(integerLogBase(b, b * b), 2) << b.toString();
    // For b = 2 the checked form goes straight to the base-2 logarithm, so this call is what sends
    // that base through the table: the pair (1, 1) gives 2 / 1 = 2.
    EXPECT_EQ(integerLogBaseUnchecked(b, b * b), 2) << b.toString();
    EXPECT_EQ(naturalLogBase(nat(b), nat(b * b - 1)), 1) << b.toString();
  }
  EXPECT_EQ(integerLogBaseUnchecked(Integer(10), Integer(-5)), 0);
  EXPECT_EQ(naturalLogBase(nat(pow2(64)), nat(pow2(64) - 1)), 0);
}

TEST(Logarithms, ErrorsCarryTheirCallSites) {
  const char* i2 = "Math.NumberTheory.Logarithms.integerLog2: argument must be positive";
  const char* i10 = "Math.NumberTheory.Logarithms.integerLog10: argument must be positive";
  const char* iba = "Math.NumberTheory.Logarithms.integerLogBase: argument must be positive.";
  const char* ibb = "Math.NumberTheory.Logarithms.integerLogBase: base must be greater than one.";
  const char* nba = "Math.NumberTheory.Logarithms.naturalLogBase: argument must be positive.";
  const char* nbb = "Math.NumberTheory.Logarithms.naturalLogBase: base must be greater than one.";
  // Both helpers return a closure that runs later, inside checkErrors, so b and n are captured by
  // value.
  auto ilb = [](Int b, Int n) { return [b, n] { (void)integerLogBase(Integer(b), Integer(n)); }; };
  auto nlb = [](Int b, Int n) { return [b, n] { (void)naturalLogBase(Natural(b), Natural(n)); }; };
  // The pairs with both a bad base and a bad argument, 1 0 and 0 0, fix the order of the checks:
  // the argument error wins. The unchecked form, marked by a prime in its label, raises the base
  // error even for n = -5.
  checkErrors({
      {"intLog2 0", [] { (void)intLog2(0); }, "Math.NumberTheory.Logarithms.intLog2: argument must be positive", 119, 27, 32},
      {"intLog2 -1", [] { (void)intLog2(-1); }, "Math.NumberTheory.Logarithms.intLog2: argument must be positive", 119, 27, 32},
      {"wordLog2 0", [] { (void)wordLog2(0); }, "Math.NumberTheory.Logarithms.wordLog2: argument must not be 0.", 126, 35, 40},
      {"integerLog2 0", [] { (void)magnitude::integerLog2(Integer(0)); }, i2, 86, 19, 24},
      {"integerLog2 -5", [] { (void)magnitude::integerLog2(Integer(-5)); }, i2, 86, 19, 24},
      {"integerLog2 -2^100", [] { (void)magnitude::integerLog2(-pow2(100)); }, i2, 86, 19, 24},
      {"naturalLog2 0", [] { (void)naturalLog2(Natural(0)); }, "Math.NumberTheory.Logarithms.naturalLog2: argument must be non-zero", 112, 19, 24},
      {"integerLog10 -7", [] { (void)integerLog10(Integer(-7)); }, i10, 153, 17, 22},
      {"integerLog10 0", [] { (void)integerLog10(Integer(0)); }, i10, 153, 17, 22},
      {"integerLog10 -10^30", [] { (void)integerLog10(-pow10(30)); }, i10, 153, 17, 22},
      {"naturalLog10 0", [] { (void)naturalLog10(Natural(0)); }, "Math.NumberTheory.Logarithms.naturalaLog10: argument must be non-zero", 160, 17, 22},
      {"integerLogBase 5 0", ilb(5, 0), iba, 76, 19, 24},
      {"integerLogBase 5 -3", ilb(5, -3), iba, 76, 19, 24},
      {"integerLogBase 1 0", ilb(1, 0), iba, 76, 19, 24},
      {"integerLogBase 1 1", ilb(1, 1), ibb, 79, 19, 24},
      {"integerLogBase 1 5", ilb(1, 5), ibb, 79, 19, 24},
      {"integerLogBase 0 5", ilb(0, 5), ibb, 79, 19, 24},
      {"integerLogBase -3 5", ilb(-3, 5), ibb, 79, 19, 24},
      {"integerLogBase' 1 5", [] { (void)integerLogBaseUnchecked(Integer(1), Integer(5)); }, ibb, 79, 19, 24},
      {"integerLogBase' -3 -5", [] { (void)integerLogBaseUnchecked(Integer(-3), Integer(-5)); }, ibb, 79, 19, 24},
      {"naturalLogBase 10 0", nlb(10, 0), nba, 102, 19, 24},
      {"naturalLogBase 0 0", nlb(0, 0), nba, 102, 19, 24},
      {"naturalLogBase 1 7", nlb(1, 7), nbb, 105, 19, 24},
  });
}
