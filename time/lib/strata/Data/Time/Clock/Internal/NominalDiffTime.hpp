// Lengths of UTC time in which every day is exactly 86400 s (nominalDay). The
// same picosecond arithmetic as DiffTime, as a distinct type.
//
//   NominalDiffTime d = nominalDay;                  // "86400s"
//   Pico s = nominalDiffTimeToSeconds(d);
#pragma once

#include "strata/Data/Time/Clock/Internal/DiffTime.hpp"

namespace strata::time {

class NominalDiffTime : public PicoDuration<NominalDiffTime> {
 public:
  using PicoDuration::PicoDuration;
};

inline NominalDiffTime MkNominalDiffTime(Pico p) { return NominalDiffTime(std::move(p)); }
inline NominalDiffTime secondsToNominalDiffTime(Pico p) { return NominalDiffTime(std::move(p)); }
inline const Pico& nominalDiffTimeToSeconds(const NominalDiffTime& t) { return t.pico(); }

inline const NominalDiffTime nominalDay = NominalDiffTime::fromInteger(86400);

}  // namespace strata::time

namespace strata {
template <>
struct Show<time::NominalDiffTime> : ShowDefaults<Show<time::NominalDiffTime>, time::NominalDiffTime> {
  static void showsPrec(Int, const time::NominalDiffTime& x, String& out) {
    time::duration_detail::appendSeconds(out, x.picos());
    out += 's';
  }
};
template <>
struct Read<time::NominalDiffTime> : ReadDefaults<Read<time::NominalDiffTime>, time::NominalDiffTime> {
  static ReadPrec<time::NominalDiffTime> readPrec();
};
template <>
struct FromRational<time::NominalDiffTime> {
  static time::NominalDiffTime fromRational(const Rational& r) {
    return time::NominalDiffTime::fromRational(r);
  }
};

namespace time::duration_detail {
struct NominalDiffTimeNames {
  static constexpr std::string_view type = "Data.Time.Clock.Internal.NominalDiffTime.NominalDiffTime";
  static constexpr std::string_view con = "MkNominalDiffTime";
};
}  // namespace time::duration_detail

template <>
struct Data<time::NominalDiffTime>
    : time::duration_detail::DurationData<time::NominalDiffTime, time::duration_detail::NominalDiffTimeNames> {};
template <>
struct NFData<time::NominalDiffTime> : NFDataPlain<time::NominalDiffTime> {};
}  // namespace strata
