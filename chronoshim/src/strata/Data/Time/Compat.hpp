// Data.Time.Compat: the compatibility name of the time library as a whole: calendar, clock, local time and formatting, with the older month, quarter and parsing forms. It has no
// operations of its own; the time names are reached through
// strata::chronoshim as well as strata::time.
//
//   Day d = chronoshim::fromGregorian(2024, 2, 29);
//   Maybe<Day> p = chronoshim::parseTime<Day>(chronoshim::defaultTimeLocale(), "%F", "2024-02-29");
#pragma once

#include "strata/Data/Time/Calendar/Compat.hpp"
#include "strata/Data/Time/Calendar/Month/Compat.hpp"
#include "strata/Data/Time/Calendar/Quarter/Compat.hpp"
#include "strata/Data/Time/Clock/Compat.hpp"
#include "strata/Data/Time/LocalTime/Compat.hpp"
#include "strata/Data/Time/Format/Compat.hpp"

namespace strata::chronoshim {
using namespace ::strata::time;
}  // namespace strata::chronoshim
