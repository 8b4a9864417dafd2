// A wall-clock date and time without a zone, and the conversions from and to
// UTC in a zone (the offset is added to the time of day, whole days carry into
// the day, seconds and leap seconds pass through) and from universal time at a
// longitude.
//
//   LocalTime l = utcToLocalTime(getTimeZone(now), now);
//   show(l);                                   // "2024-03-01 13:34:56"
#pragma once

#include "strata/Data/Time/LocalTime/Internal/LocalTime/Values.hpp"
#include "strata/Data/Time/Calendar/Gregorian.hpp"
