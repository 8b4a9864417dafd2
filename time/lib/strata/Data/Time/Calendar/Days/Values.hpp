// Days as a plain count, as Calendar/Days.hpp gives them, without the
// interface of periods of days that header adds: what a header that holds,
// formats or parses a Day includes.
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
