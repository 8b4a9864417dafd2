// A calendar duration of whole months and an exact nominal time; the two are
// never normalised into each other. A monoid under field-wise addition.
//
//   CalendarDiffTime d = calendarTimeDays(calendarMonth);     // "P1MT0S"
//   CalendarDiffTime e = sappend(d, calendarTimeTime(nominalDay));
#pragma once

#include <vector>

#include "strata/Data/Time/Calendar/CalendarDiffDays.hpp"
#include "strata/Data/Time/Clock/Internal/NominalDiffTime.hpp"
#include "strata/Fwd/Describe.hpp"
#include "strata/Fwd/Semigroup.hpp"

namespace strata::time {

class CalendarDiffTime {
 public:
  // No range or sign check is made, so the two fields may differ in sign, such as one month and
  // minus a day.
  CalendarDiffTime(Integer months, NominalDiffTime t) : ctMonths(std::move(months)), ctTime(std::move(t)) {}
  // Equality compares the two fields, so one month never equals 30 days of nominal time.
  friend bool operator==(const CalendarDiffTime&, const CalendarDiffTime&) = default;
  Integer ctMonths;
  NominalDiffTime ctTime;
};

STRATA_DATA_RECORD(CalendarDiffTime, "time", "Data.Time.LocalTime.Internal.CalendarDiffTime.CalendarDiffTime",
                   "CalendarDiffTime", (ctMonths, ctTime))
STRATA_OMIT(CalendarDiffTime, strata::Show)
STRATA_OMIT(CalendarDiffTime, strata::Read)

inline CalendarDiffTime calendarTimeDays(const CalendarDiffDays& d) {
  // Days turn into time at a fixed length while months stay a count: one month and two days become
  // one month and 172800 s.
  return CalendarDiffTime(d.cdMonths, NominalDiffTime::fromInteger(d.cdDays) * nominalDay);
}
inline CalendarDiffTime calendarTimeTime(const NominalDiffTime& t) { return CalendarDiffTime(0, t); }
// Scaling works on the integer picosecond count, so nothing is rounded. A factor of -1 negates
// both fields and 0 gives the empty duration.
inline CalendarDiffTime scaleCalendarDiffTime(const Integer& k, const CalendarDiffTime& x) {
  return CalendarDiffTime(k * x.ctMonths, NominalDiffTime::fromPicoseconds(k * x.ctTime.picos()));
}

}  // namespace strata::time

namespace strata {
template <>
struct Semigroup<time::CalendarDiffTime> : SemigroupDefaults<Semigroup<time::CalendarDiffTime>, time::CalendarDiffTime> {
  // There is no carry between the fields, which keeps the operation associative.
  static time::CalendarDiffTime sappend(const time::CalendarDiffTime& a, const time::CalendarDiffTime& b) {
    return time::CalendarDiffTime(a.ctMonths + b.ctMonths, a.ctTime + b.ctTime);
  }
};
template <>
struct Monoid<time::CalendarDiffTime> : MonoidDefaults<Monoid<time::CalendarDiffTime>, time::CalendarDiffTime> {
  static time::CalendarDiffTime mempty() { return time::CalendarDiffTime(0, time::NominalDiffTime()); }
};
template <>
struct Show<time::CalendarDiffTime> {
  // The precedence is ignored, so the text is never parenthesised. Days are not split out of the
  // time, which is written in seconds after the T.
  static void showsPrec(Int, const time::CalendarDiffTime& x, String& out) {
    out += 'P';
    out += x.ctMonths.toString();
    out += "MT";
    time::detail::duration::appendSeconds(out, x.ctTime.picos());
    out += 'S';
  }
};
}  // namespace strata
