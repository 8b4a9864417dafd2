// Easter Sunday by the Gregorian computus (Western churches) and by the
// Julian computus (Orthodox churches), each reckoned from its paschal full
// moon. Every result is a Day, so an Orthodox Easter shows as a Gregorian date
// like any other day.
//
//   Day e = gregorianEaster(2024);       // 2024-03-31
//   Day o = orthodoxEaster(2024);        // 2024-05-05
#pragma once

#include "strata/Data/Time/Calendar/Days.hpp"
#include "strata/Kiln/Num/IntegerCore.hpp"

namespace strata::time {

// The first Sunday strictly after d (a Sunday gives the next one).
Day sundayAfter(const Day& d);
// Falls from 21 March to 18 April, never on 19 April.
Day gregorianPaschalMoon(const Integer& y);
Day gregorianEaster(const Integer& y);
Day orthodoxPaschalMoon(const Integer& y);
Day orthodoxEaster(const Integer& y);

}  // namespace strata::time
