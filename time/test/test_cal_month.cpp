/*
 * Checks months, quarters and calendar differences: building and matching, arithmetic, use as
 * periods of days, enumeration, indexing, showing and reading. Months and quarters are single
 * running counts from year 0, so many expectations are plain integers, such as 24240 for January
 * 2020 or 8080 for its first quarter. Negative counts recur throughout because year and part must
 * come from floor division, not truncation. Other cases fix where out-of-range input is clipped,
 * carried over, wrapped, rejected or answered with ErrorCall. Show and read are finally tied
 * together by round trips.
 */
#include <gtest/gtest.h>

#include <vector>

#include "strata/Data/Time/Calendar/CalendarDiffDays.hpp"
#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Calendar/Month.hpp"
#include "strata/Data/Time/Calendar/Quarter.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

using namespace strata;
using namespace strata::time;

namespace test_cal_month {

Day ymd(Int y, Int m, Int d) { return fromGregorian(y, m, d); }

// Copies at most n elements, which lets the tests look at lists that never end, such as the cyclic
// quarter enumerations.
template <class T>
std::vector<T> firstN(const List<T>& xs, std::size_t n) {
  std::vector<T> out;
  for (const T& x : xs) {
    // Testing before the push keeps n = 0 correct and ends the loop on an endless list.
    if (out.size() == n) break;
    out.push_back(x);
  }
  return out;
}

TEST(Month, YearMonthPattern) {
  // The count is 12 * year + month - 1, with the month clipped to 1..12 first: 2020 * 12 + 11 =
  // 24251 for month 13, and 24240 for months 0 and -5.
  EXPECT_EQ(YearMonth(2020, 13), MkMonth(24251));
  EXPECT_EQ(YearMonth(2020, 0), MkMonth(24240));
  EXPECT_EQ(YearMonth(2020, -5), MkMonth(24240));
  EXPECT_EQ(fromYearMonthValid(2020, 13), Nothing);
  EXPECT_EQ(fromYearMonthValid(2020, 0), Nothing);
  EXPECT_EQ(fromYearMonthValid(2020, 12), Just(MkMonth(24251)));
  struct Case {
    Int count, y, k;
  };
  // Negative counts round down to the year: -13 is -2 * 12 + 11, so it is month 12 of year -2.
  for (const Case& c : {Case{11, 0, 12}, Case{12, 1, 1}, Case{-1, -1, 12}, Case{-13, -2, 12}, Case{24240, 2020, 1}})
    EXPECT_EQ(matchYearMonth(MkMonth(c.count)), std::make_pair(Integer(c.y), c.k)) << c.count;
  EXPECT_EQ(matchMkMonth(MkMonth(7)), Integer(7));
}

TEST(Month, Arithmetic) {
  EXPECT_EQ(addMonths(1, YearMonth(2020, 12)), MkMonth(24252));
  EXPECT_EQ(addMonths(-13, YearMonth(2021, 1)), YearMonth(2019, 12));
  EXPECT_EQ(diffMonths(YearMonth(2021, 3), YearMonth(2020, 1)), Integer(14));
  EXPECT_EQ(diffMonths(YearMonth(2020, 1), YearMonth(2021, 3)), Integer(-14));
  EXPECT_LT(YearMonth(-1, 12), YearMonth(0, 1));
}

TEST(Month, AsAPeriod) {
  struct Case {
    Month m;
    Day first, last;
    Int length;
  };
  const Case cases[] = {
      {YearMonth(2024, 2), ymd(2024, 2, 1), ymd(2024, 2, 29), 29},
      {YearMonth(2023, 2), ymd(2023, 2, 1), ymd(2023, 2, 28), 28},
      {YearMonth(1900, 2), ymd(1900, 2, 1), ymd(1900, 2, 28), 28},
      {YearMonth(2000, 2), ymd(2000, 2, 1), ymd(2000, 2, 29), 29},
      {YearMonth(2023, 4), ymd(2023, 4, 1), ymd(2023, 4, 30), 30},
      {MkMonth(-1), ymd(-1, 12, 1), ymd(-1, 12, 31), 31},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(periodFirstDay(c.m), c.first) << show(c.m);
    EXPECT_EQ(periodLastDay(c.m), c.last) << show(c.m);
    EXPECT_EQ(periodLength(c.m), c.length) << show(c.m);
    // The limit of 40 exceeds the longest month, so a list that ran past the month's end would
    // show up as a wrong size.
    EXPECT_EQ(firstN(periodAllDays(c.m), 40).size(), static_cast<std::size_t>(c.length));
  }
  EXPECT_EQ(dayPeriod<Month>(ymd(2024, 2, 29)), YearMonth(2024, 2));
}

TEST(Month, MonthDayPattern) {
  EXPECT_EQ(matchMonthDay(ymd(2024, 2, 29)), std::make_pair(YearMonth(2024, 2), Int(29)));
  EXPECT_EQ(matchMonthDay(ymd(2024, 3, 1)), std::make_pair(YearMonth(2024, 3), Int(1)));
  // Unlike YearMonth, this does not clip: the day counts on from the first of the month. Day 30 of
  // a 29-day February is 1 March, day 0 is the last day of the month before, and day -30 of
  // January is 31 days before the 1st, 1 December.
  EXPECT_EQ(MonthDay(YearMonth(2024, 2), 30), ymd(2024, 3, 1));
  EXPECT_EQ(MonthDay(YearMonth(2024, 3), 0), ymd(2024, 2, 29));
  EXPECT_EQ(MonthDay(YearMonth(2024, 1), -30), ymd(2023, 12, 1));
  EXPECT_EQ(MonthDay(YearMonth(2024, 1), 400), addDays(399, ymd(2024, 1, 1)));
  EXPECT_EQ(fromMonthDayValid(YearMonth(2023, 2), 29), Nothing);
  EXPECT_EQ(fromMonthDayValid(YearMonth(2024, 2), 29), Just(ymd(2024, 2, 29)));
  EXPECT_EQ(fromMonthDayValid(YearMonth(2024, 2), 0), Nothing);
  // The offset from the first day is d - 1, which does not fit in 64 bits for INT64_MIN. Both
  // forms must raise an error here, even the Valid one, which otherwise answers Nothing.
  EXPECT_THROW(MonthDay(YearMonth(2024, 2), INT64_MIN), ErrorCall);
  EXPECT_THROW(fromMonthDayValid(YearMonth(2024, 2), INT64_MIN), ErrorCall);
}

TEST(Month, TextEnumerationAndIndex) {
  EXPECT_EQ(show(MkMonth(24240)), "2020-01");
  EXPECT_EQ(show(MkMonth(0)), "0000-01");
  EXPECT_EQ(show(MkMonth(-1)), "-0001-12");
  EXPECT_EQ(show(YearMonth(12345, 7)), "12345-07");
  String s;
  // Even at precedence 11 the text gets no brackets, although it begins with a minus sign.
  showsPrec(11, MkMonth(-1), s);
  EXPECT_EQ(s, "-0001-12");
  using E = Enum<Month>;
  // The step is the distance between the first two months. The next value, 2020-07, would pass the
  // limit, so the list ends at 2020-05.
  EXPECT_EQ(firstN(E::enumFromThenTo(YearMonth(2020, 1), YearMonth(2020, 3), YearMonth(2020, 6)), 9),
            (std::vector<Month>{YearMonth(2020, 1), YearMonth(2020, 3), YearMonth(2020, 5)}));
  try {
    Ix<Month>::index({YearMonth(2020, 1), YearMonth(2020, 12)}, YearMonth(2021, 1));
    FAIL();
  } catch (const ErrorCall& e) {
    // The error shows the raw counts and the Integer index name, not month text: 2021-01 is 24252.
    EXPECT_EQ(String(e.what()), "Ix{Integer}.index: Index (24252) out of range ((24240,24251))");
  }
  // Reversed bounds are an error for the unsafe size but an empty range, size 0, for the ordinary
  // one.
  EXPECT_THROW(Ix<Month>::unsafeRangeSize({MkMonth(5), MkMonth(4)}), ErrorCall);
  EXPECT_EQ(Ix<Month>::rangeSize({MkMonth(5), MkMonth(4)}), 0);
}

// -- quarters ------------------------------------------------------------------------

TEST(QuarterOfYear, EnumerationWraps) {
  using E = Enum<QuarterOfYear>;
  using Qs = std::vector<QuarterOfYear>;
  struct Case {
    Int n;
    QuarterOfYear q;
  };
  // Numbers wrap modulo 4, with 0 and 4 both giving Q4. INT64_MIN is a multiple of 4, so it gives
  // Q4 as well; INT64_MAX leaves 3 and gives Q3.
  for (const Case& c : {Case{0, Q4}, Case{4, Q4}, Case{5, Q1}, Case{-1, Q3}, Case{INT64_MIN, Q4}, Case{INT64_MAX, Q3}})
    EXPECT_EQ(E::toEnum(c.n), c.q) << c.n;
  EXPECT_EQ(E::fromEnum(Q1), 1);
  EXPECT_EQ(E::succ(Q4), Q1);
  EXPECT_EQ(E::pred(Q1), Q4);
  // A bounded enumeration does not wrap, so Q3 to Q1 is empty, whereas the open-ended one below
  // runs on from Q4 to Q1.
  EXPECT_TRUE(E::enumFromTo(Q3, Q1).null());
  EXPECT_EQ(firstN(E::enumFromTo(Q2, Q4), 9), (Qs{Q2, Q3, Q4}));
  EXPECT_EQ(firstN(E::enumFrom(Q3), 6), (Qs{Q3, Q4, Q1, Q2, Q3, Q4}));
  EXPECT_EQ(firstN(E::enumFromThenTo(Q1, Q3, Q4), 9), (Qs{Q1, Q3}));
  EXPECT_EQ(firstN(E::enumFromThenTo(Q4, Q3, Q1), 9), (Qs{Q4, Q3, Q2, Q1}));
  // The step of -1 also wraps, going from Q1 back to Q4.
  EXPECT_EQ(firstN(E::enumFromThen(Q2, Q1), 5), (Qs{Q2, Q1, Q4, Q3, Q2}));
  EXPECT_EQ(minBound<QuarterOfYear>(), Q1);
  EXPECT_EQ(maxBound<QuarterOfYear>(), Q4);
}

TEST(QuarterOfYear, IndexByPosition) {
  using X = Ix<QuarterOfYear>;
  EXPECT_THROW(X::index({Q2, Q3}, Q4), ErrorCall);
  // The unsafe index skips the range check and returns the bare distance from the lower bound,
  // here 2 for a quarter outside the range.
  EXPECT_EQ(X::unsafeIndex({Q2, Q3}, Q4), 2);
  EXPECT_EQ(X::rangeSize({Q3, Q2}), 0);
  // Computed as last - first + 1 on positions 0..3: 0 - 3 + 1 = -2. Months throw for reversed
  // bounds instead.
  EXPECT_EQ(X::unsafeRangeSize({Q4, Q1}), -2);
  EXPECT_EQ(X::index({Q1, Q4}, Q4), 3);
}

TEST(Quarter, PatternsAndArithmetic) {
  // The count is 4 * year plus the quarter's position from 0, so 2020 gives 8080 to 8083. Going
  // back, -5 is -2 * 4 + 3, the Q4 of year -2.
  EXPECT_EQ(YearQuarter(2020, Q1), MkQuarter(8080));
  EXPECT_EQ(YearQuarter(2020, Q4), MkQuarter(8083));
  EXPECT_EQ(matchYearQuarter(MkQuarter(8084)), std::make_pair(Integer(2021), Q1));
  EXPECT_EQ(matchYearQuarter(MkQuarter(-1)), std::make_pair(Integer(-1), Q4));
  EXPECT_EQ(matchYearQuarter(MkQuarter(-5)), std::make_pair(Integer(-2), Q4));
  // Months 3/4 and 9/10 sit on either side of a quarter boundary; 0 and 13 are clipped to January
  // and December.
  const std::pair<Int, QuarterOfYear> months[] = {{0, Q1}, {3, Q1}, {4, Q2}, {9, Q3}, {10, Q4}, {12, Q4}, {13, Q4}};
  for (const auto& [m, q] : months) EXPECT_EQ(monthOfYearQuarter(m), q) << m;
  EXPECT_EQ(monthQuarter(YearMonth(2020, 3)), MkQuarter(8080));
  EXPECT_EQ(monthQuarter(YearMonth(2020, 4)), YearQuarter(2020, Q2));
  // December of year -1 must stay in quarter -1. Dividing -1 by 3 with truncation would give
  // quarter 0 instead.
  EXPECT_EQ(monthQuarter(MkMonth(-1)), MkQuarter(-1));
  EXPECT_EQ(dayQuarter(ymd(2024, 3, 31)), YearQuarter(2024, Q1));
  EXPECT_EQ(dayQuarter(ymd(2024, 4, 1)), YearQuarter(2024, Q2));
  EXPECT_EQ(addQuarters(1, YearQuarter(2020, Q4)), YearQuarter(2021, Q1));
  EXPECT_EQ(diffQuarters(YearQuarter(2021, Q1), YearQuarter(2020, Q2)), Integer(3));
}

TEST(Quarter, AsAPeriod) {
  const Int lengths2024[] = {91, 91, 92, 92}, lengths2023[] = {90, 91, 92, 92};
  // Here k is the enumerator's own value, which starts at 0 for Q1, while fromEnum(Q1) is 1. The
  // leap day makes only the first quarter differ between the two years.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(periodLength(YearQuarter(2024, static_cast<QuarterOfYear>(k))), lengths2024[k]);
    EXPECT_EQ(periodLength(YearQuarter(2023, static_cast<QuarterOfYear>(k))), lengths2023[k]);
  }
  EXPECT_EQ(periodFirstDay(YearQuarter(2024, Q1)), ymd(2024, 1, 1));
  EXPECT_EQ(periodLastDay(YearQuarter(2024, Q1)), ymd(2024, 3, 31));
  // Days carry over as they do for MonthDay: this quarter has 91 days, so day 92 is 1 April and
  // day 0 is 31 December.
  EXPECT_EQ(QuarterDay(YearQuarter(2024, Q1), 92), ymd(2024, 4, 1));
  EXPECT_EQ(QuarterDay(YearQuarter(2024, Q1), 0), ymd(2023, 12, 31));
  EXPECT_EQ(matchQuarterDay(ymd(2024, 4, 1)), std::make_pair(YearQuarter(2024, Q2), Int(1)));
  EXPECT_EQ(matchQuarterDay(ymd(2024, 12, 31)), std::make_pair(YearQuarter(2024, Q4), Int(92)));
  EXPECT_THROW(QuarterDay(YearQuarter(2024, Q1), INT64_MIN), ErrorCall);
}

