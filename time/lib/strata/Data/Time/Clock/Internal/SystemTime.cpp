/*
 * Answers two questions about the system's clocks, each worked out on first use and then kept in a
 * function-local static.
 */
#include "strata/Data/Time/Clock/Internal/SystemTime.hpp"

namespace strata::time {

const DiffTime& getTime_resolution() {
  // If realtimeRes() throws, the static stays uninitialised and the next call tries again.
  static const DiffTime res = timespecToDiffTime(realtimeRes());
  return res;
}

namespace {
SystemTime readTAI() { return timespecToSystemTime(clockGetTime(*clock_TAI)); }

Maybe<TAISystemClock> detectTAI() {
  if (!clock_TAI) return Nothing;
  auto res = clockResolution(*clock_TAI);
  if (!res) return Nothing;
  // An unset kernel offset leaves the TAI clock equal to the real-time one.
  struct timespec tai, rt;
  if (::clock_gettime(*clock_TAI, &tai) != 0 || ::clock_gettime(clock_REALTIME, &rt) != 0)
    return Nothing;
  // Both differences become picoseconds: a TAI clock 37 s ahead gives about 37 * 10^12, past the
  // 10 s threshold.
  Integer diff = (Integer(tai.tv_sec) - Integer(rt.tv_sec)) * Integer(picosPerSecond) +
                 (Integer(tai.tv_nsec) - Integer(rt.tv_nsec)) * 1000;
  if (!detail::systemtime::taiOffsetIsSet(diff)) return Nothing;
  return TAISystemClock(timespecToDiffTime(*res), &readTAI);
}
}  // namespace

const Maybe<TAISystemClock>& getTAISystemTime() {
  static const Maybe<TAISystemClock> clock = detectTAI();
  return clock;
}

}  // namespace strata::time
