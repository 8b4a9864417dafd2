// Data.Time.Calendar.MonthDay.Compat: the compatibility name of days within a year by month and day of month. It has no
// operations of its own; the time names are reached through
// strata::chronoshim as well as strata::time.
//
//   Int n = chronoshim::monthLength(true, 2);   // 29
#pragma once

#include "strata/Data/Time/Calendar/MonthDay.hpp"

namespace strata::chronoshim {
using namespace ::strata::time;
}  // namespace strata::chronoshim
