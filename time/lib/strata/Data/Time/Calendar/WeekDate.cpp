/*
 * Converts days to and from week dates for any choice of week 1 rule and starting weekday. Both
 * directions rest on the day that starts week 1: a day is counted in weeks from it, and a week
 * date is an offset added to it. The validating forms build a day and convert it back to compare.
 * The ISO functions fix the rule and Monday, then delegate.
 */
#include "strata/Data/Time/Calendar/WeekDate.hpp"

namespace strata::time {

Day firstDayOfWeekCalendar(FirstWeekType t, DayOfWeek s, const Integer& y) {
  Day jan1 = fromOrdinalDate(y, 1);
  if (t == FirstWholeWeek) return firstDayOfWeekOnAfter(s, jan1);
  // Starting the search three days before 1 January leaves week 1 at least four days in y. With
  // Monday, 1 January 2010 is a Friday, so the search runs from 29 December 2009 and finds 4
  // January.
  return firstDayOfWeekOnAfter(s, addDays(Integer(-3), jan1));
}

namespace {
Int weekFrom(const Day& d, const Day& start) {
  return 1 + floorDiv(diffDays(d, start).toInt64Wrap(), 7);
}
}  // namespace

std::tuple<Integer, Int, DayOfWeek> toWeekCalendar(FirstWeekType t, DayOfWeek s, const Day& d) {
  Integer y0 = toOrdinalDate(d).first;
  Day j1 = firstDayOfWeekCalendar(t, s, y0);
  // Days before week 1 count from the previous year's start: 2010-01-03 is 370 days after
  // 2008-12-29, giving week 53 of 2009.
  if (d < j1) {
    Integer y = y0 - 1;
    Day start = firstDayOfWeekCalendar(t, s, y);
    return {std::move(y), weekFrom(d, start), dayOfWeek(d)};
  }
  Day j1s = firstDayOfWeekCalendar(t, s, y0 + 1);
  if (d < j1s) return {std::move(y0), weekFrom(d, j1), dayOfWeek(d)};
  return {y0 + 1, weekFrom(d, j1s), dayOfWeek(d)};
}

Day fromWeekCalendar(FirstWeekType t, DayOfWeek s, const Integer& y, Int w, DayOfWeek dw) {
  Int w1 = w <= 0 ? 1 : (w >= 54 ? 53 : w);
  Day d1 = firstDayOfWeekCalendar(t, s, y);
  Int off = dayOfWeekDiff(dw, s);
  auto dayOf = [&](Int k) { return addDays(Integer((k - 1) * 7 + off), d1); };
  if (w1 == 53) {
    Day x = dayOf(53);
    // Week 53 exists only if its day precedes the next year's week 1. For ISO 2014, Monday of week
    // 53 would be 2014-12-29, which already starts 2015, so week 52 gives 2014-12-22.
    if (x >= firstDayOfWeekCalendar(t, s, y + 1)) return dayOf(52);
    return x;
  }
  return dayOf(w1);
}

Maybe<Day> fromWeekCalendarValid(FirstWeekType t, DayOfWeek s, const Integer& y, Int w, DayOfWeek dw) {
  Day d = fromWeekCalendar(t, s, y, w, dw);
  auto [y1, w1, dw1] = toWeekCalendar(t, s, d);
  if (y1 == y && w1 == w && dw1 == dw) return d;
  return Nothing;
}

Day fromWeekDate(const Integer& y, Int w, Int n) {
  DayOfWeek dw = n < 1 ? Monday : (n > 7 ? Sunday : Enum<DayOfWeek>::toEnum(n));
  return fromWeekCalendar(FirstMostWeek, Monday, y, w, dw);
}

Maybe<Day> fromWeekDateValid(const Integer& y, Int w, Int n) {
  // Checked before conversion, because fromWeekDate would clip the number instead of rejecting it.
  if (n < 1 || n > 7) return Nothing;
  return fromWeekCalendarValid(FirstMostWeek, Monday, y, w, Enum<DayOfWeek>::toEnum(n));
}

String showWeekDate(const Day& d) {
  auto [y, w, n] = toWeekDate(d);
  String out;
  appendPaddedNum(out, Pad(4, U'0'), y);
  out += "-W";
  appendPaddedNum(out, Pad(2, U'0'), w);
  out += '-';
  out += static_cast<char>('0' + n);
  return out;
}

}  // namespace strata::time
