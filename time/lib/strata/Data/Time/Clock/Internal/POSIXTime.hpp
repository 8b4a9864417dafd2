// POSIX time: NominalDiffTime since 1970-01-01 00:00:00 UTC, every day 86400 s.
//
//   POSIXTime p = posixDayLength;   // one day
#pragma once

#include "strata/Data/Time/Clock/Internal/NominalDiffTime.hpp"

namespace strata::time {

using POSIXTime = NominalDiffTime;

inline constexpr NominalDiffTime posixDayLength{Pico(Integer(86400 * picosPerSecond))};

}  // namespace strata::time
