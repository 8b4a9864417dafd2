// Time text by format string: the time locale, the % format language and the
// letters of every time type. Parsing adds its headers here.
//
//   String s = formatTime(defaultTimeLocale(), "%Y-%m-%dT%H:%M:%S%z", zonedTime);
#pragma once

#include "strata/Data/Time/Format/Format/Class.hpp"
#include "strata/Data/Time/Format/Format/Instances.hpp"
#include "strata/Data/Time/Format/Locale.hpp"
