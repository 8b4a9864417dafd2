/*
 * Finds a full moon by stepping back from 19 April of the year, then takes the Sunday strictly
 * after it.
 */
#include "strata/Data/Time/Calendar/Easter.hpp"

#include "strata/Data/Time/Calendar/Julian.hpp"
#include "strata/Data/Time/Calendar/MonthDay.hpp"
#include "strata/Data/Time/Calendar/OrdinalDate.hpp"

namespace strata::time {

Day sundayAfter(const Day& d) {
  // The remainder is 0..6, so 7 - w moves 1 to 7 days and never stays on d.
  Int64 w = divModSmall(d.toModifiedJulianDay + 3, 7).second;  // Sunday is 0
  return addDays(Integer(7 - w), d);
}

Day gregorianPaschalMoon(const Integer& y) {
  Int n = monthAndDayToDayOfYear(isLeapYear(y), 4, 19);
  Integer k = div(y, Integer(100)) + 1;
  Integer a = div(k * 8 + 5, Integer(25));
  Integer b = div(k * 3, Integer(4));
  Int64 g = divModSmall(y, 19).second;
  Int64 s = divModSmall(Integer(14 + 11 * g) - b + a, 30).second;
  // Keeps s1 in 1..29. For 2024, g is 10 and s is 25, giving 25 March.
  Int64 s1 = (s == 0 || (s == 1 && g > 10)) ? s + 1 : s;
  return addDays(Integer(-s1), fromOrdinalDate(y, n));
}

Day gregorianEaster(const Integer& y) { return sundayAfter(gregorianPaschalMoon(y)); }

Day orthodoxPaschalMoon(const Integer& y) {
  // Year 0 is passed on as -1, -1 as -2.
  Integer j = y > 0 ? y : y - 1;
  Int64 e = floorMod(14 + 11 * divModSmall(y, 19).second, 30);
  return addDays(Integer(-e), fromJulian(j, 4, 19));
}

Day orthodoxEaster(const Integer& y) { return sundayAfter(orthodoxPaschalMoon(y)); }

}  // namespace strata::time
