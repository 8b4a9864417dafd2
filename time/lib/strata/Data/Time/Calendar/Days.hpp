// Days as a plain count, and periods of days. A Day is its Modified Julian Day
// number (day 0 is 1858-11-17), an unbounded integer held inline while it fits
// 64 bits; every calendar form converts to and from it. DayPeriod is the
// interface of runs of consecutive days (a day, a year, a month, a quarter).
//
//   Day d = addDays(30, ModifiedJulianDay(0));
//   Int n = periodLength(YearMonth(2024, 2));   // 29: any period type works
//   auto [m, i] = periodFromDay<Month>(d);      // the month of d and d's number in it
#pragma once

#include <concepts>
#include <utility>

#include "strata/Data/Time/Calendar/Days/Values.hpp"
#include "strata/Basic.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Numeric.hpp"

namespace strata::time {

// The interface of types whose values stand for runs of consecutive days.
// Operations (none has a default): periodFirstDay(p), periodLastDay(p),
// dayPeriod(d). Law: for every day d, with p = dayPeriod(d),
// periodFirstDay(p) <= d <= periodLastDay(p); the generic operations below
// rely on it and do not test it.
template <class P>
struct DayPeriod;

template <class P>
concept IsDayPeriod = std::totally_ordered<P> && requires(const P& p, const Day& d) {
  { DayPeriod<P>::periodFirstDay(p) } -> std::same_as<Day>;
  { DayPeriod<P>::periodLastDay(p) } -> std::same_as<Day>;
  { DayPeriod<P>::dayPeriod(d) } -> std::same_as<P>;
};

template <IsDayPeriod P>
Day periodFirstDay(const P& p) {
  return DayPeriod<P>::periodFirstDay(p);
}
template <IsDayPeriod P>
Day periodLastDay(const P& p) {
  return DayPeriod<P>::periodLastDay(p);
}
// The period of type P that holds d: dayPeriod<Month>(d).
template <IsDayPeriod P>
P dayPeriod(const Day& d) {
  return DayPeriod<P>::dayPeriod(d);
}

// Last minus first, reduced to 64 bits, plus one; raises the successor bound
// error when that difference is the largest 64-bit integer.
template <IsDayPeriod P>
Int periodLength(const P& p) {
  Int span = static_cast<Int>(diffDays(periodLastDay(p), periodFirstDay(p)).toInt64Wrap());
  return succChecked(span);
}

// The period holding d and d's 1-based number in it. (The number is computed
// at once, so its bound error, possible only for a period of 2^63 days or
// more, is raised here rather than when the number is used.)
template <IsDayPeriod P>
std::pair<P, Int> periodFromDay(const Day& d) {
  P p = dayPeriod<P>(d);
  Int i = succChecked(static_cast<Int>(diffDays(d, periodFirstDay(p)).toInt64Wrap()));
  return {std::move(p), i};
}

// Day i of p (1 is the first day), untested: numbers outside the period give
// days outside it. Raises the predecessor bound error for the smallest Int.
template <IsDayPeriod P>
Day periodToDay(const P& p, Int i) {
  return addDays(Integer(predChecked(i)), periodFirstDay(p));
}

// Day i of p when it lies in p, else Nothing (the bound error of periodToDay
// is raised, not turned into Nothing).
template <IsDayPeriod P>
Maybe<Day> periodToDayValid(const P& p, Int i) {
  Day d = periodToDay(p, i);
  if (dayPeriod<P>(d) == p) return d;
  return Nothing;
}

// Every day from the first to the last of p, ascending, as a List<Day>
// (Data/List.hpp); empty when the last precedes the first.
template <IsDayPeriod P>
auto periodAllDays(const P& p);

// A day is a period of one day.
template <>
struct DayPeriod<Day> {
  static Day periodFirstDay(const Day& d) { return d; }
  static Day periodLastDay(const Day& d) { return d; }
  static Day dayPeriod(const Day& d) { return d; }
};

}  // namespace strata::time

namespace strata::time {
template <IsDayPeriod P>
auto periodAllDays(const P& p) {
  return Enum<Day>::enumFromTo(periodFirstDay(p), periodLastDay(p));
}
}  // namespace strata::time
