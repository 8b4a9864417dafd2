// Zones, times of day, local and zoned times, and calendar differences with
// time. Include this for everything under Data/Time/LocalTime.
//
//   ZonedTime now = getZonedTime();
//   String text = show(now);     // "2024-03-01 13:34:56 CET"
#pragma once

#include "Data/Time/LocalTime/Internal/CalendarDiffTime.hpp"
#include "Data/Time/LocalTime/Internal/LocalTime.hpp"
#include "Data/Time/LocalTime/Internal/TimeOfDay.hpp"
#include "Data/Time/LocalTime/Internal/TimeZone.hpp"
#include "Data/Time/LocalTime/Internal/ZonedTime.hpp"
