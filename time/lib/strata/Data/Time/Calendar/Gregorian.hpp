// Gregorian calendar dates. A Day converts to and from its year, month and
// day; builders clip out-of-range fields (month first, then day), the *Valid
// forms reject them. Months and years are added by clipping a missing day to
// the month's end, or by rolling the surplus days into the next month.
//
//   Day d = fromGregorian(2024, 2, 30);      // 2024-02-29
//   auto [y, m, dd] = toGregorian(d);
//   String s = showGregorian(d);             // "2024-02-29"
#pragma once

#include <tuple>

#include "strata/Data/Time/Calendar/CalendarDiffDays.hpp"
#include "strata/Data/Time/Calendar/Days.hpp"
#include "strata/Data/Time/Calendar/MonthDay.hpp"
#include "strata/Data/Time/Calendar/OrdinalDate.hpp"
#include "strata/Data/Time/Calendar/Private.hpp"
#include "strata/Data/Time/Calendar/Types.hpp"
#include "strata/Basic.hpp"
#include "strata/Kiln/Num/IntegerCore.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Fwd/Interfaces.hpp"

namespace strata::time {

namespace civil {

// Year, month and day of n days since the origin's 0000-03-01; the year is
// relative to the origin.
struct Civil {
  Word64 year;
  Int month;
  Int day;
};
constexpr Civil civilOf(Word64 n) {
  MarchDate md = marchDate(n);
  auto [m, d] = monthOfMarchDay(md.dayOfYear);
  bool janFeb = md.dayOfYear >= 306;
  return {md.year + (janFeb ? 1 : 0), janFeb ? m - 12 : m, d + 1};
}

// civilOf for n < 2^30 - 2^16, all in 32 bits, the month and day from the table.
constexpr Civil civilOf32(Word32 n) {
  MarchDate md = marchDate32(n);
  const MarchDay& e = kMarchTables.days[md.dayOfYear];
  return {md.year + e.nextYear, e.month, e.day};
}

// civilDays for a year below 2.9 million, in 32 bits; January and February
// count in the March-based year before.
constexpr Word32 civilDays32(Word32 y, Int m, Int d) {
  Word32 y1 = y - kMarchTables.yearBefore[m];
  Word32 c = y1 / 100;
  return 1461 * y1 / 4 - c + c / 4 + kMarchTables.monthStart[m] + static_cast<Word32>(d - 1);
}

// Days since the origin's 0000-03-01 of a valid date; y >= 1 unless m >= 3.
constexpr Word64 civilDays(Word64 y, Int m, Int d) {
  bool janFeb = m <= 2;
  return marchDays(y - (janFeb ? 1 : 0), janFeb ? m + 12 : m, d - 1);
}

// The day clipped into month m (already 1..12) of a year with the given leap flag.
constexpr Int clipDay(bool leap, Int m, Int d) {
  if (d >= 1 && d <= 28) return d;
  if (d < 1) return 1;
  Int len = monthLengthOf(leap, m);
  return d > len ? len : d;
}

std::tuple<Integer, Int, Int> toGregorianSlow(const Integer& mjd);
Day fromGregorianSlow(const Integer& year, Int m, Int d);

}  // namespace civil

// (year, month 1..12, day of the month 1..31).
inline std::tuple<Integer, Int, Int> toGregorian(const Day& day) {
  const Integer& count = day.toModifiedJulianDay;
  if (count.isSmall()) {
    Int64 m = count.smallValue();
    if (civil::within(m, civil::fast32Days)) [[likely]] {
      civil::Civil c = civil::civilOf32(static_cast<Word32>(m + civil::marchZero + civil::shift32Days));
      return {Integer(static_cast<Int64>(c.year) - civil::shift32Years), c.month, c.day};
    }
    if (civil::within(m, civil::fastDays)) {
      civil::Civil c = civil::civilOf(static_cast<Word64>(m + civil::marchZero + civil::shiftDays));
      return {Integer(static_cast<Int64>(c.year) - civil::shiftYears), c.month, c.day};
    }
  }
  return civil::toGregorianSlow(count);
}

// The day of year y, month m, day d; the month is clipped into 1..12, then the
// day into that month (2023-02-30 gives 2023-02-28, month 0 day 0 gives 1 January).
inline Day fromGregorian(const Integer& year, Int month, Int day) {
  if (year.isSmall()) {
    Int64 y = year.smallValue();
    // The common case in three tests: a year within a million, a month, and
    // a day the month has in every year (29 February goes the general way).
    if (civil::within(y, civil::fast32Years) && static_cast<Word64>(month) - 1 < 12 &&
        static_cast<Word64>(day) - 1 < civil::kMarchTables.commonLength[month]) [[likely]] {
      Word32 n = civil::civilDays32(static_cast<Word32>(y + civil::shift32FromYears), month, day);
      return Day(Integer(static_cast<Int64>(n) - civil::shift32FromDays - civil::marchZero));
    }
    if (civil::within(y, civil::fastYears)) {
      Int m = clip<Int>(1, 12, month);
      Int d = civil::clipDay(civil::isLeap(y), m, day);
      if (civil::within(y, civil::fast32Years)) {
        Word32 n = civil::civilDays32(static_cast<Word32>(y + civil::shift32FromYears), m, d);
        return Day(Integer(static_cast<Int64>(n) - civil::shift32FromDays - civil::marchZero));
      }
      Word64 n = civil::civilDays(static_cast<Word64>(y + civil::shiftYears), m, d);
      return Day(Integer(static_cast<Int64>(n) - civil::shiftDays - civil::marchZero));
    }
  }
  return civil::fromGregorianSlow(year, month, day);
}

// The day, or Nothing for a month outside 1..12 or a day outside the month.
inline Maybe<Day> fromGregorianValid(const Integer& year, Int month, Int day) {
  if (month < 1 || month > 12 || day < 1) return Nothing;
  if (day > 28 && day > civil::monthLengthOf(isLeapYear(year), month)) return Nothing;
  return fromGregorian(year, month, day);
}

// Appends "YYYY-MM-DD": the year keeps at least four digits and is never
// cut, a negative year's sign stands before its padded magnitude.
void appendGregorian(String& out, const Day& d);
String showGregorian(const Day& d);

// Days in month m (clipped into 1..12) of year y.
inline Int gregorianMonthLength(const Integer& year, Int month) {
  return monthLength(isLeapYear(year), month);
}

// n months later (earlier for negative n); a day the target month lacks
// becomes its last day (Clip) or runs into the next month (RollOver).
Day addGregorianMonthsClip(const Integer& n, const Day& d);
Day addGregorianMonthsRollOver(const Integer& n, const Day& d);
// n * 12 months.
Day addGregorianYearsClip(const Integer& n, const Day& d);
Day addGregorianYearsRollOver(const Integer& n, const Day& d);
// The months of the difference, then its days.
Day addGregorianDurationClip(const CalendarDiffDays& x, const Day& d);
Day addGregorianDurationRollOver(const CalendarDiffDays& x, const Day& d);
// d2 minus d1 with as many whole months as possible (negative when d2 < d1);
// adding the result to d1 with the matching add operation gives d2.
CalendarDiffDays diffGregorianDurationClip(const Day& d2, const Day& d1);
CalendarDiffDays diffGregorianDurationRollOver(const Day& d2, const Day& d1);

// The pattern YearMonthDay over Day: builds with fromGregorian (clipping),
// matches with toGregorian.
inline Day YearMonthDay(const Integer& y, Int m, Int d) { return fromGregorian(y, m, d); }
inline std::tuple<Integer, Int, Int> matchYearMonthDay(const Day& d) { return toGregorian(d); }

// A Gregorian year as a period: 1 January to 31 December.
template <>
struct DayPeriod<Integer> {
  static Day periodFirstDay(const Integer& y) { return fromOrdinalDate(y, 1); }
  static Day periodLastDay(const Integer& y) { return fromOrdinalDate(y, 366); }
  static Integer dayPeriod(const Day& d) { return std::get<0>(toGregorian(d)); }
};

}  // namespace strata::time

namespace strata {
// A day shows as its Gregorian date at every precedence, never parenthesised
// (show(d) and the other free forms are in Text/Show.hpp).
template <>
struct Show<time::Day> {
  static void showsPrec(Int, const time::Day& d, String& out);
};
}  // namespace strata
