// Time text by format string: the time locale, the % format language and the
// letters of every time type, with the text forms (show) and lists of the
// time values. Parsing adds its headers here. A unit that only formats and
// parses the library's types can include Format/Run.hpp and
// Format/Parse/Run.hpp, which bring neither.
//
//   String s = formatTime(defaultTimeLocale(), "%Y-%m-%dT%H:%M:%S%z", zonedTime);
#pragma once

#include "strata/Data/Time/Format/Run.hpp"
#include "strata/Data/List.hpp"
#include "strata/Text/Show.hpp"
