// The clock side of time: durations, UTC, POSIX and system time, TAI and
// universal time. Include this for everything under Data/Time/Clock.
//
//   UTCTime now = getCurrentTime();
//   NominalDiffTime since = diffUTCTime(now, posixSecondsToUTCTime(POSIXTime()));
#pragma once

#include "Data/Time/Clock/Internal/AbsoluteTime.hpp"
#include "Data/Time/Clock/Internal/CTimespec.hpp"
#include "Data/Time/Clock/Internal/CTimeval.hpp"
#include "Data/Time/Clock/Internal/DiffTime.hpp"
#include "Data/Time/Clock/Internal/NominalDiffTime.hpp"
#include "Data/Time/Clock/Internal/POSIXTime.hpp"
#include "Data/Time/Clock/Internal/SystemTime.hpp"
#include "Data/Time/Clock/Internal/UTCDiff.hpp"
#include "Data/Time/Clock/Internal/UTCTime.hpp"
#include "Data/Time/Clock/Internal/UniversalTime.hpp"
#include "Data/Time/Clock/POSIX.hpp"
#include "Data/Time/Clock/System.hpp"
#include "Data/Time/Clock/TAI.hpp"
