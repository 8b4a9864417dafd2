// The current time and the conversions between UTCTime, POSIX seconds and
// clock readings. A UTC time within a leap second has no POSIX value of its
// own: it counts as the first instant of the next day.
//
//   UTCTime now = getCurrentTime();
//   POSIXTime p = utcTimeToPOSIXSeconds(now);
//   SystemTime s = utcToSystemTime(now);
#pragma once

#include "strata/Data/Time/Clock/Internal/POSIXTime.hpp"
#include "strata/Data/Time/Clock/Internal/SystemTime.hpp"
#include "strata/Data/Time/Clock/Internal/UTCTime.hpp"

namespace strata::time {

inline constexpr Int64 secondsPerDay = 86400;
inline constexpr Int64 picosPerDay = secondsPerDay * picosPerSecond;
inline constexpr Int64 unixEpochMJD = 40587;

inline constexpr Day systemEpochDay{Integer(unixEpochMJD)};

namespace detail::posix {
// The time of day in picoseconds, a leap second (or more) clipped to 86400 s.
inline Integer clippedDayTime(const UTCTime& t) {
  const Integer& tod = t.utctDayTime.picos();
  return tod < Integer(picosPerDay) ? tod : Integer(picosPerDay);
}
}  // namespace detail::posix

inline POSIXTime utcTimeToPOSIXSeconds(const UTCTime& t) {
  return POSIXTime::fromPicoseconds((t.utctDay.toModifiedJulianDay - unixEpochMJD) * picosPerDay +
                                    detail::posix::clippedDayTime(t));
}

// floor(utcTimeToPOSIXSeconds(t)) in 64 bits (low bits kept beyond), without
// building the picosecond count of the whole instant.
inline Int64 utcTimeToPOSIXFloorSeconds(const UTCTime& t) {
  Integer days = t.utctDay.toModifiedJulianDay - unixEpochMJD;
  Integer secs = div(detail::posix::clippedDayTime(t), Integer(picosPerSecond));
  return (days * secondsPerDay + secs).toInt64Wrap();
}

inline UTCTime posixSecondsToUTCTime(const POSIXTime& p) {
  auto [k, tod] = divMod(p.picos(), Integer(picosPerDay));
  return UTCTime(Day(k + unixEpochMJD), picosecondsToDiffTime(std::move(tod)));
}

inline POSIXTime systemToPOSIXTime(const SystemTime& t) {
  return POSIXTime::fromPicoseconds(Integer(t.systemSeconds) * picosPerSecond +
                                    Integer(static_cast<Int64>(t.systemNanoseconds) * 1000));
}

inline UTCTime systemToUTCTime(const SystemTime& t) {
  Int64 days = t.systemSeconds / secondsPerDay, sec = t.systemSeconds % secondsPerDay;
  if (sec < 0) {
    sec += secondsPerDay;
    --days;
  }
  Int64 ps = (sec * 1000000000 + static_cast<Int64>(t.systemNanoseconds)) * 1000;
  return UTCTime(Day(Integer(days) + unixEpochMJD), picosecondsToDiffTime(Integer(ps)));
}

// Days and picoseconds beyond 64 bits wrap; sub-nanoseconds are floored; a
// leap second becomes 23:59:59 with 10^9 nanoseconds or more.
inline SystemTime utcToSystemTime(const UTCTime& t) {
  auto floorDiv = [](Int64 a, Int64 b) { Int64 q = a / b; return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q; };
  Word64 days = static_cast<Word64>((t.utctDay.toModifiedJulianDay - unixEpochMJD).toInt64Wrap());
  Int64 ps = t.utctDayTime.picos().toInt64Wrap();
  Int64 tns = floorDiv(ps, 1000);
  Int64 sec, ns;
  if (tns >= 86400LL * 1000000000LL) {
    sec = 86399;
    ns = tns - 86399LL * 1000000000LL;
  } else {
    sec = floorDiv(tns, 1000000000);
    ns = tns - sec * 1000000000;
  }
  Word64 s = days * 86400u + static_cast<Word64>(sec);
  return SystemTime(static_cast<Int64>(s), static_cast<Word32>(static_cast<Word64>(ns)));
}

// A leap second collapses onto the start of the next second. Raises the
// successor error at the largest seconds value.
SystemTime truncateSystemTimeLeapSecond(const SystemTime& t);

inline POSIXTime getPOSIXTime() { return systemToPOSIXTime(getSystemTime()); }

inline UTCTime getCurrentTime() { return systemToUTCTime(getSystemTime()); }

}  // namespace strata::time

#include "strata/Data/Time/Clock/Internal/UTCDiff.hpp"
