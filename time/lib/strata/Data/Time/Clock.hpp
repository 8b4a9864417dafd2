// The clock side of time: durations, UTC, POSIX and system time, TAI and
// universal time. Include this for everything under Data/Time/Clock.
//
//   UTCTime now = getCurrentTime();
//   NominalDiffTime since = diffUTCTime(now, posixSecondsToUTCTime(POSIXTime()));
#pragma once

#include "strata/Data/Time/Clock/Internal/AbsoluteTime.hpp"
#include "strata/Data/Time/Clock/Internal/CTimespec.hpp"
#include "strata/Data/Time/Clock/Internal/CTimeval.hpp"
#include "strata/Data/Time/Clock/Internal/DiffTime.hpp"
#include "strata/Data/Time/Clock/Internal/NominalDiffTime.hpp"
#include "strata/Data/Time/Clock/Internal/POSIXTime.hpp"
#include "strata/Data/Time/Clock/Internal/SystemTime.hpp"
#include "strata/Data/Time/Clock/Internal/UTCDiff.hpp"
#include "strata/Data/Time/Clock/Internal/UTCTime.hpp"
#include "strata/Data/Time/Clock/Internal/UniversalTime.hpp"
#include "strata/Data/Time/Clock/POSIX.hpp"
#include "strata/Data/Time/Clock/System.hpp"
#include "strata/Data/Time/Clock/TAI.hpp"
// The text forms and the lists of the values above, as a unit that
// includes this header has always had them.
#include "strata/Data/Either.hpp"
#include "strata/Data/List.hpp"
#include "strata/Text/Show.hpp"
