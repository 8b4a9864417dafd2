// The quarter pattern as plain functions: fromYearQuarter builds a Quarter
// from a year and a QuarterOfYear, toYearQuarter takes it apart.
//
//   Quarter q = chronoshim::fromYearQuarter(0, Q4);         // count 3
//   auto [y, k] = chronoshim::toYearQuarter(Quarter(-1));   // (-1, Q4)
#pragma once

#include <utility>

#include "strata/Data/Time/Calendar/Quarter.hpp"

namespace strata::chronoshim {
using namespace ::strata::time;

inline Quarter fromYearQuarter(const Integer& year, QuarterOfYear q) { return YearQuarter(year, q); }
inline std::pair<Integer, QuarterOfYear> toYearQuarter(const Quarter& q) { return matchYearQuarter(q); }
}  // namespace strata::chronoshim