TEST(Quarter, Text) {
  EXPECT_EQ(show(MkQuarter(8080)), "2020-Q1");
  EXPECT_EQ(show(MkQuarter(8083)), "2020-Q4");
  EXPECT_EQ(show(MkQuarter(0)), "0000-Q1");
  EXPECT_EQ(show(MkQuarter(-1)), "-0001-Q4");
  EXPECT_EQ(show(YearQuarter(12345, Q2)), "12345-Q2");
  EXPECT_EQ(show(Q3), "Q3");
  try {
    Ix<Quarter>::index({MkQuarter(1), MkQuarter(2)}, MkQuarter(3));
    FAIL();
  } catch (const ErrorCall& e) {
    EXPECT_EQ(String(e.what()), "Ix{Integer}.index: Index (3) out of range ((1,2))");
  }
}

// -- calendar differences ------------------------------------------------------------

TEST(CalendarDiffDays, CombineScaleShow) {
  using C = CalendarDiffDays;
  EXPECT_EQ(show(calendarMonth), "P1M0D");
  EXPECT_EQ(show(calendarWeek), "P0M7D");
  EXPECT_EQ(show(calendarYear), "P12M0D");
  // Months and days are shown with their own signs and are not normalised, so 12 months stay P12M
  // rather than becoming a year.
  EXPECT_EQ(show(C(1, -2)), "P1M-2D");
  EXPECT_EQ(show(C(-14, 0)), "P-14M0D");
  EXPECT_EQ(show(C(-1, -1)), "P-1M-1D");
  EXPECT_EQ(sappend(calendarYear, calendarMonth), C(13, 0));
  EXPECT_EQ(show(sappend(calendarYear, calendarMonth)), "P13M0D");
  EXPECT_EQ(mempty<C>(), C(0, 0));
  EXPECT_EQ(show(mempty<C>()), "P0M0D");
  EXPECT_EQ(mconcat(List<C>{}), C(0, 0));
  // Combining adds months and days separately: 1 + 7 days and 1 month give C(1, 8).
  EXPECT_EQ(mconcat(List<C>{calendarDay, calendarWeek, calendarMonth}), C(1, 8));
  EXPECT_EQ(stimes(3, C(1, -2)), C(3, -6));
  EXPECT_EQ(show(List<C>{calendarDay, calendarMonth}), "[P0M1D,P1M0D]");
  EXPECT_EQ(scaleCalendarDiffDays(0, C(5, 6)), C(0, 0));
  EXPECT_EQ(scaleCalendarDiffDays(-1, C(1, -2)), C(-1, 2));
  EXPECT_EQ(scaleCalendarDiffDays(3, calendarWeek), C(0, 21));
  // A month equals no fixed number of days, since its length depends on where it is applied.
  EXPECT_NE(calendarMonth, C(0, 30));
  EXPECT_NE(calendarMonth, C(0, 31));
  EXPECT_EQ(calendarWeek, C(0, 7));
  EXPECT_EQ(calendarDay, C(0, 1));
}

