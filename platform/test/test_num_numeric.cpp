// Machine-integer division and enumeration helpers at their boundaries.
#include <gtest/gtest.h>

#include <limits>

#include "strata/Numeric.hpp"
#include "strata_test/ExpectError.hpp"

// The helpers are called qualified: at global scope the C library's div
// and abs would otherwise win overload resolution for long long.
using namespace strata;
using strata_test::expectError;

TEST(NumNumeric, FloorAndTruncatingDivisionSigns) {
  struct {
    Int a, b, div, mod, quot, rem;
  } cases[] = {
      {7, 2, 3, 1, 3, 1},      {-7, 2, -4, 1, -3, -1}, {7, -2, -4, -1, -3, 1},
      {-7, -2, 3, -1, 3, -1},  {6, 3, 2, 0, 2, 0},     {-6, 3, -2, 0, -2, 0},
      {0, -5, 0, 0, 0, 0},     {-1, 86400, -1, 86399, 0, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(strata::div(c.a, c.b), c.div) << c.a << " " << c.b;
    EXPECT_EQ(strata::mod(c.a, c.b), c.mod) << c.a << " " << c.b;
    EXPECT_EQ(strata::quot(c.a, c.b), c.quot) << c.a << " " << c.b;
    EXPECT_EQ(strata::rem(c.a, c.b), c.rem) << c.a << " " << c.b;
    EXPECT_EQ(strata::divMod(c.a, c.b), std::make_pair(c.div, c.mod));
    EXPECT_EQ(strata::quotRem(c.a, c.b), std::make_pair(c.quot, c.rem));
  }
  static_assert(strata::div<Int>(-7, 2) == -4 && strata::mod<Int>(-7, 2) == 1);
  EXPECT_EQ(strata::div<Word>(7, 2), 3u);
  EXPECT_EQ(strata::mod<Int8>(-128, 3), 1);
}

TEST(NumNumeric, NoUndefinedBehaviourAtTheEdges) {
  constexpr Int mn = std::numeric_limits<Int>::min();
  EXPECT_EQ(strata::mod(mn, Int(-1)), 0);
  EXPECT_EQ(strata::rem(mn, Int(-1)), 0);
  EXPECT_EQ(strata::mod(Int8(-128), Int8(-1)), 0);
  for (auto f : {+[] { return strata::div(mn, Int(-1)); }, +[] { return strata::quot(mn, Int(-1)); }}) {
    try {
      f();
      FAIL();
    } catch (const ArithException& e) {
      EXPECT_EQ(e.kind(), ArithError::Overflow);
      EXPECT_STREQ(e.what(), "arithmetic overflow");
    }
  }
  for (auto f : {+[] { return strata::div(Int(5), Int(0)); }, +[] { return strata::mod(Int(5), Int(0)); },
                 +[] { return strata::quot(Int(5), Int(0)); }, +[] { return strata::rem(Int(5), Int(0)); }}) {
    try {
      f();
      FAIL();
    } catch (const ArithException& e) {
      EXPECT_EQ(e.kind(), ArithError::DivideByZero);
    }
  }
  EXPECT_THROW(strata::div(Word(5), Word(0)), ArithException);
  EXPECT_EQ(strata::negate(mn), mn);
  EXPECT_EQ(strata::abs(mn), mn);
  EXPECT_EQ(strata::signum(Int(-3)), -1);
}

TEST(NumNumeric, CheckedSuccessorAndPredecessor) {
  EXPECT_EQ(succChecked(Int(41)), 42);
  EXPECT_EQ(predChecked(Word8(1)), 0);
  expectError("Prelude.Enum.succ{Int}: tried to take `succ' of maxBound",
              [] { (void)succChecked<Int>(std::numeric_limits<Int>::max()); });
  expectError("Prelude.Enum.pred{Int}: tried to take `pred' of minBound",
              [] { (void)predChecked<Int>(std::numeric_limits<Int>::min()); });
  expectError("Enum.succ{Int64}: tried to take `succ' of maxBound",
              [] { (void)succChecked<Int64>(std::numeric_limits<Int64>::max()); });
  expectError("Enum.pred{Word}: tried to take `pred' of minBound", [] { (void)predChecked<Word>(0); });
  expectError("Enum.succ{Word8}: tried to take `succ' of maxBound", [] { (void)succChecked<Word8>(255); });
  expectError("Enum.pred{Int32}: tried to take `pred' of minBound",
              [] { (void)predChecked<Int32>(std::numeric_limits<Int32>::min()); });
}
