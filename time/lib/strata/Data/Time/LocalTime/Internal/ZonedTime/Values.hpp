// Zoned times, as LocalTime/Internal/ZonedTime.hpp gives them, without the
// Gregorian calendar that header adds: what a header that holds, formats or
// parses a ZonedTime includes.
#pragma once

#include "strata/Data/Time/LocalTime/Internal/LocalTime/Values.hpp"
#include "strata/Fwd/Describe.hpp"

namespace strata::time {

class ZonedTime {
 public:
  ZonedTime(LocalTime local, TimeZone zone)
      : zonedTimeToLocalTime(std::move(local)), zonedTimeZone(std::move(zone)) {}
  LocalTime zonedTimeToLocalTime;
  TimeZone zonedTimeZone;
};

STRATA_DATA_RECORD(ZonedTime, "time", "Data.Time.LocalTime.Internal.ZonedTime.ZonedTime", "ZonedTime",
                   (zonedTimeToLocalTime, zonedTimeZone))
STRATA_OMIT(ZonedTime, strata::Show)
STRATA_OMIT(ZonedTime, strata::Read)

inline ZonedTime utcToZonedTime(const TimeZone& z, const UTCTime& t) { return ZonedTime(utcToLocalTime(z, t), z); }
inline UTCTime zonedTimeToUTC(const ZonedTime& z) { return localTimeToUTC(z.zonedTimeZone, z.zonedTimeToLocalTime); }

// Raise the user error "localtime_r failed" when the system has no record.
ZonedTime getZonedTime();
ZonedTime utcToLocalZonedTime(const UTCTime& t);

}  // namespace strata::time

namespace strata {
template <>
struct Show<time::ZonedTime> {
  static void showsPrec(Int, const time::ZonedTime& z, String& out) {
    time::detail::localtime::appendLocalTime(out, z.zonedTimeToLocalTime);
    out += ' ';
    Show<time::TimeZone>::showsPrec(0, z.zonedTimeZone, out);
  }
};
template <>
struct Show<time::UTCTime> {
  static void showsPrec(Int, const time::UTCTime& t, String& out) {
    time::detail::localtime::appendLocalTime(out, time::utcToLocalTime(time::utc, t));
    out += " UTC";
  }
};
}  // namespace strata
