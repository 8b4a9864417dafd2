// Data.Time.Calendar.Julian.Compat: the compatibility name of the proleptic Julian calendar. It has no
// operations of its own; the time names are reached through
// strata::chronoshim as well as strata::time.
//
//   Day d = chronoshim::fromJulian(2024, 2, 29);
#pragma once

#include "strata/Data/Time/Calendar/Julian.hpp"

namespace strata::chronoshim {
using namespace ::strata::time;
}  // namespace strata::chronoshim
