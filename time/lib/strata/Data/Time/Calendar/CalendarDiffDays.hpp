// Calendar differences: whole months and whole days, kept apart because a
// month has no fixed length. A calendar adds one to a day months first, then
// days; nothing is ever normalised (12 months are not a year, 40 days stay
// days).
//
//   CalendarDiffDays d(1, -2);            // shows as "P1M-2D"
//   auto w3 = scaleCalendarDiffDays(3, calendarWeek);   // P0M21D
//   auto y1 = sappend(calendarYear, calendarMonth);      // P13M0D
#pragma once

#include "strata/Basic.hpp"
#include "strata/Fwd/Describe.hpp"
#include "strata/Fwd/Interfaces.hpp"
#include "strata/Fwd/Semigroup.hpp"
#include "strata/Kiln/Num/IntegerCore.hpp"

namespace strata::time {

class CalendarDiffDays {
 public:
  constexpr CalendarDiffDays(Integer months, Integer days) noexcept
      : cdMonths(std::move(months)), cdDays(std::move(days)) {}

  // Months first, then days.
  friend bool operator==(const CalendarDiffDays&, const CalendarDiffDays&) = default;

  Integer cdMonths;
  Integer cdDays;
};

STRATA_DATA_RECORD(CalendarDiffDays, "time", "Data.Time.Calendar.CalendarDiffDays.CalendarDiffDays",
                   "CalendarDiffDays", (cdMonths, cdDays))
STRATA_OMIT(CalendarDiffDays, strata::Show)
STRATA_OMIT(CalendarDiffDays, strata::Read)

inline constexpr CalendarDiffDays calendarDay{0, 1};
inline constexpr CalendarDiffDays calendarWeek{0, 7};
inline constexpr CalendarDiffDays calendarMonth{1, 0};
inline constexpr CalendarDiffDays calendarYear{12, 0};

// k times both counts.
inline CalendarDiffDays scaleCalendarDiffDays(const Integer& k, const CalendarDiffDays& x) {
  return {k * x.cdMonths, k * x.cdDays};
}

}  // namespace strata::time

namespace strata {

// Months add to months, days to days.
template <>
struct Semigroup<time::CalendarDiffDays> : SemigroupDefaults<Semigroup<time::CalendarDiffDays>, time::CalendarDiffDays> {
  static time::CalendarDiffDays sappend(const time::CalendarDiffDays& a, const time::CalendarDiffDays& b) {
    return {a.cdMonths + b.cdMonths, a.cdDays + b.cdDays};
  }
};
template <>
struct Monoid<time::CalendarDiffDays> : MonoidDefaults<Monoid<time::CalendarDiffDays>, time::CalendarDiffDays> {
  static time::CalendarDiffDays mempty() { return {0, 0}; }
};

// "P<months>M<days>D", whatever the precedence.
template <>
struct Show<time::CalendarDiffDays> {
  static void showsPrec(Int, const time::CalendarDiffDays& x, String& out);
};
}  // namespace strata
