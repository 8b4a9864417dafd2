// Data.Time.Clock.POSIX.Compat: the compatibility name of POSIX time. It has no
// operations of its own; the time names are reached through
// strata::chronoshim as well as strata::time.
//
//   UTCTime t = chronoshim::posixSecondsToUTCTime(NominalDiffTime(Pico(Integer(0))));
#pragma once

#include "strata/Data/Time/Clock/POSIX.hpp"

namespace strata::chronoshim {
using namespace ::strata::time;
}  // namespace strata::chronoshim
