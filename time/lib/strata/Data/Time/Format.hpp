// Time text by format string: the time locale, the % format language and the
// letters of every time type, with the text forms (show) and lists of the
// time values. Parsing adds its headers here. A unit that only formats and
// parses the library's types can include Format/Run.hpp and
// Format/Parse/Run.hpp, which bring neither, and only the definitions of
// the types they name (this header adds the types' own headers, with their
// calendar and period operations).
//
//   String s = formatTime(defaultTimeLocale(), "%Y-%m-%dT%H:%M:%S%z", zonedTime);
#pragma once

#include "strata/Data/Time/Calendar/Days.hpp"
#include "strata/Data/Time/Calendar/Month.hpp"
#include "strata/Data/Time/Calendar/Week.hpp"
#include "strata/Data/Time/Format/Run.hpp"
#include "strata/Data/Time/LocalTime/Internal/LocalTime.hpp"
#include "strata/Data/Time/LocalTime/Internal/ZonedTime.hpp"
#include "strata/Data/List.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Text/Show.hpp"
