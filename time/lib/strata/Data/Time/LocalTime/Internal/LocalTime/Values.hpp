// Local times, as LocalTime/Internal/LocalTime.hpp gives them, without the
// Gregorian calendar that header adds: what a header that holds, formats or
// parses a LocalTime includes.
#pragma once

#include "strata/Data/Time/Clock/Internal/UniversalTime.hpp"
#include "strata/Data/Time/LocalTime/Internal/TimeOfDay.hpp"
#include "strata/Fwd/Describe.hpp"

namespace strata::time {

class LocalTime {
 public:
  LocalTime(Day day, TimeOfDay tod) noexcept : localDay(std::move(day)), localTimeOfDay(std::move(tod)) {}
  friend bool operator==(const LocalTime&, const LocalTime&) = default;
  friend std::strong_ordering operator<=>(const LocalTime& a, const LocalTime& b) {
    if (auto c = a.localDay <=> b.localDay; c != 0) return c;
    return a.localTimeOfDay <=> b.localTimeOfDay;
  }
  Day localDay;
  TimeOfDay localTimeOfDay;
};

STRATA_DATA_RECORD(LocalTime, "time", "Data.Time.LocalTime.Internal.LocalTime.LocalTime", "LocalTime",
                   (localDay, localTimeOfDay))
STRATA_OMIT(LocalTime, strata::Show)
STRATA_OMIT(LocalTime, strata::Read)

inline LocalTime utcToLocalTime(const TimeZone& z, const UTCTime& t) {
  auto [k, l] = utcToLocalTimeOfDay(z, timeToTimeOfDay(t.utctDayTime));
  return LocalTime(addDays(k, t.utctDay), std::move(l));
}

inline UTCTime localTimeToUTC(const TimeZone& z, const LocalTime& l) {
  auto [k, u] = localToUTCTimeOfDay(z, l.localTimeOfDay);
  return UTCTime(addDays(k, l.localDay), timeOfDayToTime(u));
}

// Longitudes are rational degrees east; 360 degrees make a day.
LocalTime ut1ToLocalTime(const Rational& longitude, const UniversalTime& u);
UniversalTime localTimeToUT1(const Rational& longitude, const LocalTime& l);

// As if the local times were UTC: a leap second counts as the next midnight.
NominalDiffTime diffLocalTime(const LocalTime& a, const LocalTime& b);
LocalTime addLocalTime(const NominalDiffTime& x, const LocalTime& l);

namespace detail::localtime {
void appendLocalTime(String& out, const LocalTime& l);
}

}  // namespace strata::time

namespace strata {
template <>
struct Show<time::LocalTime> {
  static void showsPrec(Int, const time::LocalTime& l, String& out) { time::detail::localtime::appendLocalTime(out, l); }
};
template <>
struct Show<time::UniversalTime> {
  static void showsPrec(Int, const time::UniversalTime& u, String& out) {
    time::detail::localtime::appendLocalTime(out, time::ut1ToLocalTime(Rational(0), u));
  }
};
}  // namespace strata
