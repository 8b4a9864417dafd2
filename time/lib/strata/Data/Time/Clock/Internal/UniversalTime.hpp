// Universal time (mean solar time at longitude 0) as a rational Modified
// Julian Date: days since 1858-11-17 00:00, the fraction being the time of day.
//
//   UniversalTime noon = ModJulianDate(Rational(117699, 2));  // MJD 58849.5
#pragma once

#include "strata/Fwd/Describe.hpp"
#include "strata/Data/Ratio.hpp"

namespace strata::time {

class UniversalTime {
 public:
  explicit UniversalTime(Rational mjd) : getModJulianDate(std::move(mjd)) {}
  friend bool operator==(const UniversalTime&, const UniversalTime&) = default;
  friend std::strong_ordering operator<=>(const UniversalTime& a, const UniversalTime& b) {
    return a.getModJulianDate <=> b.getModJulianDate;
  }
  Rational getModJulianDate;
};

STRATA_DATA_NEWTYPE(UniversalTime, "time", "Data.Time.Clock.Internal.UniversalTime.UniversalTime", "ModJulianDate",
                    getModJulianDate)
STRATA_OMIT(UniversalTime, strata::Show)
STRATA_OMIT(UniversalTime, strata::Read)

inline UniversalTime ModJulianDate(Rational r) { return UniversalTime(std::move(r)); }
inline const Rational& getModJulianDate(const UniversalTime& u) { return u.getModJulianDate; }

}  // namespace strata::time
