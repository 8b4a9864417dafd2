/*
 * Checks Julian calendar conversion, text and month arithmetic, then the Easter computations,
 * against fixed dates. Three helpers build days from a raw day count, a Julian date or a Gregorian
 * date, so an expected value can be reached by a different route from the one under test. Tables
 * pair inputs with both the clipping and the roll-over result, and loops then check properties
 * over wider ranges of days and years. The tests share no mutable state and can run in any order.
 */
#include <gtest/gtest.h>

#include "strata/Data/Time/Calendar/Easter.hpp"
#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Calendar/Julian.hpp"
#include "strata/Data/Time/Calendar/JulianYearDay.hpp"
#include "strata/Data/Time/Calendar/Week.hpp"

using namespace strata;
using namespace strata::time;

namespace test_cal_julian {

Day mjd(Int n) { return ModifiedJulianDay(n); }
Day jul(Int y, Int m, Int d) { return fromJulian(y, m, d); }
Day ymd(Int y, Int m, Int d) { return fromGregorian(y, m, d); }

TEST(Julian, LeapYearsAndOrdinalDates) {
  // Each fourth year is leap with no century exception, so 1900 and 2100 count. Years 0 and -4
  // continue the pattern below year 1.
  for (Int y : {1900, 2100, 2024, 0, -4}) EXPECT_TRUE(isJulianLeapYear(y)) << y;
  for (Int y : {2023, -1, -3}) EXPECT_FALSE(isJulianLeapYear(y)) << y;
  // Day 0 is 5 November 1858: 304 days up to the end of October in a common year, plus 5, gives
  // 309.
  EXPECT_EQ(toJulianYearAndDay(mjd(0)), std::make_pair(Integer(1858), Int(309)));
  EXPECT_EQ(toJulianYearAndDay(mjd(-678577)), std::make_pair(Integer(1), Int(1)));
  // One day before 1 January of year 1 lies in year 0, a leap year, hence day 366.
  EXPECT_EQ(toJulianYearAndDay(mjd(-678578)), std::make_pair(Integer(0), Int(366)));
  EXPECT_EQ(fromJulianYearAndDay(1858, 309), mjd(0));
  EXPECT_EQ(fromJulianYearAndDay(1, 1), mjd(-678577));
  // The plain constructor clips the day of the year: 0 and -5 become 1, and 366 becomes 365 in a
  // common year. The Valid form further down returns Nothing for such input.
  EXPECT_EQ(fromJulianYearAndDay(2023, 0), fromJulianYearAndDay(2023, 1));
  EXPECT_EQ(fromJulianYearAndDay(2023, -5), jul(2023, 1, 1));
  EXPECT_EQ(fromJulianYearAndDay(2023, 366), fromJulianYearAndDay(2023, 365));
  EXPECT_EQ(toJulianYearAndDay(fromJulianYearAndDay(2024, 366)), std::make_pair(Integer(2024), Int(366)));
  EXPECT_EQ(fromJulianYearAndDayValid(2023, 0), Nothing);
  EXPECT_EQ(fromJulianYearAndDayValid(2023, 366), Nothing);
  EXPECT_TRUE(isJust(fromJulianYearAndDayValid(2024, 366)));
  EXPECT_EQ(jul(0, 12, 31), mjd(-678578));
}

TEST(Julian, Dates) {
  EXPECT_EQ(toJulian(mjd(0)), std::make_tuple(Integer(1858), Int(11), Int(5)));
  // Day 51544 is 1 January 2000 in the Gregorian calendar, and the Julian date runs 13 days behind
  // it.
  EXPECT_EQ(toJulian(mjd(51544)), std::make_tuple(Integer(1999), Int(12), Int(19)));
  EXPECT_EQ(jul(1582, 10, 5), mjd(-100840));
  EXPECT_EQ(jul(1582, 10, 5), ymd(1582, 10, 15));
  // An out-of-range month is clipped to 1..12 and the day to that month's length, so 30 February
  // 2023 becomes the 28th and 0/0 becomes 1 January.
  EXPECT_EQ(toJulian(jul(2023, 2, 30)), std::make_tuple(Integer(2023), Int(2), Int(28)));
  EXPECT_EQ(jul(2023, 13, 1), jul(2023, 12, 1));
  EXPECT_EQ(jul(2023, 0, 0), jul(2023, 1, 1));
  EXPECT_TRUE(isJust(fromJulianValid(1900, 2, 29)));
  EXPECT_EQ(fromJulianValid(2023, 2, 29), Nothing);
  EXPECT_EQ(fromJulianValid(2023, 13, 1), Nothing);
  EXPECT_EQ(julianMonthLength(1900, 2), 29);
  EXPECT_EQ(julianMonthLength(2023, 13), 31);
  EXPECT_EQ(julianMonthLength(2023, 0), 31);
  EXPECT_EQ(JulianYearMonthDay(1858, 11, 5), mjd(0));
  EXPECT_EQ(matchJulianYearMonthDay(mjd(0)), toJulian(mjd(0)));
}

TEST(Julian, Text) {
  EXPECT_EQ(showJulian(mjd(0)), "1858-11-05");
  EXPECT_EQ(showJulianYearAndDay(mjd(0)), "1858-309");
  EXPECT_EQ(showJulianYearAndDay(fromJulianYearAndDay(5, 1)), "0005-001");
  // The sign stands outside the zero padding, so year -5 keeps four digits.
  EXPECT_EQ(showJulianYearAndDay(fromJulianYearAndDay(-5, 1)), "-0005-001");
  EXPECT_EQ(showJulian(jul(-5, 3, 4)), "-0005-03-04");
}

TEST(Julian, MonthArithmetic) {
  struct Case {
    Int n;
    // Clip stops at the target month's last day, while roll carries the excess into the next
    // month. One month after 31 January 2023 is "31 February": clip gives the 28th, roll gives 3
    // March.
    Day from, clip, roll;
  };
  const Case cases[] = {
      {1, jul(2023, 1, 31), jul(2023, 2, 28), jul(2023, 3, 3)},
      {1, jul(2024, 1, 31), jul(2024, 2, 29), jul(2024, 3, 2)},
      {-1, jul(2023, 3, 31), jul(2023, 2, 28), jul(2023, 3, 3)},
      {-13, jul(2023, 1, 15), jul(2021, 12, 15), jul(2021, 12, 15)},
      {0, jul(2023, 1, 31), jul(2023, 1, 31), jul(2023, 1, 31)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(addJulianMonthsClip(c.n, c.from), c.clip) << showJulian(c.from) << " " << c.n;
    EXPECT_EQ(addJulianMonthsRollOver(c.n, c.from), c.roll) << showJulian(c.from) << " " << c.n;
  }
  EXPECT_EQ(addJulianYearsClip(1, jul(2024, 2, 29)), jul(2025, 2, 28));
  EXPECT_EQ(addJulianYearsRollOver(1, jul(2024, 2, 29)), jul(2025, 3, 1));
  // Rolling 31 January forward a month gives 3 March, and the -2 days bring it back to 1 March.
  EXPECT_EQ(addJulianDurationRollOver(CalendarDiffDays(1, -2), jul(2023, 1, 31)), jul(2023, 3, 1));
}

TEST(Julian, Differences) {
  struct Case {
    Day to, from;
    // Expected whole months and leftover days for each rule. From 31 January to 1 March 2023, clip
    // passes through 28 February and needs 1 more day; roll lands on 3 March and needs -2, so the
    // two parts can differ in sign.
    Int clipM, clipD, rollM, rollD;
  };
  const Case cases[] = {
      {jul(2023, 3, 1), jul(2023, 1, 31), 1, 1, 1, -2},
      {jul(2023, 1, 31), jul(2023, 3, 1), -1, -1, -1, -1},
      {jul(2023, 2, 28), jul(2023, 3, 31), -1, 0, -1, -3},
      {jul(2023, 2, 28), jul(2023, 1, 31), 0, 28, 0, 28},
      {jul(2024, 2, 29), jul(2023, 2, 28), 12, 1, 12, 1},
      {jul(2023, 6, 6), jul(2023, 6, 6), 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    CalendarDiffDays clip = diffJulianDurationClip(c.to, c.from);
    CalendarDiffDays roll = diffJulianDurationRollOver(c.to, c.from);
    EXPECT_EQ(clip, CalendarDiffDays(c.clipM, c.clipD)) << show(clip);
    EXPECT_EQ(roll, CalendarDiffDays(c.rollM, c.rollD)) << show(roll);
  }
  EXPECT_EQ(show(diffJulianDurationClip(mjd(9), mjd(9))), "P0M0D");
  // Adding a difference back to its start must give the end day again, under both rules and in
  // both directions. The days lie within 300 of 31 January 2024, so the pairs cross the leap
  // February and months of unequal length.
  for (Int a = -300; a <= 300; a += 13)
    for (Int b = -300; b <= 300; b += 17) {
      Day d1 = addDays(a, jul(2024, 1, 31)), d2 = addDays(b, jul(2024, 1, 31));
      ASSERT_EQ(addJulianDurationClip(diffJulianDurationClip(d2, d1), d1), d2);
      ASSERT_EQ(addJulianDurationRollOver(diffJulianDurationRollOver(d2, d1), d1), d2);
    }
}

// -- Easter -------------------------------------------------------------------------

TEST(Easter, GregorianComputus) {
  struct Case {
    Int year;
    Day easter;
  };
  // The table includes both extremes, 22 March (1818, 2285) and 25 April (1886, 1943, 2038), which
  // are the bounds of the loop below.
  const Case cases[] = {
      {2024, ymd(2024, 3, 31)}, {2025, ymd(2025, 4, 20)}, {2019, ymd(2019, 4, 21)},
      {2000, ymd(2000, 4, 23)}, {1818, ymd(1818, 3, 22)}, {2285, ymd(2285, 3, 22)},
      {1886, ymd(1886, 4, 25)}, {1943, ymd(1943, 4, 25)}, {2038, ymd(2038, 4, 25)},
      {1954, ymd(1954, 4, 18)},
  };
  for (const auto& c : cases) EXPECT_EQ(gregorianEaster(c.year), c.easter) << c.year;
  EXPECT_EQ(gregorianPaschalMoon(2024), ymd(2024, 3, 25));
  // This full moon is itself a Sunday, so Easter falls a full week later, on the 25th. In 1954 the
  // moon is on Saturday the 17th and Easter is the very next day.
  EXPECT_EQ(gregorianPaschalMoon(1943), ymd(1943, 4, 18));
  EXPECT_EQ(gregorianPaschalMoon(1954), ymd(1954, 4, 17));
  EXPECT_EQ(gregorianPaschalMoon(1886), ymd(1886, 4, 18));
  for (Int y = -1000; y <= 3000; ++y) {
    Day e = gregorianEaster(y);
    ASSERT_EQ(dayOfWeek(e), Sunday) << y;
    ASSERT_GE(e, fromGregorian(y, 3, 22)) << y;
    ASSERT_LE(e, fromGregorian(y, 4, 25)) << y;
  }
}

TEST(Easter, OrthodoxComputus) {
  EXPECT_EQ(orthodoxEaster(2024), ymd(2024, 5, 5));
  // The Orthodox moon of 2024 also falls on a Sunday, which moves Easter from 28 April to 5 May.
  EXPECT_EQ(orthodoxPaschalMoon(2024), ymd(2024, 4, 28));
  EXPECT_EQ(orthodoxEaster(2025), ymd(2025, 4, 20));
  EXPECT_EQ(orthodoxEaster(2019), ymd(2019, 4, 28));
  EXPECT_EQ(orthodoxEaster(2000), ymd(2000, 4, 30));
  EXPECT_EQ(dayOfWeek(orthodoxEaster(-50)), Sunday);
}

TEST(Easter, SundayAfter) {
  Day saturday = ymd(2024, 3, 30);
  EXPECT_EQ(sundayAfter(saturday), addDays(1, saturday));
  // The search is strict: starting from a Sunday it gives the following one, never the same day.
  EXPECT_EQ(sundayAfter(addDays(1, saturday)), addDays(8, saturday));
}

}  // namespace test_cal_julian
