// Counts of nodes shared between owners. While the process has one thread
// (the C library keeps the flag, and it never returns to true) no other
// thread can see a count, so a plain load and store do the atomic's work at
// a fraction of its cost.
#pragma once

#include <atomic>
#include <sys/single_threaded.h>

namespace strata::platform::detail {

template <class C>
[[gnu::always_inline]] inline void countRetain(std::atomic<C>& m) noexcept {
  if (__libc_single_threaded)
    m.store(m.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  else
    m.fetch_add(1, std::memory_order_relaxed);
}

// True when the caller held the last count. The sole owner skips the
// decrement: nobody else can raise the count.
template <class C>
[[gnu::always_inline]] inline bool countRelease(std::atomic<C>& m) noexcept {
  const C n = m.load(std::memory_order_acquire);
  if (n == 1) return true;
  if (__libc_single_threaded) {
    m.store(n - 1, std::memory_order_relaxed);
    return false;
  }
  return m.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

}  // namespace strata::platform::detail

// Declared for the libraries that count their own shared nodes (layoutdoc).
namespace strata::kiln {
using strata::platform::detail::countRetain;
using strata::platform::detail::countRelease;
}  // namespace strata::kiln
