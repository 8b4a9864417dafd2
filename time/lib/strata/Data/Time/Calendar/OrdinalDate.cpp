/*
 * Holds the unbounded-range ordinal conversions, the ordinal text, and week-of-year numbering in
 * both directions. Week numbers come from counting week starts since the last day of the previous
 * year; the reverse finds the year's first Monday or Sunday and adds whole weeks and days to 1
 * January.
 */
#include "strata/Data/Time/Calendar/OrdinalDate.hpp"

namespace strata::time {

namespace civil {

std::pair<Integer, Int> toOrdinalDateSlow(const Integer& mjd) {
  // Floor division keeps rest in 0..146096 even for negative counts, so the cast to unsigned holds
  // its value.
  auto [eras, rest] = divModSmall(mjd + marchZero, eraDays);
  auto [y, n] = ordinalOf(static_cast<Word64>(rest));
  return {eras * eraYears + Integer(static_cast<Int64>(y)), n};
}

Day fromOrdinalDateSlow(const Integer& year, Int n) {
  Int n1 = n < 1 ? 1 : (n > 365 && !isLeapYear(year)) ? 365 : (n > 366 ? 366 : n);
  auto [eras, prior] = divModSmall(year - 1, eraYears);
  // Year 1, day 1 has no prior days and gives 1 - 678576 = -678575, the count of 0001-01-01.
  return Day(eras * eraDays +
             Integer(static_cast<Int64>(daysBeforeYear(static_cast<Word64>(prior))) + n1 - 678576));
}

}  // namespace civil

String showOrdinalDate(const Day& d) {
  auto [y, n] = toOrdinalDate(d);
  String out;
  appendPaddedNum(out, Pad(4, U'0'), y);
  out += '-';
  appendPaddedNum(out, Pad(3, U'0'), n);
  return out;
}

namespace {

// Week number and day of the week for a week that starts on the day with
// (count + shift) mod 7 == 0.
std::pair<Int, Int> startWeek(const Day& day, Int64 shift) {
  Integer d = day.toModifiedJulianDay + shift;
  // k is the shifted count of the previous 31 December, so the quotients differ by the week starts
  // in the year so far. For day count 0 with shift 2, d = 2 and k = 2 - 321 = -319, giving 0 -
  // (-46) = week 46.
  Integer k = d - toOrdinalDate(day).second;
  Integer week = div(d, Integer(7)) - div(k, Integer(7));
  return {static_cast<Int>(week.toInt64Wrap()), static_cast<Int>(divModSmall(d, 7).second)};
}

// 0-based day of the year of the first week day: (c - count of 1 January) mod 7.
Integer firstWeekDay(const Day& first, Int64 c) {
  // c is the weekday's count modulo 7: day count 0 is a Wednesday, so Mondays leave 5 and Sundays
  // 4.
  return Integer(divModSmall(Integer(c) - first.toModifiedJulianDay, 7).second);
}

// Subtracting as unsigned makes the smallest Int wrap around instead of overflowing, which would
// be undefined.
Int wrapPred(Int x) { return static_cast<Int>(static_cast<Word>(x) - 1); }

}  // namespace

std::pair<Int, Int> mondayStartWeek(const Day& d) {
  auto [w, k] = startWeek(d, 2);
  return {w, k + 1};
}

std::pair<Int, Int> sundayStartWeek(const Day& d) { return startWeek(d, 3); }

Day fromMondayStartWeek(const Integer& y, Int w, Int u) {
  Day first = fromOrdinalDate(y, 1);
  // Week 0 starts seven days before the first Monday. In 2023 that Monday has offset 1, so week 0,
  // day 7 is 1 - 7 + 6 = 0, 1 January.
  Integer z = firstWeekDay(first, 5) + Integer(7) * Integer(wrapPred(w)) + Integer(wrapPred(u));
  return addDays(z, first);
}

Maybe<Day> fromMondayStartWeekValid(const Integer& y, Int w, Int u) {
  if (u < 1 || u > 7) return Nothing;
  Day first = fromOrdinalDate(y, 1);
  Integer z = firstWeekDay(first, 5) + Integer(7) * Integer(wrapPred(w)) + Integer(wrapPred(u));
  // Week 0 can reach back into the previous year: in 2023 its day 1 has offset -6.
  if (z < 0) return Nothing;
  if (z > (isLeapYear(y) ? 365 : 364)) return Nothing;
  return addDays(z, first);
}

Day fromSundayStartWeek(const Integer& y, Int w, Int u) {
  Day first = fromOrdinalDate(y, 1);
  // u already counts from 0 for Sunday, so only the week is lowered by one.
  Integer z = firstWeekDay(first, 4) + Integer(7) * Integer(wrapPred(w)) + Integer(u);
  return addDays(z, first);
}

Maybe<Day> fromSundayStartWeekValid(const Integer& y, Int w, Int u) {
  if (u < 0 || u > 6) return Nothing;
  Day first = fromOrdinalDate(y, 1);
  Integer z = firstWeekDay(first, 4) + Integer(7) * Integer(wrapPred(w)) + Integer(u);
  if (z < 0) return Nothing;
  // z is 0-based, so the last day of the year is 364, or 365 in a leap year.
  if (z > (isLeapYear(y) ? 365 : 364)) return Nothing;
  return addDays(z, first);
}

}  // namespace strata::time
