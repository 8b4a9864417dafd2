#include "strata/Data/Time/LocalTime/Internal/ZonedTime.hpp"
#include "strata/Data/Time/Clock/POSIX.hpp"

namespace strata::time {

ZonedTime getZonedTime() {
  SystemTime s = getSystemTime();
  UTCTime t = systemToUTCTime(s);
  // The floor of t's POSIX seconds is the clock's whole seconds.
  return utcToZonedTime(detail::timezone::zoneAtSeconds(s.systemSeconds), t);
}

ZonedTime utcToLocalZonedTime(const UTCTime& t) { return utcToZonedTime(getTimeZone(t), t); }

}  // namespace strata::time
