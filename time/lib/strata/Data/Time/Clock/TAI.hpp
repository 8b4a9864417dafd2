// Conversions between UTC and TAI under a leap-second lookup the caller gives
// (the offset TAI - UTC in whole seconds at the start of each day), and the
// TAI clock where the system has a usable one.
//
//   TaiOffsetLookup lk = [](const Day& d) -> Maybe<Int> { return 37; };
//   Maybe<AbsoluteTime> a = utcToTAITime(lk, now);
//   Maybe<UTCTime> u = taiToUTCTime(lk, *a);
#pragma once

#include "strata/Data/Time/Clock/Internal/AbsoluteTime.hpp"
#include "strata/Data/Time/Clock/System.hpp"
#include "strata/Data/Time/LocalTime/Internal/LocalTime.hpp"
#include "strata/Function.hpp"

namespace strata::time {

// A lookup is any callable from a Day to Maybe<Int>; TaiOffsetLookup stores
// one. It is called as often as the conversions need and must be pure.
using TaiOffsetLookup = Function<Maybe<Int>(const Day&)>;

// The passes taiToUTCTime makes at most before it gives up.
inline constexpr int taiSearchMaxPasses = 64;

namespace detail::tai {
template <class L>
Maybe<AbsoluteTime> dayStart(const L& lookup, const Day& d) {
  Maybe<Int> o = lookup(d);
  if (!o) return Nothing;
  return AbsoluteTime(secondsToDiffTime(d.toModifiedJulianDay * 86400 + *o));
}
}  // namespace detail::tai

inline AbsoluteTime taiNominalDayStart(const Day& d) {
  return AbsoluteTime(secondsToDiffTime(d.toModifiedJulianDay * 86400));
}

template <class L>
Maybe<DiffTime> utcDayLength(const L& lookup, const Day& d) {
  Maybe<Int> o0 = lookup(d);
  if (!o0) return Nothing;
  Maybe<Int> o1 = lookup(addDays(1, d));
  if (!o1) return Nothing;
  return secondsToDiffTime(static_cast<Int>(86400u + static_cast<Word>(*o1) - static_cast<Word>(*o0)));
}

template <class L>
Maybe<AbsoluteTime> utcToTAITime(const L& lookup, const UTCTime& t) {
  auto s = detail::tai::dayStart(lookup, t.utctDay);
  if (!s) return Nothing;
  return addAbsoluteTime(t.utctDayTime, *s);
}

// A search for the day holding a. Absent when the lookup lacks a day the
// search needs, when a day's length is negative, or when the search does not
// settle within taiSearchMaxPasses; a day of length zero raises the
// zero-denominator error, as the quotient by its length would.
template <class L>
Maybe<UTCTime> taiToUTCTime(const L& lookup, const AbsoluteTime& a) {
  Day d(div(a.sinceEpoch().picos(), Integer(86400LL * picosPerSecond)));
  for (int pass = 0; pass < taiSearchMaxPasses; ++pass) {
    auto s = detail::tai::dayStart(lookup, d);
    if (!s) return Nothing;
    auto len = utcDayLength(lookup, d);
    if (!len) return Nothing;
    if (len->picos().signum() == 0) throwArith(ArithError::RatioZeroDenominator);
    if (len->picos().signum() < 0) return Nothing;
    DiffTime t = diffAbsoluteTime(a, *s);
    Day next = addDays(div(t.picos(), len->picos()), d);
    if (next == d) return UTCTime(std::move(d), std::move(t));
    d = std::move(next);
  }
  return Nothing;
}

// The TAI clock's resolution and a reader, when the system has a TAI clock
// whose offset from UTC is set (see getTAISystemTime).
using TAIClock = std::pair<DiffTime, AbsoluteTime (*)()>;
const Maybe<TAIClock>& taiClock();

}  // namespace strata::time

namespace strata {
template <>
struct Show<time::AbsoluteTime> {
  static void showsPrec(Int, const time::AbsoluteTime& a, String& out);
};
}  // namespace strata
