// System calls that a signal can interrupt are made again until they
// finish: a handler installed without automatic restart must not turn into
// an error of whatever call it landed in (an open of a named pipe waits for
// the other end, a terminal call for its queue). close is the exception:
// the descriptor is released even when close reports the interruption, so
// a second close could release one another thread has just been given.
#pragma once

#include <cerrno>

namespace strata::platform::detail {

// f() until it gives something other than -1 with errno EINTR.
template <class F>
auto retryInterrupted(F f) {
  for (;;) {
    auto r = f();
    if (r != -1 || errno != EINTR) return r;
  }
}

}  // namespace strata::platform::detail
