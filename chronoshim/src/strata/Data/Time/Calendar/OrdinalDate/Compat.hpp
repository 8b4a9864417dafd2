// Data.Time.Calendar.OrdinalDate.Compat: the compatibility name of ordinal dates (year and day of year) and the simple week numbers. It has no
// operations of its own; the time names are reached through
// strata::chronoshim as well as strata::time.
//
//   Day d = chronoshim::fromOrdinalDate(2024, 60);
#pragma once

#include "strata/Data/Time/Calendar/OrdinalDate.hpp"

namespace strata::chronoshim {
using namespace ::strata::time;
}  // namespace strata::chronoshim
