// Days of the week, as Calendar/Week.hpp gives them, without the ordinal
// dates that header adds: what a header that holds or formats a DayOfWeek
// includes.
#pragma once

#include <vector>

#include "strata/Data/Time/Calendar/Days/Values.hpp"
#include "strata/Data/Time/Calendar/Private.hpp"
#include "strata/Basic.hpp"
#include "strata/Fwd/Describe.hpp"
#include "strata/Fwd/Interfaces.hpp"
#include "strata/Fwd/Values.hpp"
#include "strata/Kiln/Num/IntegerCore.hpp"

namespace strata::time {

enum class DayOfWeek : signed char { Monday, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday };

inline constexpr DayOfWeek Monday = DayOfWeek::Monday;
inline constexpr DayOfWeek Tuesday = DayOfWeek::Tuesday;
inline constexpr DayOfWeek Wednesday = DayOfWeek::Wednesday;
inline constexpr DayOfWeek Thursday = DayOfWeek::Thursday;
inline constexpr DayOfWeek Friday = DayOfWeek::Friday;
inline constexpr DayOfWeek Saturday = DayOfWeek::Saturday;
inline constexpr DayOfWeek Sunday = DayOfWeek::Sunday;

// No bounds: there is no first or last day of the week. The text form,
// parser, enumeration and index ranges are its own; reflection, deep
// evaluation and the run-time representation come from the description, and
// nothing else (no generic representation).
STRATA_DESCRIBE_ENUM(DayOfWeek, "time", "Data.Time.Calendar.Week.DayOfWeek", Monday, Tuesday, Wednesday, Thursday,
                     Friday, Saturday, Sunday)
STRATA_OMIT(DayOfWeek, strata::Show)
STRATA_OMIT(DayOfWeek, strata::Read)
STRATA_OMIT(DayOfWeek, strata::Enum)
STRATA_OMIT(DayOfWeek, strata::Ix)
STRATA_OMIT(DayOfWeek, strata::Bounded)
STRATA_OMIT(DayOfWeek, strata::generics::Generic)

namespace civil {
inline constexpr Int64 fastWeekDays = Int64(7) << 40;
// The number 1..7 of a day of the week, and the day of n mod 7 (0 = Sunday).
constexpr Int weekdayNumber(DayOfWeek w) { return static_cast<Int>(w) + 1; }
constexpr DayOfWeek weekdayOf(Int64 residue) {  // residue in 0..6
  return static_cast<DayOfWeek>(residue == 0 ? 6 : residue - 1);
}
// Pure: a caller's loop keeps what it holds in registers across the call.
[[gnu::pure]] DayOfWeek dayOfWeekSlow(const Integer& count);
}  // namespace civil

// Day 0 (1858-11-17) is a Wednesday: the day of count + 3.
inline DayOfWeek dayOfWeek(const Day& d) {
  const Integer& c = d.toModifiedJulianDay;
  if (c.isSmall()) {
    // Position 0 is Monday. The count shifted by whole weeks is unsigned in
    // the common range, and the one sum serves the range test and the remainder.
    const Word64 x = static_cast<Word64>(c.smallValue()) + static_cast<Word64>(civil::fastWeekDays + 2);
    if (x < static_cast<Word64>(2 * civil::fastWeekDays)) {
      // Below 2^61 the high word of x * ceil(2^64 / 7) is x / 7 exactly, so
      // the quotient needs no correction steps.
      __extension__ using Wide = unsigned __int128;
      const Word64 q = static_cast<Word64>((static_cast<Wide>(x) * 0x2492492492492493ULL) >> 64);
      return static_cast<DayOfWeek>(x - 7 * q);
    }
  }
  return civil::dayOfWeekSlow(c);
}

// How many days a comes after b: 0..6.
constexpr Int dayOfWeekDiff(DayOfWeek a, DayOfWeek b) {
  return floorMod(civil::weekdayNumber(a) - civil::weekdayNumber(b), 7);
}

// The first day on or after d that falls on w.
inline Day firstDayOfWeekOnAfter(DayOfWeek w, const Day& d) {
  return addDays(Integer(dayOfWeekDiff(w, dayOfWeek(d))), d);
}

// The first and last day of the week that starts on w and holds d.
inline Day weekFirstDay(DayOfWeek w, const Day& d) {
  return addDays(Integer(-7), firstDayOfWeekOnAfter(w, addDays(Integer(1), d)));
}
inline Day weekLastDay(DayOfWeek w, const Day& d) {
  return addDays(Integer(-1), firstDayOfWeekOnAfter(w, addDays(Integer(1), d)));
}
// The seven days of that week, ascending.
List<Day> weekAllDays(DayOfWeek w, const Day& d);

}  // namespace strata::time

namespace strata {

template <>
struct Show<time::DayOfWeek> {
  static void showsPrec(Int, time::DayOfWeek w, String& out);
};

// Cyclic: toEnum never fails, succ/pred wrap, enumFromTo runs round to its end.
template <>
struct Enum<time::DayOfWeek> {
  using W = time::DayOfWeek;
  static W toEnum(Int n) { return time::civil::weekdayOf(time::floorMod(n, 7)); }
  static Int fromEnum(W w) { return time::civil::weekdayNumber(w); }
  static W succ(W w) { return toEnum(fromEnum(w) + 1); }
  static W pred(W w) { return toEnum(fromEnum(w) - 1); }
  static List<W> enumFrom(W x);
  static List<W> enumFromThen(W x, W y);
  static List<W> enumFromTo(W x, W y);
  static List<W> enumFromThenTo(W x, W y, W z);
};

// By declaration position, not cyclic; the index error is the platform's
// plain array-index error.
template <>
struct Ix<time::DayOfWeek> {
  using W = time::DayOfWeek;
  static Int pos(W w) { return static_cast<Int>(w); }
  static List<W> range(const Bounds<W>& b);
  static Bool inRange(const Bounds<W>& b, W i) { return pos(b.first) <= pos(i) && pos(i) <= pos(b.second); }
  static Int unsafeIndex(const Bounds<W>& b, W i) { return pos(i) - pos(b.first); }
  static Int index(const Bounds<W>& b, W i);
  static Int rangeSize(const Bounds<W>& b) {
    return pos(b.second) < pos(b.first) ? 0 : pos(b.second) - pos(b.first) + 1;
  }
  static Int unsafeRangeSize(const Bounds<W>& b) { return pos(b.second) - pos(b.first) + 1; }
};


// The seven names, inside any parentheses and white space.
template <>
struct Read<time::DayOfWeek> {
  static ReadPrec<time::DayOfWeek> readPrec();
  static ReadPrec<std::vector<time::DayOfWeek>> readListPrec();  // the standard list form
};

}  // namespace strata
