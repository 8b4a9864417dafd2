// TAI time: SI seconds since 1858-11-17 00:00:00 TAI (taiEpoch), without leap
// seconds.
//
//   AbsoluteTime t = addAbsoluteTime(secondsToDiffTime(10), taiEpoch);
//   DiffTime d = diffAbsoluteTime(t, taiEpoch);   // "10s"
#pragma once

#include "strata/Data/Time/Clock/Internal/DiffTime.hpp"
#include "strata/Fwd/Describe.hpp"

namespace strata::time {

class AbsoluteTime {
 public:
  explicit constexpr AbsoluteTime(DiffTime t) noexcept : sinceEpoch_(std::move(t)) {}
  friend bool operator==(const AbsoluteTime&, const AbsoluteTime&) = default;
  friend std::strong_ordering operator<=>(const AbsoluteTime&, const AbsoluteTime&) = default;
  const DiffTime& sinceEpoch() const noexcept { return sinceEpoch_; }

 private:
  friend struct StrataData_AbsoluteTime;  // the reflection reads the count
  DiffTime sinceEpoch_;
};

STRATA_DATA_PLAIN(AbsoluteTime, "time", "Data.Time.Clock.Internal.AbsoluteTime.AbsoluteTime", "MkAbsoluteTime",
                  (sinceEpoch_))
STRATA_OMIT(AbsoluteTime, strata::Show)
STRATA_OMIT(AbsoluteTime, strata::Read)

inline AbsoluteTime MkAbsoluteTime(DiffTime t) { return AbsoluteTime(std::move(t)); }
inline constexpr AbsoluteTime taiEpoch{DiffTime()};
inline AbsoluteTime addAbsoluteTime(const DiffTime& x, const AbsoluteTime& t) { return AbsoluteTime(t.sinceEpoch() + x); }
inline DiffTime diffAbsoluteTime(const AbsoluteTime& a, const AbsoluteTime& b) { return a.sinceEpoch() - b.sinceEpoch(); }

}  // namespace strata::time
