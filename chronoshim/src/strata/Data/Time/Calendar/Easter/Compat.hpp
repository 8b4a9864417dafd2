// Data.Time.Calendar.Easter.Compat: the compatibility name of the dates of Easter. It has no
// operations of its own; the time names are reached through
// strata::chronoshim as well as strata::time.
//
//   Day e = chronoshim::gregorianEaster(2024);
#pragma once

#include "strata/Data/Time/Calendar/Easter.hpp"

namespace strata::chronoshim {
using namespace ::strata::time;
}  // namespace strata::chronoshim
