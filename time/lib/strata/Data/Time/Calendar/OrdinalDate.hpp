// Ordinal dates (year, day of the year) of the proleptic Gregorian calendar,
// the leap-year rule, and week-of-year numbers with weeks starting on Monday
// or Sunday. Years are unbounded with a year 0; fromOrdinalDate clips the day
// into the year, the Valid forms reject it.
//
//   auto [y, n] = toOrdinalDate(ModifiedJulianDay(0));   // (1858, 321)
//   Day d = fromOrdinalDate(2024, 60);                    // 2024-02-29
//   Maybe<Day> e = fromOrdinalDateValid(2023, 366);       // Nothing
#pragma once

#include <utility>

#include "strata/Data/Time/Calendar/Days.hpp"
#include "strata/Data/Time/Calendar/MonthDay.hpp"
#include "strata/Data/Time/Calendar/Private.hpp"
#include "strata/Basic.hpp"
#include "strata/Kiln/Num/IntegerCore.hpp"
#include "strata/Data/Maybe.hpp"

namespace strata::time {

// Plain-integer forms of the Gregorian conversions. The calendar repeats
// every era of 400 years, 146097 days. Counts here start on 0000-03-01: in a
// March-based year the leap day comes last, so every other month keeps its
// place. Within the common range, |day count| < 2^40 (about three billion
// years either way), a shift by 2^23 whole eras makes every count
// non-negative and all division unsigned; beyond it the unbounded count is
// first split into whole eras.
namespace civil {

inline constexpr Int64 eraDays = 146097;
inline constexpr Int64 eraYears = 400;
// MJD + marchZero = days since 0000-03-01.
inline constexpr Int64 marchZero = 678881;
inline constexpr Int64 fastDays = Int64(1) << 40;
inline constexpr Int64 fastYears = Int64(1) << 31;
inline constexpr Int64 shiftDays = (Int64(1) << 23) * eraDays;
inline constexpr Int64 shiftYears = (Int64(1) << 23) * eraYears;

// -limit < x < limit, in one unsigned comparison.
constexpr bool within(Int64 x, Int64 limit) {
  return static_cast<Word64>(x) + static_cast<Word64>(limit - 1) < static_cast<Word64>(2 * limit - 1);
}

inline bool fastDay(const Integer& c, Int64& m) {
  if (!c.isSmall()) return false;
  m = c.smallValue();
  return within(m, fastDays);
}
inline bool fastYear(const Integer& y, Int64& v) {
  if (!y.isSmall()) return false;
  v = y.smallValue();
  return within(v, fastYears);
}

// Counts within 2^28 days (about 735000 years) of day 0 also fit the
// narrower shift below, which keeps 4n + 3 within 32 bits: 32-bit division
// by a constant is a cheaper multiplication.
inline constexpr Int64 fast32Days = Int64(1) << 28;
inline constexpr Int64 shift32Days = 3670 * eraDays;
inline constexpr Int64 shift32Years = 3670 * eraYears;
inline constexpr Int64 fast32Years = 1000000;
inline constexpr Int64 shift32FromYears = 2560 * eraYears;
inline constexpr Int64 shift32FromDays = 2560 * eraDays;

constexpr bool isLeap(Int64 y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

struct MarchDate {
  Word64 year;     // March-based year, counted from the era-aligned origin
  Word32 dayOfYear;  // 0 is 1 March
};

// n days since 0000-03-01 (of the origin) to its March-based year and day.
// Four days per century plus three, and 2939745 / 2^32 for the 1461/4-day
// year within the century, give exact quotients without a loop.
constexpr MarchDate marchDate(Word64 n) {
  Word64 n1 = 4 * n + 3;
  Word64 century = n1 / 146097;
  auto inCentury = static_cast<Word32>((n1 % 146097) / 4);
  Word64 p = 2939745ULL * (4 * Word64(inCentury) + 3);
  auto yearOfCentury = static_cast<Word32>(p >> 32);
  auto day = static_cast<Word32>(static_cast<Word32>(p) / 2939745 / 4);
  return {100 * century + yearOfCentury, day};
}

// marchDate for n < 2^30 - 2^16, all in 32 bits. Adding back the leap
// days the Gregorian rule drops (one a century, but every fourth) gives the
// day count of the Julian calendar, whose years take 1461 days in four from
// the origin on: the year and its day come from one division.
constexpr MarchDate marchDate32(Word32 n) {
  Word32 century = (4 * n + 3) / 146097;
  Word32 julian = 4 * (n + century - century / 4) + 3;
  return {julian / 1461, julian % 1461 / 4};
}

// Days since the origin's 0000-03-01 of day d (0-based) of month m (3..14)
// of March-based year y.
constexpr Word64 marchDays(Word64 y, Int m, Int d) {
  Word64 c = y / 100;
  return 1461 * y / 4 - c + c / 4 + static_cast<Word64>(civil::marchDaysBeforeMonth(m) + d);
}

// Ordinal date of n days since the origin's 0000-03-01.
constexpr std::pair<Word64, Int> ordinalOf(Word64 n) {
  MarchDate md = marchDate(n);
  if (md.dayOfYear >= 306) return {md.year + 1, static_cast<Int>(md.dayOfYear) - 305};
  return {md.year, static_cast<Int>(md.dayOfYear) + 60 + (isLeap(static_cast<Int64>(md.year)) ? 1 : 0)};
}

// Days since the origin's 0001-01-01 of 1 January of year y + 1, y >= 0.
constexpr Word64 daysBeforeYear(Word64 y) { return 365 * y + y / 4 - y / 100 + y / 400; }

std::pair<Integer, Int> toOrdinalDateSlow(const Integer& mjd);
Day fromOrdinalDateSlow(const Integer& year, Int n);

}  // namespace civil

inline bool isLeapYear(const Integer& y) {
  if (y.fitsInt64()) return civil::isLeap(y.toInt64Wrap());
  return civil::isLeap(divModSmall(y, 400).second);
}

// (year, day of the year 1..366).
inline std::pair<Integer, Int> toOrdinalDate(const Day& day) {
  Int64 m;
  if (civil::fastDay(day.toModifiedJulianDay, m)) {
    auto [y, n] = civil::ordinalOf(static_cast<Word64>(m + civil::marchZero + civil::shiftDays));
    return {Integer(static_cast<Int64>(y) - civil::shiftYears), n};
  }
  return civil::toOrdinalDateSlow(day.toModifiedJulianDay);
}

// Day n of year y, n clipped into the year (below 1 gives 1 January).
inline Day fromOrdinalDate(const Integer& year, Int n) {
  Int64 y;
  if (civil::fastYear(year, y)) {
    Int n1 = n < 1 ? 1 : (n > 365 && !civil::isLeap(y)) ? 365 : (n > 366 ? 366 : n);
    auto prior = static_cast<Word64>(y - 1 + civil::shiftYears);
    return Day(Integer(static_cast<Int64>(civil::daysBeforeYear(prior)) - civil::shiftDays + n1 - 678576));
  }
  return civil::fromOrdinalDateSlow(year, n);
}

// Day n of year y, or Nothing when n lies outside the year.
inline Maybe<Day> fromOrdinalDateValid(const Integer& year, Int n) {
  if (n < 1) return Nothing;
  if (n > 365 && (n > 366 || !isLeapYear(year))) return Nothing;
  return fromOrdinalDate(year, n);
}

// "YYYY-DDD": the year padded to at least four digits, sign before the padding.
String showOrdinalDate(const Day& d);

// (week, day of the week Monday 1..Sunday 7); week 1 starts on the year's
// first Monday, earlier days are in week 0.
std::pair<Int, Int> mondayStartWeek(const Day& d);
// (week, day of the week Sunday 0..Saturday 6); week 1 starts on the first
// Sunday.
std::pair<Int, Int> sundayStartWeek(const Day& d);
// Day of the Monday-based week w, day u (1..7) of year y; nothing is tested.
Day fromMondayStartWeek(const Integer& y, Int w, Int u);
// As above; Nothing for u outside 1..7 or a day outside the year.
Maybe<Day> fromMondayStartWeekValid(const Integer& y, Int w, Int u);
// Day of the Sunday-based week w, day u (0..6) of year y; nothing is tested.
Day fromSundayStartWeek(const Integer& y, Int w, Int u);
Maybe<Day> fromSundayStartWeekValid(const Integer& y, Int w, Int u);

// The pattern YearDay over Day: builds with fromOrdinalDate, matches with
// toOrdinalDate.
inline Day YearDay(const Integer& y, Int n) { return fromOrdinalDate(y, n); }
inline std::pair<Integer, Int> matchYearDay(const Day& d) { return toOrdinalDate(d); }

}  // namespace strata::time
