// Zones, times of day, local and zoned times, and calendar differences with
// time. Include this for everything under Data/Time/LocalTime.
//
//   ZonedTime now = getZonedTime();
//   String text = show(now);     // "2024-03-01 13:34:56 CET"
#pragma once

#include "strata/Data/Time/LocalTime/Internal/CalendarDiffTime.hpp"
#include "strata/Data/Time/LocalTime/Internal/LocalTime.hpp"
#include "strata/Data/Time/LocalTime/Internal/TimeOfDay.hpp"
#include "strata/Data/Time/LocalTime/Internal/TimeZone.hpp"
#include "strata/Data/Time/LocalTime/Internal/ZonedTime.hpp"
// The text forms and the lists of the values above, and the POSIX clock
// conversions, as a unit that includes this header has always had them.
#include "strata/Data/Time/Clock/POSIX.hpp"
#include "strata/Data/List.hpp"
#include "strata/Text/Show.hpp"
