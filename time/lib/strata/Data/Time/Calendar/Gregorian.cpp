/*
 * Converts days to and from Gregorian dates for years of any size, writes them as text, and does
 * month, year and duration arithmetic on them. The arithmetic splits a day with toGregorian,
 * shifts its month and rebuilds it. Year and duration additions, and the differences, all rest on
 * the two month additions, so the Clip and RollOver rules are decided there alone.
 */
#include "strata/Data/Time/Calendar/Gregorian.hpp"

namespace strata::time {

namespace civil {

std::tuple<Integer, Int, Int> toGregorianSlow(const Integer& mjd) {
  // The remainder is never negative, even for days before the origin, so it can be cast to
  // unsigned; eras carries the sign and the size.
  auto [eras, rest] = divModSmall(mjd + marchZero, eraDays);
  Civil c = civilOf(static_cast<Word64>(rest));
  return {eras * eraYears + Integer(static_cast<Int64>(c.year)), c.month, c.day};
}

Day fromGregorianSlow(const Integer& year, Int month, Int day) {
  auto [eras, y] = divModSmall(year, eraYears);
  Int m = clip<Int>(1, 12, month);
  Int d = clipDay(isLeap(y), m, day);
  // One era later keeps the March-based year of January and February >= 0.
  Word64 n = civilDays(static_cast<Word64>(y + eraYears), m, d);
  // Takes the added era off again, in signed arithmetic because January of an era's first year
  // lies before that era's March origin.
  return Day(eras * eraDays + Integer(static_cast<Int64>(n) - eraDays - marchZero));
}

}  // namespace civil

void appendGregorian(String& out, const Day& day) {
  auto [y, m, d] = toGregorian(day);
  appendPaddedNum(out, Pad(4, U'0'), y);
  char buf[6] = {'-', char('0' + m / 10), char('0' + m % 10), '-', char('0' + d / 10),
                 char('0' + d % 10)};
  out.append(buf, 6);
}

String showGregorian(const Day& d) {
  String out;
  appendGregorian(out, d);
  return out;
}

Day addGregorianMonthsClip(const Integer& n, const Day& day) {
  auto [y, m, d] = toGregorian(day);
  auto [y1, m1] = shiftMonths(y, m, n);
  // fromGregorian does the clipping: 2024-01-31 plus one month asks for 31 February and gives
  // 2024-02-29.
  return fromGregorian(y1, m1, d);
}

Day addGregorianMonthsRollOver(const Integer& n, const Day& day) {
  auto [y, m, d] = toGregorian(day);
  auto [y1, m1] = shiftMonths(y, m, n);
  // Counts on from the first of the target month, so 2024-01-31 plus one month is 1 February plus
  // 30 days, 2024-03-02.
  return addDays(Integer(d - 1), fromGregorian(y1, m1, 1));
}

Day addGregorianYearsClip(const Integer& n, const Day& d) {
  return addGregorianMonthsClip(n * 12, d);
}
Day addGregorianYearsRollOver(const Integer& n, const Day& d) {
  return addGregorianMonthsRollOver(n * 12, d);
}

Day addGregorianDurationClip(const CalendarDiffDays& x, const Day& d) {
  // The order matters: 2024-01-30 plus P1M1D clips to 29 February, then reaches 1 March.
  return addDays(x.cdDays, addGregorianMonthsClip(x.cdMonths, d));
}
Day addGregorianDurationRollOver(const CalendarDiffDays& x, const Day& d) {
  return addDays(x.cdDays, addGregorianMonthsRollOver(x.cdMonths, d));
}

namespace {

// The same add must be used here and when applying the result, because the days are what remains
// after add has moved d1 by the whole months. From 2024-01-31 to 2024-03-01, Clip gives P1M1D but
// RollOver gives P0M30D, as one month would overshoot to 2 March.
template <class Add>
CalendarDiffDays diffGregorian(const Day& d2, const Day& d1, Add add) {
  auto [months, a] = wholeMonthsBetween(d2, d1, [](const Day& d) { return toGregorian(d); }, add);
  return {std::move(months), diffDays(d2, a)};
}

}  // namespace

CalendarDiffDays diffGregorianDurationClip(const Day& d2, const Day& d1) {
  return diffGregorian(d2, d1, [](const Integer& n, const Day& d) { return addGregorianMonthsClip(n, d); });
}
CalendarDiffDays diffGregorianDurationRollOver(const Day& d2, const Day& d1) {
  return diffGregorian(d2, d1,
                       [](const Integer& n, const Day& d) { return addGregorianMonthsRollOver(n, d); });
}

}  // namespace strata::time

namespace strata {
void Show<time::Day>::showsPrec(Int, const time::Day& d, String& out) { time::appendGregorian(out, d); }
// Each count keeps its own sign and zeros are written out, as in P0M-7D.
void Show<time::CalendarDiffDays>::showsPrec(Int, const time::CalendarDiffDays& x, String& out) {
  out += 'P';
  out += x.cdMonths.toString();
  out += 'M';
  out += x.cdDays.toString();
  out += 'D';
}
}  // namespace strata
