// Days as a plain count, and periods of days. A Day is its Modified Julian Day
// number (day 0 is 1858-11-17), an unbounded integer held inline while it fits
// 64 bits; every calendar form converts to and from it. DayPeriod is the
// interface of runs of consecutive days (a day, a year, a month, a quarter).
//
//   Day d = addDays(30, ModifiedJulianDay(0));
//   Int n = periodLength(YearMonth(2024, 2));   // 29: any period type works
//   auto [m, i] = periodFromDay<Month>(d);      // the month of d and d's number in it
#pragma once

#include <compare>
#include <concepts>
#include <utility>

#include "strata/Data/Time/Calendar/Private.hpp"
#include "strata/Basic.hpp"
#include "strata/Fwd/Describe.hpp"
#include "strata/Fwd/Interfaces.hpp"
#include "strata/Fwd/Values.hpp"
#include "strata/Kiln/Num/IntegerCore.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Numeric.hpp"

namespace strata::time {

class Day {
 public:
  explicit constexpr Day(Integer n) noexcept : toModifiedJulianDay(std::move(n)) {}

  friend bool operator==(const Day&, const Day&) = default;
  friend std::strong_ordering operator<=>(const Day&, const Day&) = default;

  Integer toModifiedJulianDay;
};

// Reflection and deep evaluation come from this one description (derived
// where Data/Data.hpp and Control/DeepSeq.hpp are included); the text form is
// the Gregorian date's (Gregorian.hpp), and the enumeration and index forms
// below, defined in the library (the lists they give need Data/List.hpp).
STRATA_DATA_NEWTYPE(Day, "time", "Data.Time.Calendar.Days.Day", "ModifiedJulianDay", toModifiedJulianDay)
STRATA_OMIT(Day, strata::Show)
STRATA_OMIT(Day, strata::Read)

inline Day ModifiedJulianDay(Integer n) { return Day(std::move(n)); }
inline const Integer& toModifiedJulianDay(const Day& d) { return d.toModifiedJulianDay; }

// The day n days after d (before it for negative n).
inline Day addDays(const Integer& n, const Day& d) { return Day(d.toModifiedJulianDay + n); }
// a minus b, in days.
inline Integer diffDays(const Day& a, const Day& b) {
  return a.toModifiedJulianDay - b.toModifiedJulianDay;
}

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

namespace strata {

// Days enumerate and index as their counts do: nothing fails, the open forms
// never end, fromEnum keeps the low 64 bits of the count.
template <>
struct Enum<time::Day> {
  static time::Day succ(const time::Day& d) { return time::Day(d.toModifiedJulianDay + 1); }
  static time::Day pred(const time::Day& d) { return time::Day(d.toModifiedJulianDay - 1); }
  static time::Day toEnum(Int n) { return time::Day(Integer(n)); }
  static Int fromEnum(const time::Day& d) { return static_cast<Int>(d.toModifiedJulianDay.toInt64Wrap()); }
  static List<time::Day> enumFrom(const time::Day& a);
  static List<time::Day> enumFromThen(const time::Day& a, const time::Day& b);
  static List<time::Day> enumFromTo(const time::Day& a, const time::Day& e);
  static List<time::Day> enumFromThenTo(const time::Day& a, const time::Day& b, const time::Day& e);
};

// The index error names "Integer" and shows the counts; unsafeIndex is the
// checked index, so unsafeRangeSize of reversed bounds raises it too.
template <>
struct Ix<time::Day> {
  using B = Bounds<time::Day>;
  static List<time::Day> range(const B& b);
  static Int index(const B& b, const time::Day& i);
  static Int unsafeIndex(const B& b, const time::Day& i) { return index(b, i); }
  static Bool inRange(const B& b, const time::Day& i) { return b.first <= i && i <= b.second; }
  static Int rangeSize(const B& b);
  static Int unsafeRangeSize(const B& b);
};

}  // namespace strata

namespace strata::time {
template <IsDayPeriod P>
auto periodAllDays(const P& p) {
  return Enum<Day>::enumFromTo(periodFirstDay(p), periodLastDay(p));
}
}  // namespace strata::time
