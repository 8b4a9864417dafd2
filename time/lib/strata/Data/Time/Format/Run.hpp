// formatTime of the library's time types, whose letters are compiled in the
// library: the locale, the % format language and the time values, without
// the text-form interface (Text/Show.hpp) or the list representation, which
// Data/Time/Format.hpp adds for its users.
//
//   String s = formatTime(defaultTimeLocale(), "%a, %d %b %Y %H:%M:%S UTC", utcTime);
#pragma once

#include "strata/Data/Time/Format/Format/Class.hpp"
#include "strata/Data/Time/Format/Format/Instances.hpp"
#include "strata/Data/Time/Format/Locale/Values.hpp"
