// Data.Time.Calendar.Compat: the compatibility name of calendar dates: day counts, the Gregorian calendar, days of the week and calendar differences. It has no
// operations of its own; the time names are reached through
// strata::chronoshim as well as strata::time.
//
//   Day d = chronoshim::fromGregorian(2024, 2, 29);
#pragma once

#include "Data/Time/Calendar/Days.hpp"
#include "Data/Time/Calendar/Gregorian.hpp"
#include "Data/Time/Calendar/Week.hpp"
#include "Data/Time/Calendar/CalendarDiffDays.hpp"

namespace strata::chronoshim {
using namespace ::strata::time;
}  // namespace strata::chronoshim
