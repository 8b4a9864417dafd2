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

// The same for a count that may be a static object's, which stays 0 for
// good: retaining and releasing it does nothing, and it is never destroyed.
// A step made once per process (a carrier's `get`) is then shared by every
// thread with no count written.
template <class C>
[[gnu::always_inline]] inline void countRetainOrStatic(std::atomic<C>& m) noexcept {
  const C n = m.load(std::memory_order_relaxed);
  if (__builtin_expect(n == 0, 0)) return;
  if (__libc_single_threaded)
    m.store(n + 1, std::memory_order_relaxed);
  else
    m.fetch_add(1, std::memory_order_relaxed);
}
template <class C>
[[gnu::always_inline]] inline bool countReleaseOrStatic(std::atomic<C>& m) noexcept {
  const C n = m.load(std::memory_order_acquire);
  if (n <= 1) return n == 1;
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
