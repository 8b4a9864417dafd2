// The operating system's timeval record and gettimeofday, offered for callers
// that want the microsecond clock; nothing else in the library uses it.
//
//   CTimeval tv = getCTimeval();   // raises "gettimeofday" on failure
#pragma once

#include "strata/Basic.hpp"

namespace strata::time {

class CTimeval {
 public:
  constexpr CTimeval(Int64 sec, Int64 usec) noexcept : tv_sec(sec), tv_usec(usec) {}
  friend constexpr bool operator==(const CTimeval&, const CTimeval&) = default;
  Int64 tv_sec;
  Int64 tv_usec;
};
static_assert(sizeof(CTimeval) == 16 && alignof(CTimeval) == 8);

inline CTimeval MkCTimeval(Int64 sec, Int64 usec) { return CTimeval(sec, usec); }

CTimeval getCTimeval();

}  // namespace strata::time
