/*
 * Converts between local times and universal time at a longitude, and does arithmetic on local
 * times by reading them in the utc zone and leaving the sums to the UTC functions. It also writes
 * the date and time text that the Show instances of local, zoned, UTC and universal times share.
 */
#include "strata/Data/Time/LocalTime/Internal/LocalTime.hpp"
#include "strata/Data/Time/Clock/Internal/UTCDiff.hpp"

namespace strata::time {

LocalTime ut1ToLocalTime(const Rational& longitude, const UniversalTime& u) {
  Rational l = u.getModJulianDate + longitude / Rational(Integer(360));
  // Floor, not truncation, keeps the fraction from 0 up to 1 before day zero: -0.25 gives day -1
  // and 0.75, which is 18:00.
  Integer n = floor(l);
  return LocalTime(Day(n), dayFractionToTimeOfDay(l - Rational(n)));
}

UniversalTime localTimeToUT1(const Rational& longitude, const LocalTime& l) {
  return UniversalTime(Rational(l.localDay.toModifiedJulianDay) + timeOfDayToDayFraction(l.localTimeOfDay) -
                       longitude / Rational(Integer(360)));
}

NominalDiffTime diffLocalTime(const LocalTime& a, const LocalTime& b) {
  return diffUTCTime(localTimeToUTC(utc, a), localTimeToUTC(utc, b));
}

LocalTime addLocalTime(const NominalDiffTime& x, const LocalTime& l) {
  return utcToLocalTime(utc, addUTCTime(x, localTimeToUTC(utc, l)));
}

namespace detail::localtime {
void appendLocalTime(String& out, const LocalTime& l) {
  out += showGregorian(l.localDay);
  out += ' ';
  tod::appendTimeOfDay(out, l.localTimeOfDay);
}
}  // namespace detail::localtime

}  // namespace strata::time
