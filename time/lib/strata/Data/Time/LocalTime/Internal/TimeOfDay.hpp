// A time of day as a clock shows it: hour, minute and picosecond seconds, with
// seconds of 60 and above for a leap second. Nothing but makeTimeOfDayValid
// checks ranges; conversions carry whole days by floor division.
//
//   TimeOfDay t = timeToTimeOfDay(secondsToDiffTime(86400));   // 23:59:60
//   auto [dayChange, local] = utcToLocalTimeOfDay(hoursToTimeZone(1), t);
#pragma once

#include "strata/Data/Time/Clock/Internal/NominalDiffTime.hpp"
#include "strata/Data/Time/LocalTime/Internal/TimeZone.hpp"
#include "strata/Fwd/Describe.hpp"

namespace strata::time {

class TimeOfDay {
 public:
  constexpr TimeOfDay(Int hour, Int minute, Pico sec) noexcept : todHour(hour), todMin(minute), todSec(std::move(sec)) {}
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
  friend std::strong_ordering operator<=>(const TimeOfDay& a, const TimeOfDay& b) {
    if (auto c = a.todHour <=> b.todHour; c != 0) return c;
    if (auto c = a.todMin <=> b.todMin; c != 0) return c;
    return a.todSec <=> b.todSec;
  }
  Int todHour;
  Int todMin;
  Pico todSec;
};

STRATA_DATA_RECORD(TimeOfDay, "time", "Data.Time.LocalTime.Internal.TimeOfDay.TimeOfDay", "TimeOfDay",
                   (todHour, todMin, todSec))
STRATA_OMIT(TimeOfDay, strata::Show)
STRATA_OMIT(TimeOfDay, strata::Read)

inline constexpr TimeOfDay midnight{0, 0, Pico()};
inline constexpr TimeOfDay midday{12, 0, Pico()};

namespace detail::tod {
inline constexpr Int floorDiv(Int a, Int b) {
  Int q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
inline constexpr Int floorMod(Int a, Int b) { return a - floorDiv(a, b) * b; }
inline constexpr Int wrapAdd(Int a, Int b) {
  return static_cast<Int>(static_cast<Word>(a) + static_cast<Word>(b));
}
}  // namespace detail::tod

Maybe<TimeOfDay> makeTimeOfDayValid(Int h, Int m, const Pico& s);

inline DiffTime timeOfDayToTime(const TimeOfDay& t) {
  return DiffTime(Pico::fromInteger((Integer(t.todHour) * 60 + t.todMin) * 60) + t.todSec);
}
inline DiffTime sinceMidnight(const TimeOfDay& t) { return timeOfDayToTime(t); }

// A day or more becomes 23:59 with seconds of 60 and up; a negative length
// gives a negative hour.
inline TimeOfDay timeToTimeOfDay(const DiffTime& t) {
  const Integer& ps = t.picos();
  if (ps >= Integer(86400LL * picosPerSecond))
    return TimeOfDay(23, 59, MkFixed<E12>(ps - Integer(86340LL * picosPerSecond)));
  auto [n, s] = divMod(ps, Integer(60LL * picosPerSecond));
  Int mins = static_cast<Int>(n.toInt64Wrap());
  return TimeOfDay(detail::tod::floorDiv(mins, 60), detail::tod::floorMod(mins, 60), MkFixed<E12>(std::move(s)));
}
inline TimeOfDay pastMidnight(const DiffTime& t) { return timeToTimeOfDay(t); }

std::pair<Integer, TimeOfDay> timeToDaysAndTimeOfDay(const NominalDiffTime& t);
NominalDiffTime daysAndTimeOfDayToTime(const Integer& d, const TimeOfDay& t);

// The seconds pass through unchanged, so a leap second stays one.
inline std::pair<Integer, TimeOfDay> utcToLocalTimeOfDay(const TimeZone& z, const TimeOfDay& t) {
  using namespace detail::tod;
  Int m1 = wrapAdd(t.todMin, z.timeZoneMinutes);
  Int h1 = wrapAdd(t.todHour, floorDiv(m1, 60));
  return {Integer(floorDiv(h1, 24)), TimeOfDay(floorMod(h1, 24), floorMod(m1, 60), t.todSec)};
}
inline std::pair<Integer, TimeOfDay> localToUTCTimeOfDay(const TimeZone& z, const TimeOfDay& t) {
  return utcToLocalTimeOfDay(minutesToTimeZone(static_cast<Int>(0u - static_cast<Word>(z.timeZoneMinutes))), t);
}

Rational timeOfDayToDayFraction(const TimeOfDay& t);
TimeOfDay dayFractionToTimeOfDay(const Rational& r);

namespace detail::tod {
void appendTimeOfDay(String& out, const TimeOfDay& t);
}

}  // namespace strata::time

namespace strata {
template <>
struct Show<time::TimeOfDay> {
  static void showsPrec(Int, const time::TimeOfDay& t, String& out) { time::detail::tod::appendTimeOfDay(out, t); }
};
}  // namespace strata
