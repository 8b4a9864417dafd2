// The most heap a function holds at once, above what was held when it
// started, for tests whose bound is memory: counted on every allocation and
// release of any thread through the address sanitizer's hooks. A build
// without that sanitizer counts nothing: heapCounted() is false there and
// a test skips its memory bound.
//
//   std::size_t peak = strata_test::heapPeakDuring([&] { removeTree(root); });
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STRATA_TEST_HEAP_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define STRATA_TEST_HEAP_HOOKS 1
#endif

#ifdef STRATA_TEST_HEAP_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

namespace strata_test {

namespace heap_detail {
inline std::atomic<bool> on{false};
inline std::atomic<std::int64_t> held{0}, peak{0};

inline void allocated(const volatile void*, std::size_t n) {
  if (!on.load(std::memory_order_relaxed)) return;
  std::int64_t now = held.fetch_add(std::int64_t(n), std::memory_order_relaxed) + std::int64_t(n);
  std::int64_t p = peak.load(std::memory_order_relaxed);
  while (now > p && !peak.compare_exchange_weak(p, now, std::memory_order_relaxed)) {
  }
}
inline void released(const volatile void* ptr) {
#ifdef STRATA_TEST_HEAP_HOOKS
  // Blocks from before the start are subtracted too when they go: the figure
  // may fall short of the truth, never exceed it.
  if (on.load(std::memory_order_relaxed) && ptr)
    held.fetch_sub(std::int64_t(__sanitizer_get_allocated_size(const_cast<const void*>(ptr))),
                   std::memory_order_relaxed);
#else
  (void)ptr;
#endif
}
}  // namespace heap_detail

inline bool heapCounted() {
#ifdef STRATA_TEST_HEAP_HOOKS
  return true;
#else
  return false;
#endif
}

inline std::size_t heapPeakDuring(const std::function<void()>& f) {
#ifdef STRATA_TEST_HEAP_HOOKS
  static const bool installed =
      __sanitizer_install_malloc_and_free_hooks(heap_detail::allocated, heap_detail::released) != 0;
  (void)installed;
#endif
  heap_detail::held = 0;
  heap_detail::peak = 0;
  struct Counting {
    Counting() { heap_detail::on = true; }
    ~Counting() { heap_detail::on = false; }
  } counting;
  f();
  heap_detail::on = false;
  return std::size_t(std::max<std::int64_t>(heap_detail::peak.load(), 0));
}

}  // namespace strata_test
