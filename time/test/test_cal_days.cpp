/*
 * Tests day arithmetic, days seen as periods, enumeration and index ranges, then the helpers for
 * padding, clipping and truncating division. Days are built from plain numbers through mjd, and
 * lists that may be endless are cut by firstN before they are compared. A period type with an
 * extreme length is defined midway to reach the overflow case in periodLength.
 */
#include <gtest/gtest.h>

#include <vector>

#include "strata/Data/Fixed.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Ratio.hpp"
#include "strata/Data/Time/Calendar/Days.hpp"
#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Calendar/Private.hpp"

using namespace strata;
using namespace strata::time;

namespace test_cal_days {

Day mjd(Int n) { return ModifiedJulianDay(n); }

// Takes at most n elements, so an endless list can be compared. A shorter list is returned whole,
// so asking for more than expected also shows that the list ends.
template <class T>
std::vector<T> firstN(const List<T>& xs, std::size_t n) {
  std::vector<T> out;
  for (const T& x : xs) {
    if (out.size() == n) break;
    out.push_back(x);
  }
  return out;
}

TEST(Days, ShiftAndDifference) {
  EXPECT_EQ(addDays(1, mjd(0)), mjd(1));
  EXPECT_EQ(addDays(-3, mjd(0)), mjd(-3));
  EXPECT_EQ(diffDays(mjd(5), mjd(2)), Integer(3));
  EXPECT_EQ(diffDays(mjd(2), mjd(5)), Integer(-3));
  EXPECT_LT(mjd(-1), mjd(0));
  // The day count is an unbounded Integer, so a shift by 2^70 must not wrap.
  EXPECT_EQ(toModifiedJulianDay(addDays(Integer(1) << 70, mjd(0))), Integer(1) << 70);
}

TEST(Days, DayIsAPeriodOfOneDay) {
  EXPECT_EQ(periodLength(mjd(7)), 1);
  EXPECT_EQ(firstN(periodAllDays(mjd(7)), 10), std::vector<Day>{mjd(7)});
  EXPECT_EQ(periodFromDay<Day>(mjd(7)), std::make_pair(mjd(7), Int(1)));
  // Day numbers count from 1 and are not checked here: day 3 of a one-day period starting at 7 is
  // 7 + 3 - 1 = 9.
  EXPECT_EQ(periodToDay(mjd(7), 3), mjd(9));
  EXPECT_EQ(periodToDayValid(mjd(7), 1), Just(mjd(7)));
  EXPECT_EQ(periodToDayValid(mjd(7), 0), Nothing);
  EXPECT_EQ(periodToDayValid(mjd(7), 2), Nothing);
}

TEST(Days, PeriodBoundErrorsAreRaisedNotHidden) {
  // The offset is the day number less one, which does not fit Int for the smallest value. Even the
  // Valid form must raise here rather than give Nothing.
  EXPECT_THROW(periodToDay(mjd(7), INT64_MIN), ErrorCall);
  EXPECT_THROW(periodToDayValid(mjd(7), INT64_MIN), ErrorCall);
}

}  // namespace test_cal_days

// A period of 2^63 days: its length overflows the successor.
namespace huge_period {
struct Huge {
  Int64 start;
  friend bool operator==(const Huge&, const Huge&) = default;
  friend auto operator<=>(const Huge&, const Huge&) = default;
};
}  // namespace huge_period
using huge_period::Huge;

