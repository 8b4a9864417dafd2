// Data.Time.LocalTime.Compat: the compatibility name of local times: time zones, times of day, local and zoned times. It has no
// operations of its own; the time names are reached through
// strata::chronoshim as well as strata::time.
//
//   TimeOfDay t = chronoshim::TimeOfDay(12, 30, Pico::fromInteger(0));
#pragma once

#include "strata/Data/Time/LocalTime.hpp"

namespace strata::chronoshim {
using namespace ::strata::time;
}  // namespace strata::chronoshim
