/*
 * Wraps the detected system TAI clock as a reader of TAI times, and shows a TAI time as a date and
 * time.
 */
#include "strata/Data/Time/Clock/TAI.hpp"

namespace strata::time {

namespace {
AbsoluteTime readTAIClock() { return systemToTAITime(getTAISystemTime()->second()); }
}  // namespace

const Maybe<TAIClock>& taiClock() {
  static const Maybe<TAIClock> clock = []() -> Maybe<TAIClock> {
    const auto& sys = getTAISystemTime();
    if (!sys) return Nothing;
    return TAIClock(sys->first, &readTAIClock);
  }();
  return clock;
}

}  // namespace strata::time

namespace strata {
void Show<time::AbsoluteTime>::showsPrec(Int, const time::AbsoluteTime& a, String& out) {
  // A constant offset of 0 makes each day 86400 s, so the search settles on its first pass and the
  // result is present.
  auto zero = [](const time::Day&) -> Maybe<Int> { return Int{0}; };
  time::UTCTime u = *time::taiToUTCTime(zero, a);
  time::detail::localtime::appendLocalTime(out, time::utcToLocalTime(time::utc, u));
  out += " TAI";
}
}  // namespace strata
