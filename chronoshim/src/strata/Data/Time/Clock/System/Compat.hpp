// Data.Time.Clock.System.Compat: the compatibility name of system time. It has no
// operations of its own; the time names are reached through
// strata::chronoshim as well as strata::time.
//
//   SystemTime t = chronoshim::getSystemTime();
#pragma once

#include "strata/Data/Time/Clock/System.hpp"

namespace strata::chronoshim {
using namespace ::strata::time;
}  // namespace strata::chronoshim
