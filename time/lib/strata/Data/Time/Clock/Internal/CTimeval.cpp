/*
 * Reads the system time through gettimeofday, raising the errno error on failure rather than
 * returning the zeroed record.
 */
#include "strata/Data/Time/Clock/Internal/CTimeval.hpp"

#include <sys/time.h>

#include <cerrno>

#include "strata/Control/Exception.hpp"

namespace strata::time {

CTimeval getCTimeval() {
  struct timeval tv{0, 0};
  if (::gettimeofday(&tv, nullptr) == -1) throwErrno("gettimeofday", errno);
  return CTimeval(tv.tv_sec, tv.tv_usec);
}

}  // namespace strata::time
