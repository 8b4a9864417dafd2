// Clock readings as UTC and POSIX times, and TAI clock readings as TAI times.
//
//   SystemTime s = getSystemTime();
//   UTCTime u = systemToUTCTime(s);
//   AbsoluteTime a = systemToTAITime(s);   // for a reading of the TAI clock
#pragma once

#include "strata/Data/Time/Clock/Internal/AbsoluteTime.hpp"
#include "strata/Data/Time/Clock/POSIX.hpp"

namespace strata::time {

// A TAI clock reading (epoch 1970-01-01 00:00:00 TAI) as a TAI time.
inline AbsoluteTime systemToTAITime(const SystemTime& t) {
  return AbsoluteTime(picosecondsToDiffTime((Integer(3506716800LL) + t.systemSeconds) * picosPerSecond +
                                            Integer(static_cast<Int64>(t.systemNanoseconds) * 1000)));
}

}  // namespace strata::time
