// Data.Time.Clock.Compat: the compatibility name of clocks: durations, UTC and universal time. It has no
// operations of its own; the time names are reached through
// strata::chronoshim as well as strata::time.
//
//   DiffTime t = chronoshim::secondsToDiffTime(3);
#pragma once

#include "strata/Data/Time/Clock.hpp"

namespace strata::chronoshim {
using namespace ::strata::time;
}  // namespace strata::chronoshim
