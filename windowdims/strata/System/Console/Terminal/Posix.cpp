/*
 * Asks the operating system for a terminal's rows and columns. fdCounts and handleCounts build
 * actions that reach queryCounts when run, the second while holding the handle's lock. queryCounts
 * raises a failed call as an I/O exception and catches it itself, giving an empty result.
 */
#include "strata/System/Console/Terminal/Posix.hpp"

#include <sys/ioctl.h>

#include <cerrno>

namespace strata::windowdims {

static_assert(windowSizeRequest == TIOCGWINSZ);
static_assert(sizeof(winsize) == 8);

namespace {

Maybe<CWin> queryCounts(Fd fd) {
  try {
    // The record lives for the call only; the pixel counts are left as they are.
    alignas(2) unsigned char buf[8];
    Ptr<CWin> p{buf};
    Storable<CWin>::poke(p, CWin{0, 0});
    if (windowdims::ioctl(fd, windowSizeRequest, p) == -1) throwErrno("ioctl", errno);
    return Storable<CWin>::peek(p);
  } catch (const IOException&) {
    return std::nullopt;
  }
}

}  // namespace

Int32 ioctl(Fd fd, unsigned long request, Ptr<CWin> p) { return ::ioctl(fd, request, p.addr); }

IO<Maybe<CWin>> fdCounts(Fd fd) {
  return io([fd] { return queryCounts(fd); });
}

IO<Maybe<CWin>> handleCounts(const Handle& h) {
  // The handle is captured by value because the action may run after the caller's reference is
  // gone.
  return io([h]() -> Maybe<CWin> {
    HandleLock lock("hSize", h);
    if (lock.device() != HandleDevice::FileDescriptor) return std::nullopt;
    return queryCounts(lock.fd());
  });
}

}  // namespace strata::windowdims
