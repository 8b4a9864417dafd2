/*
 * Writes a day as its Julian year and three-digit day of the year, such as "1858-309".
 */
#include "strata/Data/Time/Calendar/JulianYearDay.hpp"

namespace strata::time {

String showJulianYearAndDay(const Day& d) {
  auto [y, n] = toJulianYearAndDay(d);
  String out;
  appendPaddedNum(out, Pad(4, U'0'), y);
  out += '-';
  appendPaddedNum(out, Pad(3, U'0'), n);
  return out;
}

}  // namespace strata::time
