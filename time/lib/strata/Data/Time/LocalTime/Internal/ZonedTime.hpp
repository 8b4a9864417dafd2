// A local time with the zone it is read in; the current zoned time and any
// instant in the zone then in force, both from one clock reading. Also the
// text form of UTCTime, which is the zoned text in utc.
//
//   ZonedTime now = getZonedTime();
//   show(now);                              // "2024-03-01 13:34:56 CET"
#pragma once

#include "strata/Data/Time/LocalTime/Internal/ZonedTime/Values.hpp"
#include "strata/Data/Time/LocalTime/Internal/LocalTime.hpp"
