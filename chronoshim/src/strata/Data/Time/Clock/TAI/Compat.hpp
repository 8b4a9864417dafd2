// Data.Time.Clock.TAI.Compat: the compatibility name of TAI, absolute time and leap-second maps. It has no
// operations of its own; the time names are reached through
// strata::chronoshim as well as strata::time.
//
//   AbsoluteTime t = chronoshim::taiEpoch;
#pragma once

#include "strata/Data/Time/Clock/TAI.hpp"

namespace strata::chronoshim {
using namespace ::strata::time;
}  // namespace strata::chronoshim
