// The proleptic Julian calendar: dates with months, their texts, and month
// and year arithmetic in the clip and roll-over forms, shaped exactly like
// the Gregorian operations but with the Julian leap-year rule.
//
//   auto [y, m, d] = toJulian(ModifiedJulianDay(0));     // (1858, 11, 5)
//   Day e = fromJulian(1582, 10, 5);                     // Gregorian 1582-10-15
//   String s = showJulian(e);                            // "1582-10-05"
#pragma once

#include <tuple>

#include "strata/Data/Time/Calendar/CalendarDiffDays.hpp"
#include "strata/Data/Time/Calendar/Days.hpp"
#include "strata/Data/Time/Calendar/JulianYearDay.hpp"
#include "strata/Data/Time/Calendar/MonthDay.hpp"
#include "strata/Basic.hpp"
#include "strata/Kiln/Num/IntegerCore.hpp"
#include "strata/Data/Maybe.hpp"

namespace strata::time {

inline std::tuple<Integer, Int, Int> toJulian(const Day& d) {
  auto [y, n] = toJulianYearAndDay(d);
  auto [m, dd] = dayOfYearToMonthAndDay(isJulianLeapYear(y), n);
  return {std::move(y), m, dd};
}

// Month clipped into 1..12, then the day into the month.
inline Day fromJulian(const Integer& y, Int m, Int d) {
  return fromJulianYearAndDay(y, monthAndDayToDayOfYear(isJulianLeapYear(y), m, d));
}

inline Maybe<Day> fromJulianValid(const Integer& y, Int m, Int d) {
  Maybe<Int> n = monthAndDayToDayOfYearValid(isJulianLeapYear(y), m, d);
  if (!n) return Nothing;
  return fromJulianYearAndDayValid(y, *n);
}

// "YYYY-MM-DD" of the Julian date.
String showJulian(const Day& d);

inline Int julianMonthLength(const Integer& y, Int m) { return monthLength(isJulianLeapYear(y), m); }

Day addJulianMonthsClip(const Integer& n, const Day& d);
Day addJulianMonthsRollOver(const Integer& n, const Day& d);
Day addJulianYearsClip(const Integer& n, const Day& d);
Day addJulianYearsRollOver(const Integer& n, const Day& d);
Day addJulianDurationClip(const CalendarDiffDays& x, const Day& d);
Day addJulianDurationRollOver(const CalendarDiffDays& x, const Day& d);
// The difference leading from day1 to day2 (the day to reach comes first).
CalendarDiffDays diffJulianDurationClip(const Day& day2, const Day& day1);
CalendarDiffDays diffJulianDurationRollOver(const Day& day2, const Day& day1);

// The pattern JulianYearMonthDay over Day.
inline Day JulianYearMonthDay(const Integer& y, Int m, Int d) { return fromJulian(y, m, d); }
inline std::tuple<Integer, Int, Int> matchJulianYearMonthDay(const Day& d) { return toJulian(d); }

}  // namespace strata::time
