// The era and month-name patterns over years and month numbers. Every year
// matches exactly one era: CommonEra n is year n for n >= 1, BeforeCommonEra n
// is year 1 - n (BeforeCommonEra 1 is year 0). The month names are the
// numbers 1..12 and match only their own number.
//
//   Integer y = BeforeCommonEra(44);              // year -43
//   if (auto n = matchBeforeCommonEra(y)) ...     // *n == 44
//   if (matchFebruary(m)) ...
#pragma once

#include "strata/Basic.hpp"
#include "strata/Kiln/Num/IntegerCore.hpp"
#include "strata/Data/Maybe.hpp"

namespace strata::time {

inline Integer CommonEra(const Integer& n) { return n; }
// n when y > 0.
inline Maybe<Integer> matchCommonEra(const Integer& y) {
  if (y > 0) return y;
  return Nothing;
}

inline Integer BeforeCommonEra(const Integer& n) { return Integer(1) - n; }
// 1 - y when y <= 0.
inline Maybe<Integer> matchBeforeCommonEra(const Integer& y) {
  if (y <= 0) return Integer(1) - y;
  return Nothing;
}

inline constexpr Int January = 1;
inline constexpr Int February = 2;
inline constexpr Int March = 3;
inline constexpr Int April = 4;
inline constexpr Int May = 5;
inline constexpr Int June = 6;
inline constexpr Int July = 7;
inline constexpr Int August = 8;
inline constexpr Int September = 9;
inline constexpr Int October = 10;
inline constexpr Int November = 11;
inline constexpr Int December = 12;

// Each matches exactly its month number; the pattern has no fields.
inline Maybe<Unit> matchJanuary(Int m) { return m == 1 ? Maybe<Unit>(unit) : Nothing; }
inline Maybe<Unit> matchFebruary(Int m) { return m == 2 ? Maybe<Unit>(unit) : Nothing; }
inline Maybe<Unit> matchMarch(Int m) { return m == 3 ? Maybe<Unit>(unit) : Nothing; }
inline Maybe<Unit> matchApril(Int m) { return m == 4 ? Maybe<Unit>(unit) : Nothing; }
inline Maybe<Unit> matchMay(Int m) { return m == 5 ? Maybe<Unit>(unit) : Nothing; }
inline Maybe<Unit> matchJune(Int m) { return m == 6 ? Maybe<Unit>(unit) : Nothing; }
inline Maybe<Unit> matchJuly(Int m) { return m == 7 ? Maybe<Unit>(unit) : Nothing; }
inline Maybe<Unit> matchAugust(Int m) { return m == 8 ? Maybe<Unit>(unit) : Nothing; }
inline Maybe<Unit> matchSeptember(Int m) { return m == 9 ? Maybe<Unit>(unit) : Nothing; }
inline Maybe<Unit> matchOctober(Int m) { return m == 10 ? Maybe<Unit>(unit) : Nothing; }
inline Maybe<Unit> matchNovember(Int m) { return m == 11 ? Maybe<Unit>(unit) : Nothing; }
inline Maybe<Unit> matchDecember(Int m) { return m == 12 ? Maybe<Unit>(unit) : Nothing; }

}  // namespace strata::time
