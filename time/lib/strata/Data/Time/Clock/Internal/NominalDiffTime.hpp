// Lengths of UTC time in which every day is exactly 86400 s (nominalDay). The
// same picosecond arithmetic as DiffTime, as a distinct type.
//
//   NominalDiffTime d = nominalDay;                  // "86400s"
//   Pico s = nominalDiffTimeToSeconds(d);
#pragma once

#include <vector>

#include "strata/Data/Time/Clock/Internal/DiffTime.hpp"

namespace strata::time {

class NominalDiffTime : public PicoDuration<NominalDiffTime> {
 public:
  using PicoDuration::PicoDuration;
};

inline NominalDiffTime MkNominalDiffTime(Pico p) { return NominalDiffTime(std::move(p)); }
inline NominalDiffTime secondsToNominalDiffTime(Pico p) { return NominalDiffTime(std::move(p)); }
inline const Pico& nominalDiffTimeToSeconds(const NominalDiffTime& t) { return t.pico(); }

// Constant-initialised, as the other constants of the time values, so that
// no unit runs an initialiser for them.
inline constexpr NominalDiffTime nominalDay{Pico(Integer(86400 * picosPerSecond))};

namespace detail::duration {
struct NominalDiffTimeNames {
  static constexpr std::string_view type = "Data.Time.Clock.Internal.NominalDiffTime.NominalDiffTime";
  static constexpr std::string_view con = "MkNominalDiffTime";
};
}  // namespace detail::duration
detail::duration::DurationData<NominalDiffTime, detail::duration::NominalDiffTimeNames> strataDataWrapper(
    const NominalDiffTime*);

}  // namespace strata::time

namespace strata {
template <>
struct Show<time::NominalDiffTime> {
  static void showsPrec(Int, const time::NominalDiffTime& x, String& out) {
    time::detail::duration::appendSeconds(out, x.picos());
    out += 's';
  }
};
template <>
struct Read<time::NominalDiffTime> {
  static ReadPrec<time::NominalDiffTime> readPrec();
  static ReadPrec<std::vector<time::NominalDiffTime>> readListPrec();  // the standard list form
};
template <>
struct Enum<time::NominalDiffTime> : time::detail::duration::DurationEnum<time::NominalDiffTime> {};
template <>
struct FromRational<time::NominalDiffTime> {
  static time::NominalDiffTime fromRational(const Rational& r) {
    return time::NominalDiffTime::fromRational(r);
  }
};

template <>
struct NFData<time::NominalDiffTime> : NFDataPlain<time::NominalDiffTime> {};
}  // namespace strata
