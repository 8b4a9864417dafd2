// Data.Time.Calendar.WeekDate.Compat: the compatibility name of ISO 8601 week dates. It has no
// operations of its own; the time names are reached through
// strata::chronoshim as well as strata::time.
//
//   auto [y, w, k] = chronoshim::toWeekDate(chronoshim::fromGregorian(2024, 1, 1));
#pragma once

#include "strata/Data/Time/Calendar/WeekDate.hpp"

namespace strata::chronoshim {
using namespace ::strata::time;
}  // namespace strata::chronoshim
