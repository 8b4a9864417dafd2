// A compact clock reading: signed seconds and unsigned nanoseconds since the
// clock's epoch. Nanoseconds of 10^9 or more carry a leap second; nothing is
// normalised. Also the real-time clock reader and the TAI clock detection.
//
//   SystemTime now = getSystemTime();
//   if (auto tai = getTAISystemTime()) { SystemTime t = tai->second(); }
#pragma once

#include <cerrno>
#include <utility>

#include "strata/Data/Time/Clock/Internal/CTimespec.hpp"
#include "strata/Data/Time/Clock/Internal/DiffTime.hpp"
#include "strata/Fwd/Describe.hpp"

namespace strata::time {

class SystemTime {
 public:
  constexpr SystemTime(Int64 seconds, Word32 nanoseconds) noexcept
      : systemSeconds(seconds), systemNanoseconds(nanoseconds) {}
  friend constexpr bool operator==(const SystemTime&, const SystemTime&) = default;
  friend constexpr std::strong_ordering operator<=>(const SystemTime&, const SystemTime&) = default;
  Int64 systemSeconds;
  Word32 systemNanoseconds;
};

STRATA_DATA_RECORD(SystemTime, "time", "Data.Time.Clock.Internal.SystemTime.SystemTime", "MkSystemTime",
                   (systemSeconds, systemNanoseconds))
STRATA_OMIT(SystemTime, strata::Show)
STRATA_OMIT(SystemTime, strata::Read)

inline constexpr SystemTime MkSystemTime(Int64 s, Word32 ns) { return SystemTime(s, ns); }

// Only the low 32 bits of the nanoseconds are kept.
inline constexpr SystemTime timespecToSystemTime(const CTimespec& t) {
  return SystemTime(t.tv_sec, static_cast<Word32>(static_cast<Word64>(t.tv_nsec)));
}
inline DiffTime timespecToDiffTime(const CTimespec& t) {
  return picosecondsToDiffTime(Integer(t.tv_sec) * Integer(picosPerSecond) + Integer(t.tv_nsec) * 1000);
}

inline SystemTime getSystemTime() { return timespecToSystemTime(clockGetTime(clock_REALTIME)); }

// The real-time clock's resolution; raises "clock_getres" when unreadable.
const DiffTime& getTime_resolution();

// The TAI clock's resolution and reader, detected once per process. Absent
// where the system has no TAI clock, and also where the kernel's TAI offset
// was never set (a reading within 10 s of the real-time clock), since such a
// clock would give times that are wrong by the whole offset.
using TAISystemClock = std::pair<DiffTime, SystemTime (*)()>;
const Maybe<TAISystemClock>& getTAISystemTime();

namespace detail::systemtime {
// Whether a TAI clock whose reading lies `taiMinusRealtime` picoseconds away
// from the real-time clock has its offset set.
inline bool taiOffsetIsSet(const Integer& taiMinusRealtimePicos) {
  return abs(taiMinusRealtimePicos) >= Integer(10) * Integer(picosPerSecond);
}
}  // namespace detail::systemtime

}  // namespace strata::time

namespace strata {
template <>
struct Show<time::SystemTime> {
  static void showsPrec(Int d, const time::SystemTime& x, String& out) {
    if (d >= 11) out += '(';
    out += "MkSystemTime {systemSeconds = ";
    out += std::to_string(x.systemSeconds);
    out += ", systemNanoseconds = ";
    out += std::to_string(x.systemNanoseconds);
    out += '}';
    if (d >= 11) out += ')';
  }
};
}  // namespace strata
