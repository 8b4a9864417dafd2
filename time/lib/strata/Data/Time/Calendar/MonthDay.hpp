// Months and days of the month within one year, given only whether the year
// is a leap year, so the Gregorian and the Julian calendar share them. The
// plain forms clip the month into 1..12 and then the day into the month; the
// Valid form rejects either.
//
//   monthAndDayToDayOfYear(false, 3, 1);      // 60
//   auto [m, d] = dayOfYearToMonthAndDay(true, 60);   // (2, 29)
#pragma once

#include <cstdint>
#include <utility>

#include "strata/Data/Time/Calendar/Private.hpp"
#include "strata/Basic.hpp"
#include "strata/Data/Maybe.hpp"

namespace strata::time {

namespace civil {

// Day n (0..365) of a March-based year, 1 March being 0, to (month 3..14,
// 0-based day): from March the month lengths repeat 31 30 31 30 31 every five
// months, a pattern the linear map 2141 n + 197913 over 2^16 captures exactly.
constexpr std::pair<Int, Int> monthOfMarchDay(Word32 n) {
  Word32 k = 2141 * n + 197913;
  return {static_cast<Int>(k >> 16), static_cast<Int>((k & 0xFFFF) / 2141)};
}

// Days from 1 March to the first of month m (3..14) of a March-based year.
constexpr Int marchDaysBeforeMonth(Int m) { return (979 * m - 2919) / 32; }

constexpr Int monthLengthOf(bool leap, Int m) {
  // m in 1..12
  return m == 2 ? (leap ? 29 : 28) : 30 + ((m + (m >> 3)) & 1);
}

// The maps above as tables, for the conversions of the common range: a
// load where the formula takes a multiplication or two and a comparison.
// Each day of a March-based year as its calendar month (1..12), day of the
// month (1..31) and whether it falls in the next calendar year (January and
// February); each calendar month's first day in its March-based year,
// whether that year began in the calendar year before, and the month's
// length in a common year.
struct MarchDay {
  std::uint8_t month, day, nextYear, unused;
};
struct MarchTables {
  MarchDay days[366];
  Word32 monthStart[13];    // [1..12]
  Word32 yearBefore[13];    // [1..12]
  Word64 commonLength[13];  // [1..12]
};
constexpr MarchTables marchTables() {
  MarchTables t{};
  for (Word32 n = 0; n < 366; ++n) {
    auto [m, d] = monthOfMarchDay(n);
    bool next = m > 12;
    t.days[n] = {static_cast<std::uint8_t>(next ? m - 12 : m), static_cast<std::uint8_t>(d + 1),
                 static_cast<std::uint8_t>(next), 0};
  }
  for (Int m = 1; m <= 12; ++m) {
    t.monthStart[m] = static_cast<Word32>(marchDaysBeforeMonth(m <= 2 ? m + 12 : m));
    t.yearBefore[m] = m <= 2 ? 1 : 0;
    t.commonLength[m] = static_cast<Word64>(monthLengthOf(false, m));
  }
  return t;
}
inline constexpr MarchTables kMarchTables = marchTables();

}  // namespace civil

// Days in month m, m clipped into 1..12 first.
constexpr Int monthLength(bool isLeap, Int m) {
  return civil::monthLengthOf(isLeap, clip<Int>(1, 12, m));
}

// Day of the year of month m, day d; m is clipped into 1..12, then d into
// the month.
constexpr Int monthAndDayToDayOfYear(bool isLeap, Int m, Int d) {
  Int m1 = clip<Int>(1, 12, m);
  Int d1 = d < 1 ? 1 : (d > civil::monthLengthOf(isLeap, m1) ? civil::monthLengthOf(isLeap, m1) : d);
  Int k = m1 <= 2 ? 0 : (isLeap ? -1 : -2);
  return strata::div<Int>(367 * m1 - 362, 12) + k + d1;
}

// As above, but Nothing for a month outside 1..12 or a day outside the month.
constexpr Maybe<Int> monthAndDayToDayOfYearValid(bool isLeap, Int m, Int d) {
  if (m < 1 || m > 12) return Nothing;
  if (d < 1 || d > civil::monthLengthOf(isLeap, m)) return Nothing;
  Int k = m <= 2 ? 0 : (isLeap ? -1 : -2);
  return strata::div<Int>(367 * m - 362, 12) + k + d;
}

// (month, day of the month) of day n of the year, n clipped into the year.
constexpr std::pair<Int, Int> dayOfYearToMonthAndDay(bool isLeap, Int n) {
  Int len = isLeap ? 366 : 365;
  Int n1 = n < 1 ? 1 : (n > len ? len : n);
  if (n1 <= 31) return {1, n1};
  Int feb = isLeap ? 29 : 28;
  if (n1 <= 31 + feb) return {2, n1 - 31};
  auto [m, d] = civil::monthOfMarchDay(static_cast<Word32>(n1 - 32 - feb));
  return {m, d + 1};
}

}  // namespace strata::time