TEST(Month, Reader) {
  struct Case {
    const char* text;
    Maybe<Month> month;
  };
  // The month number is clipped when read, so 13 becomes 12 and 00 becomes 1. Spaces may surround
  // the whole text or precede the month, and the year may be bracketed, but a space before the
  // hyphen or brackets around the whole month fail.
  const Case cases[] = {
      {"2020-03", YearMonth(2020, 3)}, {"2020-3", YearMonth(2020, 3)},  {"2020- 3", YearMonth(2020, 3)},
      {"2020-13", YearMonth(2020, 12)}, {"2020-00", YearMonth(2020, 1)}, {"-0001-12", MkMonth(-1)},
      {" 2020-01 ", YearMonth(2020, 1)}, {"(2020)-01", YearMonth(2020, 1)},
      {"2020 -01", Nothing}, {"(2020-01)", Nothing}, {"2020", Nothing}, {"2020-", Nothing},
  };
  for (const auto& c : cases) EXPECT_EQ(readMaybe<Month>(c.text), c.month) << c.text;
  // Count 148140 is 12345 * 12, which checks a five-digit year; -13 and -1 check the signed form.
  for (Int n : {-13, -1, 0, 24240, 148140}) EXPECT_EQ(read<Month>(show(MkMonth(n))), MkMonth(n)) << n;
}

