// Data.Time.Calendar.Compat: the compatibility name of calendar dates: day counts, the Gregorian calendar, days of the week and calendar differences. It has no
// operations of its own; the time names are reached through
// strata::chronoshim as well as strata::time.
//
//   Day d = chronoshim::fromGregorian(2024, 2, 29);
#pragma once

#include "strata/Data/Time/Calendar/Days.hpp"
#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Calendar/Week.hpp"
#include "strata/Data/Time/Calendar/CalendarDiffDays.hpp"

namespace strata::chronoshim {
using namespace ::strata::time;
}  // namespace strata::chronoshim
