// Days of the week. DayOfWeek orders by declaration (Monday least, Sunday
// greatest) and indexes by that position, but enumerates by its number,
// Monday 1 to Sunday 7, cyclically: any integer n is the day n mod 7, 0 being
// Sunday, so succ(Sunday) is Monday and enumFromTo(Friday, Monday) wraps.
//
//   DayOfWeek w = dayOfWeek(ModifiedJulianDay(0));      // Wednesday
//   Day monday = weekFirstDay(Monday, d);               // the week holding d
//   Int k = dayOfWeekDiff(Monday, Sunday);              // 1
#pragma once

#include "strata/Data/Time/Calendar/Week/Values.hpp"
#include "strata/Data/Time/Calendar/OrdinalDate.hpp"