TEST(Quarter, Readers) {
  EXPECT_EQ(readMaybe<QuarterOfYear>("Q2"), Just(Q2));
  EXPECT_EQ(readMaybe<QuarterOfYear>(" ( Q4 ) "), Just(Q4));
  EXPECT_EQ(readMaybe<QuarterOfYear>("q2"), Nothing);
  EXPECT_EQ(readMaybe<QuarterOfYear>("Q5"), Nothing);
  struct Case {
    const char* text;
    Maybe<Quarter> quarter;
  };
  // A quarter out of range is rejected, not clipped as a month is. Brackets may enclose the Q part
  // alone, as they may for a bare QuarterOfYear, but not the whole quarter.
  const Case cases[] = {
      {"2020-Q3", MkQuarter(8082)}, {"2020- Q3", MkQuarter(8082)}, {"2020-(Q3)", MkQuarter(8082)},
      {"-0001-Q4", MkQuarter(-1)},  {"2020 -Q3", Nothing},         {"2020-q3", Nothing},
      {"2020-Q5", Nothing},         {"(2020-Q3)", Nothing},
  };
  for (const auto& c : cases) EXPECT_EQ(readMaybe<Quarter>(c.text), c.quarter) << c.text;
  for (Int n : {-5, -1, 0, 8083}) EXPECT_EQ(read<Quarter>(show(MkQuarter(n))), MkQuarter(n)) << n;
}

}  // namespace test_cal_month
