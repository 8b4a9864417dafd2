// The operating system's timespec record and the clock calls over it: read a
// clock (raising the errno error "clock_gettime"), ask its resolution (an
// either result, never raising), and the clock identifiers. Storable reads
// and writes the record in the C layout.
//
//   CTimespec now = clockGetTime(clock_REALTIME);
//   Maybe<CTimespec> r = clockResolution(clock_REALTIME);
//   Storable<CTimespec>::poke(Ptr<CTimespec>{&ts}, now);   // into a struct timespec
#pragma once

#include <ctime>

#include "strata/Basic.hpp"
#include "strata/Foreign/Storable.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Fwd/Values.hpp"

namespace strata::time {

using ClockID = Int32;

// Whole seconds and nanoseconds, as the system lays them out. Storable is its one
// interface: no equality, order or text form.
class CTimespec {
 public:
  constexpr CTimespec(Int64 sec, Int64 nsec) noexcept : tv_sec(sec), tv_nsec(nsec) {}
  Int64 tv_sec;
  Int64 tv_nsec;
};
static_assert(sizeof(CTimespec) == 16 && alignof(CTimespec) == 8);

inline CTimespec MkCTimespec(Int64 sec, Int64 nsec) { return CTimespec(sec, nsec); }

inline constexpr ClockID clock_REALTIME = CLOCK_REALTIME;
// The Linux TAI clock (11); absent where the system has none.
inline constexpr Maybe<ClockID> clock_TAI =
#ifdef CLOCK_TAI
    Maybe<ClockID>(CLOCK_TAI);
#else
    Maybe<ClockID>();
#endif

// Raises the operating-system error with location "clock_gettime".
[[noreturn]] void clockGetTimeFailed(int err);

inline CTimespec clockGetTime(ClockID id) {
  struct timespec ts;
  if (::clock_gettime(id, &ts) == -1) clockGetTimeFailed(errno);
  return CTimespec(ts.tv_sec, ts.tv_nsec);
}

// Left errno, or Right the resolution (Data/Either.hpp where it is called,
// which brings the list representation).
Either<int, CTimespec> clockGetRes(ClockID id);
// The resolution, absent when the query fails. Each clock is asked once.
Maybe<CTimespec> clockResolution(ClockID id);
// The real-time clock's resolution; raises "clock_getres" when it cannot be read.
const CTimespec& realtimeRes();

}  // namespace strata::time

// The C layout: seconds at offset 0, then nanoseconds at 8, each a native
// signed 64-bit word; 16 bytes, aligned to 8.
template <>
struct strata::Storable<strata::time::CTimespec>
    : strata::StorableFields<strata::time::CTimespec, &strata::time::CTimespec::tv_sec,
                             &strata::time::CTimespec::tv_nsec> {};
