// The month patterns as plain functions: fromYearMonth/toYearMonth for
// (year, month of year) and fromMonthDay/toMonthDay for (month, day of
// month), each the building or matching direction of YearMonth or MonthDay.
//
//   Month m = chronoshim::fromYearMonth(2024, 13);         // 2024-12: clipped
//   auto [y, k] = chronoshim::toYearMonth(Month(-1));      // (-1, 12)
//   Day d = chronoshim::fromMonthDay(m, 32);               // 2025-01-01: not clipped
#pragma once

#include <utility>

#include "strata/Data/Time/Calendar/Month.hpp"

namespace strata::chronoshim {
using namespace ::strata::time;

// The month of year is clipped into 1 to 12.
inline Month fromYearMonth(const Integer& year, Int monthOfYear) { return YearMonth(year, monthOfYear); }
// (year, month of year 1 to 12).
inline std::pair<Integer, Int> toYearMonth(const Month& m) { return matchYearMonth(m); }
// The first day of the month plus (day - 1): 0 is the last day of the month
// before, and days past the month's end run on.
inline Day fromMonthDay(const Month& m, Int dayOfMonth) { return MonthDay(m, dayOfMonth); }
// (the month holding the day, day of month from 1).
inline std::pair<Month, Int> toMonthDay(const Day& d) { return matchMonthDay(d); }
}  // namespace strata::chronoshim
