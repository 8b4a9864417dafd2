// The time locale (Locale/Values.hpp) with its text form usable: show and
// the list forms of Text/Show.hpp.
//
//   const String& may = defaultTimeLocale().months[4].second;    // "May"
//   String s = show(defaultTimeLocale());
#pragma once

#include "strata/Data/Time/Format/Locale/Values.hpp"
#include "strata/Text/Show.hpp"
