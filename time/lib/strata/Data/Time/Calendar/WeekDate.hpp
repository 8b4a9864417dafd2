// Week dates: a week-numbering year, a week number and a day of the week.
// The general week calendar takes the rule that picks week 1 and the day each
// week starts on; the ISO 8601 week date is FirstMostWeek with Monday, its day
// numbered 1 (Monday) to 7 (Sunday). The builders clip, the Valid forms accept
// only a week date that converts back exactly.
//
//   auto [y, w, n] = toWeekDate(fromGregorian(2010, 1, 3));   // (2009, 53, 7)
//   Day d = fromWeekDate(2015, 53, 4);                        // 2015-12-31
//   String s = showWeekDate(d);                               // "2015-W53-4"
#pragma once

#include <tuple>

#include "strata/Data/Time/Calendar/Days.hpp"
#include "strata/Data/Time/Calendar/OrdinalDate.hpp"
#include "strata/Data/Time/Calendar/Private.hpp"
#include "strata/Data/Time/Calendar/Week.hpp"
#include "strata/Basic.hpp"
#include "strata/Fwd/Describe.hpp"
#include "strata/Kiln/Num/IntegerCore.hpp"
#include "strata/Data/Maybe.hpp"

namespace strata::time {

// Which week is week 1: the first lying wholly in the year, or the first
// with at least four of its days in it. Equality only, and the run-time
// representation its description gives (with the deep evaluation every
// enumeration has); no text form, parser, ordering, enumeration or reflection.
enum class FirstWeekType : signed char { FirstWholeWeek, FirstMostWeek };
inline constexpr FirstWeekType FirstWholeWeek = FirstWeekType::FirstWholeWeek;
inline constexpr FirstWeekType FirstMostWeek = FirstWeekType::FirstMostWeek;
STRATA_DESCRIBE_ENUM(FirstWeekType, "time", "Data.Time.Calendar.WeekDate.FirstWeekType", FirstWholeWeek,
                     FirstMostWeek)
STRATA_OMIT(FirstWeekType, strata::Show)
STRATA_OMIT(FirstWeekType, strata::Read)
STRATA_OMIT(FirstWeekType, strata::Enum)
STRATA_OMIT(FirstWeekType, strata::Bounded)
STRATA_OMIT(FirstWeekType, strata::Ix)
STRATA_OMIT(FirstWeekType, strata::Data)
STRATA_OMIT(FirstWeekType, strata::generics::Generic)
// The order an enumeration has built in, withdrawn.
bool operator<(FirstWeekType, FirstWeekType) = delete;
bool operator>(FirstWeekType, FirstWeekType) = delete;
bool operator<=(FirstWeekType, FirstWeekType) = delete;
bool operator>=(FirstWeekType, FirstWeekType) = delete;
void operator<=>(FirstWeekType, FirstWeekType) = delete;

// The day week 1 of year y starts on, weeks starting on s.
Day firstDayOfWeekCalendar(FirstWeekType t, DayOfWeek s, const Integer& y);
// (week-numbering year, week, day of the week) of d.
std::tuple<Integer, Int, DayOfWeek> toWeekCalendar(FirstWeekType t, DayOfWeek s, const Day& d);
// The week is clipped into 1..53; week 53 of a year of 52 weeks gives week
// 52's day. The day of the week is never clipped.
Day fromWeekCalendar(FirstWeekType t, DayOfWeek s, const Integer& y, Int w, DayOfWeek dw);
// The day only when toWeekCalendar gives back exactly (y, w, dw).
Maybe<Day> fromWeekCalendarValid(FirstWeekType t, DayOfWeek s, const Integer& y, Int w, DayOfWeek dw);

namespace civil {
// The ISO week date over plain counts in the common range: the Monday on or
// after 29 December of the previous year starts week 1.
constexpr Int64 isoWeekOneStart(Int64 y) {
  auto prior = static_cast<Word64>(y - 1 + shiftYears);
  Int64 jan1 = static_cast<Int64>(daysBeforeYear(prior)) - shiftDays - 678575;
  Int64 from = jan1 - 3;
  return from + floorMod(-floorMod(from + 2, 7), 7);
}
}  // namespace civil

// The ISO week date (year, week 1..53, day 1..7).
inline std::tuple<Integer, Int, Int> toWeekDate(const Day& d) {
  Int64 m;
  if (civil::fastDay(d.toModifiedJulianDay, m) && m > -civil::fastDays / 2 && m < civil::fastDays / 2) {
    auto [yw, n] = civil::ordinalOf(static_cast<Word64>(m + civil::marchZero + civil::shiftDays));
    (void)n;
    Int64 y = static_cast<Int64>(yw) - civil::shiftYears;
    Int64 start = civil::isoWeekOneStart(y);
    if (m < start) {
      --y;
      start = civil::isoWeekOneStart(y);
    } else {
      Int64 next = civil::isoWeekOneStart(y + 1);
      if (m >= next) {
        ++y;
        start = next;
      }
    }
    return {Integer(y), 1 + (m - start) / 7, floorMod(m + 2, 7) + 1};
  }
  auto [y, w, dw] = toWeekCalendar(FirstMostWeek, Monday, d);
  return {std::move(y), w, civil::weekdayNumber(dw)};
}

// Week and day number are clipped (the day into 1..7, the week as above).
Day fromWeekDate(const Integer& y, Int w, Int n);
// Nothing unless (y, w, n) is an exact ISO week date.
Maybe<Day> fromWeekDateValid(const Integer& y, Int w, Int n);
// "YYYY-Www-D", e.g. "2009-W53-7".
String showWeekDate(const Day& d);

// The pattern YearWeekDay over Day: ISO year, week and day of the week.
inline Day YearWeekDay(const Integer& y, Int w, DayOfWeek dw) {
  return fromWeekDate(y, w, civil::weekdayNumber(dw));
}
inline std::tuple<Integer, Int, DayOfWeek> matchYearWeekDay(const Day& d) {
  auto [y, w, n] = toWeekDate(d);
  return {std::move(y), w, Enum<DayOfWeek>::toEnum(n)};
}

}  // namespace strata::time
