// Time zones: a fixed offset in minutes east of UTC, a summer-time flag and a
// name, with the offset strings ("+0530") and the zone the system library
// says is in force at an instant (tzset + localtime_r on every query).
//
//   TimeZone z = getTimeZone(getCurrentTime());
//   String s = timeZoneOffsetString(hoursToTimeZone(-5));   // "-0500"
#pragma once

#include <ctime>

#include "strata/Data/Time/Calendar/Private.hpp"
#include "strata/Data/Time/Clock/Internal/UTCTime.hpp"
#include "strata/Fwd/Describe.hpp"

// The system support function: the offset in seconds east of UTC in force at
// t, the summer flag into *pdst and the zone abbreviation into *pname (valid
// until the same thread's next call); 0x80000000 when localtime_r fails.
extern "C" long get_current_timezone_seconds(time_t t, int* pdst, const char** pname);

namespace strata::time {

class TimeZone {
 public:
  TimeZone(Int minutes, Bool summerOnly, String name)
      : timeZoneMinutes(minutes), timeZoneSummerOnly(summerOnly), timeZoneName(std::move(name)) {}
  friend bool operator==(const TimeZone&, const TimeZone&) = default;
  friend std::strong_ordering operator<=>(const TimeZone&, const TimeZone&) = default;
  Int timeZoneMinutes;
  Bool timeZoneSummerOnly;
  String timeZoneName;
};

STRATA_DATA_RECORD(TimeZone, "time", "Data.Time.LocalTime.Internal.TimeZone.TimeZone", "TimeZone",
                   (timeZoneMinutes, timeZoneSummerOnly, timeZoneName))
STRATA_OMIT(TimeZone, strata::Show)
STRATA_OMIT(TimeZone, strata::Read)

// Defined in the library: its name is a String, which no constant
// initialiser builds, and an inline definition would run an initialiser in
// every unit that includes this header.
extern const TimeZone utc;
inline TimeZone minutesToTimeZone(Int m) { return TimeZone(m, false, String()); }
inline TimeZone hoursToTimeZone(Int h) {
  return minutesToTimeZone(static_cast<Int>(static_cast<Word>(h) * 60u));
}

// Minutes (not negative) as hours and minutes: "0530", or "05:30" with the
// colon, where the pad width counts the whole text.
String showT(Bool colon, const PadOption& pad, Int minutes);
String timeZoneOffsetStringColonPad(Bool colon, const PadOption& pad, const TimeZone& z);
String timeZoneOffsetStringPad(const Maybe<Char>& padChar, const TimeZone& z);
String timeZoneOffsetString(const TimeZone& z);

// Raise the user error "localtime_r failed" when the system has no record.
TimeZone getTimeZone(const UTCTime& t);
TimeZone getCurrentTimeZone();

namespace detail::timezone {
// The zone for POSIX seconds s, as getTimeZone asks it.
TimeZone zoneAtSeconds(Int64 s);
}  // namespace detail::timezone

}  // namespace strata::time

namespace strata {
template <>
struct Show<time::TimeZone> {
  static void showsPrec(Int, const time::TimeZone& z, String& out) {
    if (z.timeZoneName.empty())
      out += time::timeZoneOffsetString(z);
    else
      out += z.timeZoneName;
  }
};
}  // namespace strata
