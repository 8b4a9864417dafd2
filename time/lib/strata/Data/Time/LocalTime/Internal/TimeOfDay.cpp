/*
 * Checks and converts times of day against day counts, lengths of time and fractions of a day, and
 * writes them as text. The sums are done on exact integers or rationals and narrowed once whole
 * days are split off.
 */
#include "strata/Data/Time/LocalTime/Internal/TimeOfDay.hpp"

namespace strata::time {

Maybe<TimeOfDay> makeTimeOfDayValid(Int h, Int m, const Pico& s) {
  if (h < 0 || h > 23) return Nothing;
  if (m < 0 || m > 59) return Nothing;
  // Seconds below 61 pass in whichever minute, so 12:30:60.5 is accepted as well as 23:59:60.
  if (s.value().signum() < 0 || s.value() >= Integer(61LL * picosPerSecond)) return Nothing;
  return TimeOfDay(h, m, s);
}

std::pair<Integer, TimeOfDay> timeToDaysAndTimeOfDay(const NominalDiffTime& t) {
  using namespace detail::tod;
  // Whole days first, exactly, so that no length wraps; the rest of a day
  // fits 64 bits.
  auto [d, r] = divMod(t.picos(), Integer(86400LL * picosPerSecond));
  // Here r lies within one day, so n is 0 to 1439 and fits Int. A length of -1 s gives day -1 and
  // 23:59:59.
  auto [n, s] = divMod(r, Integer(60LL * picosPerSecond));
  Int mins = static_cast<Int>(n.toInt64Wrap());
  return {std::move(d), TimeOfDay(mins / 60, mins % 60, MkFixed<E12>(std::move(s)))};
}

NominalDiffTime daysAndTimeOfDayToTime(const Integer& d, const TimeOfDay& t) {
  Integer secs = ((d * 24 + t.todHour) * 60 + t.todMin) * 60;
  return NominalDiffTime(Pico::fromInteger(secs) + t.todSec);
}

Rational timeOfDayToDayFraction(const TimeOfDay& t) {
  return Rational(timeOfDayToTime(t).picos(), Integer(86400LL * picosPerSecond));
}

TimeOfDay dayFractionToTimeOfDay(const Rational& r) {
  return timeToTimeOfDay(DiffTime::fromRational(r * Rational(Integer(86400))));
}

namespace detail::tod {
void appendTimeOfDay(String& out, const TimeOfDay& t) {
  appendPaddedNum(out, Pad(2, U'0'), t.todHour);
  out += ':';
  appendPaddedNum(out, Pad(2, U'0'), t.todMin);
  out += ':';
  out += show2Fixed(t.todSec);
}
}  // namespace detail::tod

}  // namespace strata::time
