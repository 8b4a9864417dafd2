// Ordinal dates of the proleptic Julian calendar: every fourth year is a leap
// year, with a year 0 (a leap year) and negative years before it. Julian
// 0001-01-01 is the day with count -678577.
//
//   auto [y, n] = toJulianYearAndDay(ModifiedJulianDay(0));   // (1858, 309)
//   Day d = fromJulianYearAndDay(2023, 366);                  // clipped to day 365
#pragma once

#include <utility>

#include "strata/Data/Time/Calendar/Days.hpp"
#include "strata/Data/Time/Calendar/Private.hpp"
#include "strata/Basic.hpp"
#include "strata/Kiln/Num/IntegerCore.hpp"
#include "strata/Data/Maybe.hpp"

namespace strata::time {

namespace civil {
// The Julian calendar repeats every cycle of 4 years, 1461 days; counts here
// start on Julian 0001-01-01 and the fourth year of a cycle is the leap year.
inline constexpr Int64 julianCycleDays = 1461;
inline constexpr Int64 julianZero = 678577;  // MJD + julianZero = days since 0001-01-01

// (year within the cycle 0..3, day of the year 1..366) of day r (0..1460).
constexpr std::pair<Int64, Int> julianYearOfCycle(Int64 r) {
  Int64 y = r / 365 < 3 ? r / 365 : 3;
  return {y, static_cast<Int>(r - y * 365 + 1)};
}
}  // namespace civil

inline bool isJulianLeapYear(const Integer& y) {
  if (y.fitsInt64()) return floorMod(y.toInt64Wrap(), 4) == 0;
  return divModSmall(y, 4).second == 0;
}

// (year, day of the year 1..366).
inline std::pair<Integer, Int> toJulianYearAndDay(const Day& d) {
  const Integer& c = d.toModifiedJulianDay;
  if (c.fitsInt64()) {
    Int64 m = c.toInt64Wrap();
    // Whole cycles first, so that the offset to 0001-01-01 cannot overflow.
    Int64 q = floorDiv(m, civil::julianCycleDays);
    Int64 r = floorMod(m, civil::julianCycleDays) + civil::julianZero;
    q += r / civil::julianCycleDays;
    r %= civil::julianCycleDays;
    auto [y, n] = civil::julianYearOfCycle(r);
    return {Integer(q) * 4 + Integer(y + 1), n};
  }
  auto [q, r] = divModSmall(c + civil::julianZero, civil::julianCycleDays);
  auto [y, n] = civil::julianYearOfCycle(r);
  return {q * 4 + Integer(y + 1), n};
}

// Day n of Julian year y, n clipped into the year.
inline Day fromJulianYearAndDay(const Integer& year, Int n) {
  Int n1 = n < 1 ? 1 : (n > 365 && !isJulianLeapYear(year)) ? 365 : (n > 366 ? 366 : n);
  if (year.fitsInt64()) {
    Int64 y = year.toInt64Wrap();
    if (y > -(Int64(1) << 40) && y < (Int64(1) << 40)) {
      Int64 p = y - 1;
      return Day(Integer(n1 + 365 * p + floorDiv(p, 4) - 678578));
    }
  }
  Integer p = year - 1;
  return Day(Integer(n1 - 678578) + p * 365 + divModSmall(p, 4).first);
}

inline Maybe<Day> fromJulianYearAndDayValid(const Integer& year, Int n) {
  if (n < 1) return Nothing;
  if (n > 365 && (n > 366 || !isJulianLeapYear(year))) return Nothing;
  return fromJulianYearAndDay(year, n);
}

// "YYYY-DDD" of the Julian ordinal date.
String showJulianYearAndDay(const Day& d);

}  // namespace strata::time
