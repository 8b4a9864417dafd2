// Adding and subtracting UTC times through POSIX seconds: an instant within a
// leap second counts as the next midnight, and results never hold one.
//
//   UTCTime later = addUTCTime(nominalDay, now);
//   NominalDiffTime d = diffUTCTime(later, now);   // 86400s
#pragma once

#include "strata/Data/Time/Clock/POSIX.hpp"

namespace strata::time {

// Both work on the day and the clipped time of day apart, which equals going
// through POSIX seconds but keeps ordinary values in inline integers.
inline UTCTime addUTCTime(const NominalDiffTime& x, const UTCTime& u) {
  auto [k, tod] = divMod(detail::posix::clippedDayTime(u) + x.picos(), Integer(picosPerDay));
  return UTCTime(addDays(k, u.utctDay), picosecondsToDiffTime(std::move(tod)));
}
inline NominalDiffTime diffUTCTime(const UTCTime& a, const UTCTime& b) {
  return NominalDiffTime::fromPicoseconds(
      (a.utctDay.toModifiedJulianDay - b.utctDay.toModifiedJulianDay) * picosPerDay +
      (detail::posix::clippedDayTime(a) - detail::posix::clippedDayTime(b)));
}

}  // namespace strata::time