// A specialisation has to stand in a namespace that encloses the template, so the test namespace
// is closed before it and reopened after.
template <>
struct strata::time::DayPeriod<Huge> {
  static Day periodFirstDay(const Huge& h) { return Day(Integer(h.start)); }
  // The last day is inclusive: start 0 ends at 2^63 - 1, so the length is 2^63, one more than Int
  // holds.
  static Day periodLastDay(const Huge& h) { return Day(Integer(h.start) + INT64_MAX); }
  static Huge dayPeriod(const Day&) { return Huge{0}; }
};
namespace test_cal_days {

TEST(Days, PeriodLengthRaisesAtTheLargestInt) {
  EXPECT_THROW(periodLength(Huge{0}), ErrorCall);
  // Finding a day needs the first day but not the length, so this works: 5 + 1 - 1 = 5.
  EXPECT_EQ(periodToDay(Huge{5}, 1), mjd(5));
}

TEST(Days, Enumeration) {
  using E = Enum<Day>;
  // The step is -2, and the next value, -1, would pass the limit 0.
  EXPECT_EQ(firstN(E::enumFromThenTo(mjd(3), mjd(1), mjd(0)), 10), (std::vector<Day>{mjd(3), mjd(1)}));
  // A step of zero repeats its value without end, so the five copies come from the cut in firstN.
  EXPECT_EQ(firstN(E::enumFromThenTo(mjd(1), mjd(1), mjd(3)), 5), std::vector<Day>(5, mjd(1)));
  EXPECT_TRUE(E::enumFromTo(mjd(4), mjd(3)).null());
  EXPECT_EQ(firstN(E::enumFrom(mjd(-1)), 3), (std::vector<Day>{mjd(-1), mjd(0), mjd(1)}));
  EXPECT_EQ(E::succ(mjd(-1)), mjd(0));
  EXPECT_EQ(E::toEnum(-5), mjd(-5));
  // Narrowing to Int keeps the low 64 bits, so 2^64 + 5 becomes 5.
  EXPECT_EQ(E::fromEnum(Day((Integer(1) << 64) + 5)), 5);
}

TEST(Days, IndexRanges) {
  using X = Ix<Day>;
  // The exception is caught by hand so that its text can be compared. FAIL covers the case where
  // nothing is thrown.
  try {
    X::index({mjd(10), mjd(20)}, mjd(25));
    FAIL();
  } catch (const ErrorCall& e) {
    EXPECT_EQ(String(e.what()), "Ix{Integer}.index: Index (25) out of range ((10,20))");
  }
  EXPECT_EQ(X::index({mjd(10), mjd(20)}, mjd(13)), 3);
  EXPECT_EQ(X::rangeSize({mjd(5), mjd(4)}), 0);
  // An empty range has size 0 by rangeSize, but the unsafe form raises when it indexes the upper
  // bound.
  EXPECT_THROW(X::unsafeRangeSize({mjd(5), mjd(4)}), ErrorCall);
  EXPECT_EQ(X::rangeSize({mjd(5), mjd(5)}), 1);
  EXPECT_EQ(firstN(X::range({mjd(1), mjd(3)}), 9), (std::vector<Day>{mjd(1), mjd(2), mjd(3)}));
  EXPECT_TRUE(X::inRange({mjd(1), mjd(3)}, mjd(3)));
  EXPECT_FALSE(X::inRange({mjd(1), mjd(3)}, mjd(4)));
}

// -- padded numbers and clipping -------------------------------------------------

TEST(Padding, ShowPadded) {
  EXPECT_EQ(showPadded(Pad(3, U'x'), "abcd"), "abcd");
  EXPECT_EQ(showPadded(Pad(0, U'x'), ""), "");
  EXPECT_EQ(showPadded(Pad(-2, U'x'), "a"), "a");
  EXPECT_EQ(showPadded(Pad(4, U'é'), "ab"), "ééab");  // widths count characters
  EXPECT_EQ(showPadded(Pad(3, U'0'), "é"), "00é");
  EXPECT_EQ(showPadded(NoPad, "7"), "7");
}

TEST(Padding, Numbers) {
  struct Case {
    PadOption p;
    Int n;
    const char* text;
  };
  // The width counts digits and leaves out the sign, so -5 at width 4 takes five characters. The
  // smallest Int has no positive counterpart and comes out unpadded.
  const Case cases[] = {
      {Pad(4, U'0'), 5, "0005"},       {Pad(4, U'0'), -5, "-0005"}, {Pad(4, U'0'), 12345, "12345"},
      {Pad(4, U'0'), -12345, "-12345"}, {Pad(2, U' '), 7, " 7"},     {NoPad, -5, "-5"},
      {Pad(25, U'0'), INT64_MIN, "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(showPaddedNum(c.p, c.n), c.text);
    // The smallest Int is left out because the Integer overload does pad it, as the check after
    // the loop shows.
    if (c.n != INT64_MIN) {
      EXPECT_EQ(showPaddedNum(c.p, Integer(c.n)), c.text);
    }
  }
  EXPECT_EQ(showPaddedNum(Pad(25, U'0'), Integer(INT64_MIN)), "-0000009223372036854775808");
  EXPECT_EQ(showPaddedNum(Pad(22, U'0'), -(Integer(1) << 64)), "-0018446744073709551616");
  EXPECT_EQ(show2(0), "00");
  EXPECT_EQ(show2(-3), "-03");
  EXPECT_EQ(show2(123), "123");
  EXPECT_EQ(show4(2024), "2024");
  EXPECT_EQ(show4(33), "0033");
  EXPECT_EQ(show3(Integer(7)), "007");
}

TEST(Padding, ClipAndFloorByHundred) {
  // Both functions round towards minus infinity: -1 = -1 * 100 + 99.
  EXPECT_EQ(mod100(-1), 99);
  EXPECT_EQ(div100(-1), -1);
  EXPECT_EQ(mod100(2024), 24);
  EXPECT_EQ(div100(2024), 20);
  EXPECT_EQ(mod100(Integer(-101)), Integer(99));
  EXPECT_EQ(div100(Integer(-101)), Integer(-2));
  EXPECT_EQ(clip<Int>(1, 12, 0), 1);
  EXPECT_EQ(clip<Int>(1, 12, 13), 12);
  EXPECT_EQ(clip<Int>(1, 12, 7), 7);
  EXPECT_EQ(clip<Int>(5, 1, 0), 5);  // below a wins over above b
  EXPECT_EQ(clipValid<Int>(1, 12, 13), Nothing);
  EXPECT_EQ(clipValid<Int>(1, 12, 12), Just(Int(12)));
}

Pico pico(Int64 count) { return MkFixed<E12>(Integer(count)); }

TEST(Padding, SecondsWithAFraction) {
  EXPECT_EQ(show2Fixed(pico(5500000000000)), "05.5");
  EXPECT_EQ(show2Fixed(pico(0)), "00");
  EXPECT_EQ(show2Fixed(pico(7000000000001)), "07.000000000001");
  EXPECT_EQ(show2Fixed(pico(10250000000000)), "10.25");
  EXPECT_EQ(show2Fixed(pico(59000000000000)), "59");
  // Below ten, a zero goes in front of the whole text, sign included, so -1.5 reads "0-1.5".
  EXPECT_EQ(show2Fixed(pico(-1500000000000)), "0-1.5");
  EXPECT_EQ(show2Fixed(pico(9999999999999)), "09.999999999999");
  EXPECT_EQ(show2Fixed(pico(10000000000000)), "10");
}

TEST(Padding, TruncatingDivisionOfReals) {
  // The divisor comes first: this is 7 / 2 cut to 3. For -7 the quotient is -3, which leaves -1.
  EXPECT_EQ(quotBy(Integer(2), Integer(7)), Integer(3));
  EXPECT_EQ(quotBy(Integer(2), Integer(-7)), Integer(-3));
  EXPECT_EQ(remBy(Integer(2), Integer(-7)), Integer(-1));
  EXPECT_EQ(quotBy<Int>(Rational(1), Rational(-7, 2)), -3);
  auto [q, r] = quotRemBy(pico(1500000000000), pico(4000000000000));
  EXPECT_EQ(q, Integer(2));
  EXPECT_EQ(r, pico(1000000000000));
  EXPECT_EQ(remBy(1.5, -4.0), -1.0);
  // A zero divisor is reported as a zero denominator, since the quotient is formed as a ratio.
  try {
    quotBy(Integer(0), Integer(3));
    FAIL();
  } catch (const ArithException& e) {
    EXPECT_EQ(e.kind(), ArithError::RatioZeroDenominator);
  }
}

}  // namespace test_cal_days
