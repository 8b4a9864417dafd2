/*
 * Wraps the system clock queries, turning a failed call into a Left, a Nothing or a raised error
 * depending on the entry point.
 */
#include "strata/Data/Time/Clock/Internal/CTimespec.hpp"

#include <cerrno>

#include "strata/Control/Exception.hpp"
#include "strata/Data/Either.hpp"

namespace strata::time {

void clockGetTimeFailed(int err) { throwErrno("clock_gettime", err); }

Either<int, CTimespec> clockGetRes(ClockID id) {
  struct timespec ts{0, 0};
  if (::clock_getres(id, &ts) != 0) return Left(errno);
  return Right(CTimespec(ts.tv_sec, ts.tv_nsec));
}

Maybe<CTimespec> clockResolution(ClockID id) {
  auto r = clockGetRes(id);
  if (r.isLeft()) return Nothing;
  return r.right();
}

const CTimespec& realtimeRes() {
  // A function-local static, so a successful query is kept for later calls; if the initialiser
  // throws, the next call tries again.
  static const CTimespec res = [] {
    auto r = clockGetRes(clock_REALTIME);
    if (r.isLeft()) throwErrno("clock_getres", r.left());
    return r.right();
  }();
  return res;
}

}  // namespace strata::time
