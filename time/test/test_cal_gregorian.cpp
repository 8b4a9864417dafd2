/*
 * Tests the Gregorian calendar and the ordinal, week and month-day conversions built around the
 * same day count. Fixed tables pin down known dates, clipping and rollover, and loops then check
 * that conversions and differences undo each other over ranges of days. The expected values rest
 * on a year 0 and negative years under the same leap rule, and on two families of functions: plain
 * ones that clip or run on, and Valid ones that give Nothing.
 */
#include <gtest/gtest.h>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Calendar/MonthDay.hpp"
#include "strata/Data/Time/Calendar/OrdinalDate.hpp"
#include "strata/Data/Time/Calendar/Types.hpp"
#include "strata/Text/Show.hpp"

using namespace strata;
using namespace strata::time;

namespace test_cal_gregorian {

Day mjd(Int n) { return ModifiedJulianDay(n); }

struct Known {
  Int day;
  Int y, m, d;
};

TEST(Gregorian, KnownDays) {
  // Day 0 is 1858-11-17. Year 0 is a leap year of 366 days, so it starts at -678575 - 366 =
  // -678941, and the day before belongs to year -1.
  const Known cases[] = {
      {0, 1858, 11, 17},     {40587, 1970, 1, 1},    {60310, 2024, 1, 1},
      {-678941, 0, 1, 1},    {-678942, -1, 12, 31},  {51909, 2000, 12, 31},
      {51544, 2000, 1, 1},   {-100840, 1582, 10, 15}, {-678575, 1, 1, 1},
  };
  for (const auto& c : cases) {
    auto [y, m, d] = toGregorian(mjd(c.day));
    EXPECT_EQ(y, Integer(c.y)) << c.day;
    EXPECT_EQ(m, c.m) << c.day;
    EXPECT_EQ(d, c.d) << c.day;
    EXPECT_EQ(fromGregorian(c.y, c.m, c.d), mjd(c.day));
  }
}

Day ymd(Int y, Int m, Int d) { return fromGregorian(y, m, d); }

TEST(Gregorian, ClipsMonthThenDay) {
  struct Case {
    Int y, m, d;
    Int ey, em, ed;
    bool valid;
  };
  // The month is clipped first and the day then fits that month: month 14, day 5 becomes 5
  // December, and 30 February 2024 becomes the 29th. The extreme Int rows check that clipping does
  // not overflow.
  const Case cases[] = {
      {2024, 2, 30, 2024, 2, 29, false}, {2023, 2, 29, 2023, 2, 28, false},
      {2024, 2, 29, 2024, 2, 29, true},  {2023, 14, 5, 2023, 12, 5, false},
      {2023, 0, 0, 2023, 1, 1, false},   {2023, 4, 31, 2023, 4, 30, false},
      {1900, 2, 29, 1900, 2, 28, false}, {2000, 2, 29, 2000, 2, 29, true},
      {-4, 2, 29, -4, 2, 29, true},      {-100, 2, 29, -100, 2, 28, false},
      {2023, 6, INT64_MIN, 2023, 6, 1, false}, {2023, INT64_MAX, 40, 2023, 12, 31, false},
  };
  for (const auto& c : cases) {
    Day d = fromGregorian(c.y, c.m, c.d);
    EXPECT_EQ(toGregorian(d), std::make_tuple(Integer(c.ey), c.em, c.ed)) << c.y << "-" << c.m << "-" << c.d;
    // The valid flag is true exactly where clipping changed nothing, so the checked form must give
    // the same day or Nothing.
    EXPECT_EQ(fromGregorianValid(c.y, c.m, c.d), c.valid ? Just(d) : Maybe<Day>()) << c.y << "-" << c.m;
    EXPECT_EQ(YearMonthDay(c.y, c.m, c.d), d);
  }
}

TEST(Gregorian, TextForm) {
  struct Case {
    Integer day;
    const char* text;
  };
  // Years are padded to four digits with the sign outside the width, and longer years are kept
  // whole.
  const Case cases[] = {
      {0, "1858-11-17"},       {-678941, "0000-01-01"},      {-678942, "-0001-12-31"},
      {ymd(-5, 3, 4).toModifiedJulianDay, "-0005-03-04"},
      {ymd(10000, 1, 1).toModifiedJulianDay, "10000-01-01"},
      {ymd(5, 1, 1).toModifiedJulianDay, "0005-01-01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(showGregorian(Day(c.day)), c.text);
    String s;
    showsPrec(11, Day(c.day), s);  // never parenthesised
    EXPECT_EQ(s, c.text);
  }
  EXPECT_EQ(showGregorian(fromGregorian(Integer(1) << 70, 1, 1)), "1180591620717411303424-01-01");
}

TEST(Gregorian, MonthLengths) {
  EXPECT_EQ(gregorianMonthLength(2024, 2), 29);
  EXPECT_EQ(gregorianMonthLength(1900, 2), 28);
  EXPECT_EQ(gregorianMonthLength(2000, 2), 29);
  // The month is clipped to 1 to 12 before the lookup, so 13 counts as December and has 31 days.
  EXPECT_EQ(gregorianMonthLength(2023, 13), 31);
  EXPECT_EQ(monthLength(false, 2), 28);
  EXPECT_EQ(monthLength(true, 2), 29);
  EXPECT_EQ(monthLength(false, 0), 31);
  EXPECT_EQ(monthLength(false, 14), 31);
  const Int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (Int m = 1; m <= 12; ++m) EXPECT_EQ(monthLength(false, m), lengths[m - 1]);
}

TEST(Gregorian, AddMonthsAndYears) {
  struct Case {
    Int n;
    Day from;
    Day clip, roll;
  };
  // Clip stops at the month's last day, while rollover carries the excess on. From 31 January
  // 2024, one month gives 29 February or, two days further, 2 March. The last row steps back 2000
  // years and one month, across year 0.
  const Case months[] = {
      {1, ymd(2024, 1, 31), ymd(2024, 2, 29), ymd(2024, 3, 2)},
      {1, ymd(2005, 1, 30), ymd(2005, 2, 28), ymd(2005, 3, 2)},
      {-13, ymd(2024, 1, 15), ymd(2022, 12, 15), ymd(2022, 12, 15)},
      {0, ymd(2023, 1, 31), ymd(2023, 1, 31), ymd(2023, 1, 31)},
      {-1, ymd(2023, 3, 31), ymd(2023, 2, 28), ymd(2023, 3, 3)},
      {-24001, ymd(2000, 1, 1), ymd(-1, 12, 1), ymd(-1, 12, 1)},
  };
  for (const auto& c : months) {
    EXPECT_EQ(addGregorianMonthsClip(c.n, c.from), c.clip) << showGregorian(c.from) << " " << c.n;
    EXPECT_EQ(addGregorianMonthsRollOver(c.n, c.from), c.roll) << showGregorian(c.from) << " " << c.n;
  }
  EXPECT_EQ(addGregorianYearsClip(1, ymd(2024, 2, 29)), ymd(2025, 2, 28));
  EXPECT_EQ(addGregorianYearsRollOver(1, ymd(2024, 2, 29)), ymd(2025, 3, 1));
  EXPECT_EQ(addGregorianYearsClip(2, ymd(2004, 2, 29)), ymd(2006, 2, 28));
  EXPECT_EQ(addGregorianYearsRollOver(2, ymd(2004, 2, 29)), ymd(2006, 3, 1));
  // Months are added before days: 31 January clips to 28 February, and one more day gives 1 March.
  EXPECT_EQ(addGregorianDurationClip(CalendarDiffDays(1, 1), ymd(2005, 1, 31)), ymd(2005, 3, 1));
}

TEST(Gregorian, Differences) {
  struct Case {
    Day to, from;
    Int clipM, clipD, rollM, rollD;
  };
  // In the first row clip reaches 28 February and needs one more day, while rollover reaches 3
  // March and goes back two. In the fourth, 29 days are not a full month, because day 29 comes
  // before day 31, even though clipping would land there.
  const Case cases[] = {
      {ymd(2005, 3, 1), ymd(2005, 1, 31), 1, 1, 1, -2},
      {ymd(2024, 2, 29), ymd(2024, 3, 31), -1, 0, -1, -2},
      {ymd(2023, 12, 20), ymd(2024, 1, 15), 0, -26, 0, -26},
      {ymd(2024, 2, 29), ymd(2024, 1, 31), 0, 29, 0, 29},
      {ymd(2024, 5, 5), ymd(2024, 5, 5), 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    CalendarDiffDays clip = diffGregorianDurationClip(c.to, c.from);
    CalendarDiffDays roll = diffGregorianDurationRollOver(c.to, c.from);
    EXPECT_EQ(clip, CalendarDiffDays(c.clipM, c.clipD)) << show(clip);
    EXPECT_EQ(roll, CalendarDiffDays(c.rollM, c.rollD)) << show(roll);
    // Each difference must be added back by its own kind of addition, since the two kinds disagree
    // at month ends.
    EXPECT_EQ(addGregorianDurationClip(clip, c.from), c.to);
    EXPECT_EQ(addGregorianDurationRollOver(roll, c.from), c.to);
  }
}

TEST(Gregorian, DifferencesAddBackOverManyPairs) {
  // Steps of 7 and 11 days vary the pairing of month ends in both directions, over more than a
  // year each side of 31 January 2024.
  for (Int a = -400; a <= 400; a += 7) {
    for (Int b = -400; b <= 400; b += 11) {
      Day d1 = addDays(a, ymd(2024, 1, 31)), d2 = addDays(b, ymd(2024, 1, 31));
      ASSERT_EQ(addGregorianDurationClip(diffGregorianDurationClip(d2, d1), d1), d2);
      ASSERT_EQ(addGregorianDurationRollOver(diffGregorianDurationRollOver(d2, d1), d1), d2);
    }
  }
}

TEST(Gregorian, ErasAndMonthNames) {
  // Year 0 is 1 before the common era, so year y is 1 - y there: -1 gives 2.
  EXPECT_EQ(matchBeforeCommonEra(0), Just(Integer(1)));
  EXPECT_EQ(matchBeforeCommonEra(-1), Just(Integer(2)));
  EXPECT_EQ(matchBeforeCommonEra(1), Nothing);
  EXPECT_EQ(matchCommonEra(0), Nothing);
  EXPECT_EQ(matchCommonEra(2024), Just(Integer(2024)));
  EXPECT_EQ(BeforeCommonEra(1), Integer(0));
  EXPECT_EQ(BeforeCommonEra(2), Integer(-1));
  EXPECT_EQ(CommonEra(5), Integer(5));
  // The inequality of the two flags means that exactly one era matches each year.
  for (Int y = -3; y <= 3; ++y) EXPECT_NE(isJust(matchCommonEra(y)), isJust(matchBeforeCommonEra(y)));
  EXPECT_EQ(January, 1);
  EXPECT_EQ(December, 12);
  EXPECT_TRUE(matchFebruary(2));
  // Month matching compares exactly and does not clip, so 14 is no month at all here.
  EXPECT_FALSE(matchFebruary(14));
  EXPECT_FALSE(matchJanuary(0));
  EXPECT_FALSE(matchDecember(13));
}

TEST(Gregorian, YearAsAPeriod) {
  EXPECT_EQ(periodLength(Integer(2000)), 366);
  EXPECT_EQ(periodLength(Integer(1900)), 365);
  EXPECT_EQ(dayPeriod<Integer>(mjd(0)), Integer(1858));
  EXPECT_EQ(periodFirstDay(Integer(2024)), ymd(2024, 1, 1));
  EXPECT_EQ(periodLastDay(Integer(2024)), ymd(2024, 12, 31));
  // 29 February is day 31 + 29 = 60, counted from 1.
  EXPECT_EQ(periodFromDay<Integer>(ymd(2024, 2, 29)), std::make_pair(Integer(2024), Int(60)));
  // The unchecked form runs past the year's end: day 400 of 2023 is 35 days into 2024, 4 February.
  EXPECT_EQ(periodToDay(Integer(2023), 400), addDays(399, ymd(2023, 1, 1)));  // untested
  EXPECT_EQ(periodToDayValid(Integer(2023), 366), Nothing);
}

// -- ordinal dates, week-of-year numbers, months and days of the year ---------------

TEST(OrdinalDate, Conversions) {
  EXPECT_TRUE(isLeapYear(2000));
  EXPECT_TRUE(isLeapYear(2024));
  EXPECT_TRUE(isLeapYear(0));
  EXPECT_TRUE(isLeapYear(-4));
  EXPECT_FALSE(isLeapYear(1900));
  EXPECT_FALSE(isLeapYear(2023));
  EXPECT_FALSE(isLeapYear(-100));
  // 2^80 is divisible by 4 but not by 25, so it is no century year and the leap rule holds beyond
  // 64 bits.
  EXPECT_TRUE(isLeapYear(Integer(1) << 80));
  // 17 November is day 304 + 17 = 321 in a common year.
  EXPECT_EQ(toOrdinalDate(mjd(0)), std::make_pair(Integer(1858), Int(321)));
  EXPECT_EQ(toOrdinalDate(mjd(-678575)), std::make_pair(Integer(1), Int(1)));
  EXPECT_EQ(toOrdinalDate(mjd(-678576)), std::make_pair(Integer(0), Int(366)));
  EXPECT_EQ(toOrdinalDate(mjd(51909)), std::make_pair(Integer(2000), Int(366)));
  EXPECT_EQ(toOrdinalDate(mjd(51910)), std::make_pair(Integer(2001), Int(1)));
  EXPECT_EQ(fromOrdinalDate(0, 366), mjd(-678576));
  EXPECT_EQ(fromOrdinalDate(-1, 1), mjd(-679306));
  // Day 366 is clipped to 365 in a common year, where the Valid form below gives Nothing.
  EXPECT_EQ(fromOrdinalDate(2023, 366), ymd(2023, 12, 31));
  EXPECT_EQ(fromOrdinalDateValid(2023, 366), Nothing);
  EXPECT_EQ(fromOrdinalDateValid(2024, 366), Just(ymd(2024, 12, 31)));
  EXPECT_EQ(fromOrdinalDateValid(2024, 0), Nothing);
  EXPECT_EQ(fromOrdinalDate(2024, 0), ymd(2024, 1, 1));
  EXPECT_EQ(fromOrdinalDate(2024, -5), ymd(2024, 1, 1));
  EXPECT_EQ(YearDay(2024, 60), ymd(2024, 2, 29));
  EXPECT_EQ(matchYearDay(ymd(2024, 2, 29)), std::make_pair(Integer(2024), Int(60)));
}

TEST(OrdinalDate, Text) {
  EXPECT_EQ(showOrdinalDate(ymd(2024, 2, 29)), "2024-060");
  EXPECT_EQ(showOrdinalDate(fromOrdinalDate(5, 1)), "0005-001");
  EXPECT_EQ(showOrdinalDate(fromOrdinalDate(-5, 1)), "-0005-001");
  EXPECT_EQ(showOrdinalDate(fromOrdinalDate(12345, 1)), "12345-001");
}

TEST(OrdinalDate, WeeksOfTheYear) {
  EXPECT_EQ(mondayStartWeek(ymd(2024, 1, 1)), std::make_pair(Int(1), Int(1)));
  // 1 January 2023 is a Sunday. It comes before the first Monday, so it is day 7 of week 0, but in
  // the Sunday count it opens week 1 as day 0.
  EXPECT_EQ(mondayStartWeek(ymd(2023, 1, 1)), std::make_pair(Int(0), Int(7)));
  EXPECT_EQ(sundayStartWeek(ymd(2023, 1, 1)), std::make_pair(Int(1), Int(0)));
  // Day 0 is a Wednesday, which is 3 in both numberings. They differ on Sunday, which is 7 in one
  // and 0 in the other.
  EXPECT_EQ(mondayStartWeek(mjd(0)).second, 3);
  EXPECT_EQ(sundayStartWeek(mjd(0)).second, 3);
  EXPECT_EQ(fromMondayStartWeek(2023, 0, 7), ymd(2023, 1, 1));
  // The unchecked form may leave the year: the day before Sunday 1 January falls in 2022, and the
  // Valid form refuses it.
  EXPECT_EQ(fromMondayStartWeek(2023, 0, 6), ymd(2022, 12, 31));
  EXPECT_EQ(fromMondayStartWeekValid(2023, 0, 6), Nothing);
  EXPECT_EQ(fromMondayStartWeekValid(2023, 0, 7), Just(ymd(2023, 1, 1)));
  EXPECT_EQ(fromSundayStartWeekValid(2023, 1, 0), Just(ymd(2023, 1, 1)));
  for (Int u : {0, 8}) EXPECT_EQ(fromMondayStartWeekValid(2023, 2, u), Nothing);
  for (Int u : {-1, 7}) EXPECT_EQ(fromSundayStartWeekValid(2023, 2, u), Nothing);
  // The first Monday of 2023 is 2 January, and 52 weeks later is already the next year.
  EXPECT_EQ(fromMondayStartWeekValid(2023, 53, 1), Nothing);  // 2024-01-01
  // Every day of two years converts back through both week numberings.
  for (Day d = ymd(2023, 1, 1); d <= ymd(2024, 12, 31); d = addDays(1, d)) {
    // Week numbers restart with the calendar year, so the year has to come from the day itself.
    Integer y = toOrdinalDate(d).first;
    auto [mw, md] = mondayStartWeek(d);
    auto [sw, sd] = sundayStartWeek(d);
    ASSERT_EQ(fromMondayStartWeekValid(y, mw, md), Just(d));
    ASSERT_EQ(fromSundayStartWeekValid(y, sw, sd), Just(d));
  }
}

TEST(MonthDay, DayOfTheYear) {
  struct Case {
    bool leap;
    Int m, d, n;
  };
  // Month and day are clipped as in fromGregorian: month 13, day 40 becomes 31 December, day 365,
  // and 30 February in a leap year becomes day 60.
  const Case cases[] = {{false, 3, 1, 60}, {true, 3, 1, 61}, {false, 12, 31, 365}, {true, 12, 31, 366},
                        {false, 0, 0, 1},  {false, 13, 40, 365}, {true, 2, 30, 60}};
  for (const auto& c : cases) EXPECT_EQ(monthAndDayToDayOfYear(c.leap, c.m, c.d), c.n) << c.m << " " << c.d;
  EXPECT_EQ(monthAndDayToDayOfYearValid(false, 2, 29), Nothing);
  EXPECT_EQ(monthAndDayToDayOfYearValid(true, 2, 29), Just(Int(60)));
  EXPECT_EQ(monthAndDayToDayOfYearValid(false, 13, 1), Nothing);
  EXPECT_EQ(monthAndDayToDayOfYearValid(false, 1, 0), Nothing);
  EXPECT_EQ(dayOfYearToMonthAndDay(true, 60), std::make_pair(Int(2), Int(29)));
  EXPECT_EQ(dayOfYearToMonthAndDay(false, 60), std::make_pair(Int(3), Int(1)));
  // Out-of-range day numbers are clipped to the year's first or last day.
  EXPECT_EQ(dayOfYearToMonthAndDay(false, 0), std::make_pair(Int(1), Int(1)));
  EXPECT_EQ(dayOfYearToMonthAndDay(false, 400), std::make_pair(Int(12), Int(31)));
  // Covers both year lengths in full, so a wrong month boundary in either conversion shows up as a
  // failed round trip.
  for (bool leap : {false, true})
    for (Int n = 1; n <= (leap ? 366 : 365); ++n) {
      auto [m, d] = dayOfYearToMonthAndDay(leap, n);
      ASSERT_EQ(monthAndDayToDayOfYearValid(leap, m, d), Just(n));
    }
}

}  // namespace test_cal_gregorian
