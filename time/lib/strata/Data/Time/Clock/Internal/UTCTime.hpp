// An instant of UTC: a day and the SI seconds since its midnight. A time of day
// from 86400 s up to 86401 s is a leap second at the end of the day. Nothing is
// normalised, so the order is by fields (day, then time of day).
//
//   UTCTime t(fromGregorian(2024, 3, 1), secondsToDiffTime(45296));
//   show(t);                                           // "2024-03-01 12:34:56 UTC"
#pragma once

#include "strata/Data/Time/Calendar/Days/Values.hpp"
#include "strata/Data/Time/Clock/Internal/DiffTime.hpp"
#include "strata/Fwd/Describe.hpp"

namespace strata::time {

class UTCTime {
 public:
  UTCTime(Day day, DiffTime dayTime) noexcept
      : utctDay(std::move(day)), utctDayTime(std::move(dayTime)) {}
  friend bool operator==(const UTCTime&, const UTCTime&) = default;
  friend std::strong_ordering operator<=>(const UTCTime& a, const UTCTime& b) {
    if (auto c = a.utctDay <=> b.utctDay; c != 0) return c;
    return a.utctDayTime <=> b.utctDayTime;
  }
  Day utctDay;
  DiffTime utctDayTime;
};

STRATA_DATA_RECORD(UTCTime, "time", "Data.Time.Clock.Internal.UTCTime.UTCTime", "UTCTime", (utctDay, utctDayTime))
STRATA_OMIT(UTCTime, strata::Show)
STRATA_OMIT(UTCTime, strata::Read)

inline const Day& utctDay(const UTCTime& t) { return t.utctDay; }
inline const DiffTime& utctDayTime(const UTCTime& t) { return t.utctDayTime; }

}  // namespace strata::time
