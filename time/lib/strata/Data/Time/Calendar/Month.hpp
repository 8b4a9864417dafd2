// Months of the proleptic Gregorian calendar as one count: year * 12 +
// (month of the year - 1), so MkMonth(0) is January of year 0 and
// MkMonth(-1) December of year -1. Months are periods of days, and YearMonth
// and MonthDay are their two-way patterns.
//
//   Month m = YearMonth(2024, 2);               // shows as "2024-02"
//   Int n = periodLength(m);                    // 29
//   auto [mm, d] = matchMonthDay(fromGregorian(2024, 3, 1));   // (2024-03, 1)
#pragma once

#include <utility>

#include "strata/Data/Time/Calendar/Days.hpp"
#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Calendar/Month/Values.hpp"
#include "strata/Data/Maybe.hpp"

namespace strata::time {

// The month of the year is clipped into 1..12.
inline Month YearMonth(const Integer& y, Int k) { return Month(y * 12 + Integer(clip<Int>(1, 12, k) - 1)); }
// (year, month of the year 1..12), by floor division.
inline std::pair<Integer, Int> matchYearMonth(const Month& m) {
  auto [y, k] = divModSmall(m.count, 12);
  return {std::move(y), static_cast<Int>(k) + 1};
}
inline Maybe<Month> fromYearMonthValid(const Integer& y, Int k) {
  if (k < 1 || k > 12) return Nothing;
  return YearMonth(y, k);
}

template <>
struct DayPeriod<Month> {
  static Day periodFirstDay(const Month& m) {
    auto [y, k] = matchYearMonth(m);
    return fromGregorian(y, k, 1);
  }
  static Day periodLastDay(const Month& m) {
    auto [y, k] = matchYearMonth(m);
    return fromGregorian(y, k, 31);
  }
  static Month dayPeriod(const Day& d) {
    auto [y, k, dd] = toGregorian(d);
    (void)dd;
    return YearMonth(y, k);
  }
};

// Day n of month m, unclipped: day 0 is the last day of the month before.
// Raises the predecessor bound error for the smallest Int.
inline Day MonthDay(const Month& m, Int n) { return periodToDay(m, n); }
// (month, day of the month) of d.
inline std::pair<Month, Int> matchMonthDay(const Day& d) { return periodFromDay<Month>(d); }
// The day only when 1 <= n <= the month's length.
inline Maybe<Day> fromMonthDayValid(const Month& m, Int n) { return periodToDayValid(m, n); }

}  // namespace strata::time
