// The operating system's timeval record and gettimeofday, offered for callers
// that want the microsecond clock; nothing else in the library uses it.
// Storable reads and writes the record in the C layout.
//
//   CTimeval tv = getCTimeval();   // raises "gettimeofday" on failure
//   CTimeval back = Storable<CTimeval>::peek(Ptr<CTimeval>{&tv_c});   // from a struct timeval
#pragma once

#include "strata/Basic.hpp"
#include "strata/Foreign/Storable.hpp"

namespace strata::time {

// Whole seconds and microseconds, as the system lays them out. Storable is its one
// interface: no equality, order or text form.
class CTimeval {
 public:
  constexpr CTimeval(Int64 sec, Int64 usec) noexcept : tv_sec(sec), tv_usec(usec) {}
  Int64 tv_sec;
  Int64 tv_usec;
};
static_assert(sizeof(CTimeval) == 16 && alignof(CTimeval) == 8);

inline CTimeval MkCTimeval(Int64 sec, Int64 usec) { return CTimeval(sec, usec); }

CTimeval getCTimeval();

}  // namespace strata::time

// The C layout: seconds at offset 0, then microseconds at 8, each a native
// signed 64-bit word; 16 bytes, aligned to 8.
template <>
struct strata::Storable<strata::time::CTimeval>
    : strata::StorableFields<strata::time::CTimeval, &strata::time::CTimeval::tv_sec,
                             &strata::time::CTimeval::tv_usec> {};
