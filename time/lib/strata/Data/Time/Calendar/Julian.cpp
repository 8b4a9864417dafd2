/*
 * Turns a day into a Julian date, shifts the month, and builds a day again. Year steps become
 * twelve times as many months, and durations build on the month additions. Both differences share
 * one template that takes the matching month addition as an argument.
 */
#include "strata/Data/Time/Calendar/Julian.hpp"

#include "strata/Data/Time/Calendar/Private.hpp"

namespace strata::time {

String showJulian(const Day& day) {
  auto [y, m, d] = toJulian(day);
  String out;
  appendPaddedNum(out, Pad(4, U'0'), y);
  out += '-';
  appendPaddedNum(out, Pad(2, U'0'), m);
  out += '-';
  appendPaddedNum(out, Pad(2, U'0'), d);
  return out;
}

namespace {

template <class Add>
CalendarDiffDays diffJulian(const Day& day2, const Day& day1, Add add) {
  auto [months, a] = wholeMonthsBetween(day2, day1, [](const Day& d) { return toJulian(d); }, add);
  return {std::move(months), diffDays(day2, a)};
}

}  // namespace

Day addJulianMonthsClip(const Integer& n, const Day& day) {
  auto [y, m, d] = toJulian(day);
  auto [y1, m1] = shiftMonths(y, m, n);
  // fromJulian clips d into the new month: one month after 2023-01-31 is 2023-02-28.
  return fromJulian(y1, m1, d);
}

Day addJulianMonthsRollOver(const Integer& n, const Day& day) {
  auto [y, m, d] = toJulian(day);
  auto [y1, m1] = shiftMonths(y, m, n);
  // Building the first of the month keeps d out of the clipping, so surplus days run on:
  // 2023-01-31 plus one month is 1 February plus 30 days, 2023-03-03.
  return addDays(Integer(d - 1), fromJulian(y1, m1, 1));
}

Day addJulianYearsClip(const Integer& n, const Day& d) { return addJulianMonthsClip(n * 12, d); }
Day addJulianYearsRollOver(const Integer& n, const Day& d) { return addJulianMonthsRollOver(n * 12, d); }

Day addJulianDurationClip(const CalendarDiffDays& x, const Day& d) {
  // Months go before days, and the order matters: 2023-01-30 plus one month and one day passes 28
  // February to reach 1 March, while days first would end on 28 February.
  return addDays(x.cdDays, addJulianMonthsClip(x.cdMonths, d));
}
Day addJulianDurationRollOver(const CalendarDiffDays& x, const Day& d) {
  return addDays(x.cdDays, addJulianMonthsRollOver(x.cdMonths, d));
}

CalendarDiffDays diffJulianDurationClip(const Day& day2, const Day& day1) {
  return diffJulian(day2, day1, [](const Integer& n, const Day& d) { return addJulianMonthsClip(n, d); });
}
CalendarDiffDays diffJulianDurationRollOver(const Day& day2, const Day& day1) {
  return diffJulian(day2, day1,
                    [](const Integer& n, const Day& d) { return addJulianMonthsRollOver(n, d); });
}

}  // namespace strata::time
