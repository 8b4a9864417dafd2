// Machine-integer division and enumeration helpers at their boundaries.
#include <gtest/gtest.h>

#include <limits>

#include "strata/Numeric.hpp"

// The helpers are called qualified: at global scope the C library's div
// and abs would otherwise win overload resolution for long long.
using namespace strata;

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

namespace {
template <class T>
std::string errorOf(T (*f)(T), T x) {
  try {
    f(x);
  } catch (const ErrorCall& e) {
    return e.what();
  }
  return "no error";
}
}  // namespace

TEST(NumNumeric, CheckedSuccessorAndPredecessor) {
  EXPECT_EQ(succChecked(Int(41)), 42);
  EXPECT_EQ(predChecked(Word8(1)), 0);
  EXPECT_EQ(errorOf<Int>(succChecked, std::numeric_limits<Int>::max()),
            "Prelude.Enum.succ{Int}: tried to take `succ' of maxBound");
  EXPECT_EQ(errorOf<Int>(predChecked, std::numeric_limits<Int>::min()),
            "Prelude.Enum.pred{Int}: tried to take `pred' of minBound");
  EXPECT_EQ(errorOf<Int64>(succChecked, std::numeric_limits<Int64>::max()),
            "Enum.succ{Int64}: tried to take `succ' of maxBound");
  EXPECT_EQ(errorOf<Word>(predChecked, 0), "Enum.pred{Word}: tried to take `pred' of minBound");
  EXPECT_EQ(errorOf<Word8>(succChecked, 255), "Enum.succ{Word8}: tried to take `succ' of maxBound");
  EXPECT_EQ(errorOf<Int32>(predChecked, std::numeric_limits<Int32>::min()),
            "Enum.pred{Int32}: tried to take `pred' of minBound");
}
