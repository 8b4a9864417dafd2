// Helpers of the container encoding tests: every chunking of an input,
// truncations, and the largest single allocation made while a check runs.
#pragma once

#include <pthread.h>

#include <atomic>
#include <functional>

#include "strata_test/SmallStack.hpp"
#include "test_class_support.hpp"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (declared here: not every
// compiler installs the header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#define STRATA_CONT_TRACKS_ALLOCATIONS 1
#endif

namespace strata::binary::test {

// The decode of in under chunk sizes 1, 2, 3, 7 and whole must agree.
template <class T>
Outcome decodeEveryChunking(const Bytes& in) {
  Outcome whole = decodeOutcome<T>(in);
  for (size_t size : {size_t(1), size_t(2), size_t(3), size_t(7)}) {
    Outcome o = decodeOutcome<T>(chunked(in, size));
    EXPECT_EQ(o.ok, whole.ok) << "chunk size " << size;
    EXPECT_EQ(o.offset, whole.offset) << "chunk size " << size;
    EXPECT_EQ(o.message, whole.message) << "chunk size " << size;
  }
  return whole;
}

// Every proper prefix of a value's bytes fails, at an offset inside it.
template <class T>
void expectEveryTruncationFails(const Bytes& in) {
  for (size_t n = 0; n < in.size(); ++n) {
    Outcome o = decodeOutcome<T>(Bytes(in.begin(), in.begin() + long(n)));
    EXPECT_FALSE(o.ok) << "prefix of " << n << " bytes";
    EXPECT_LE(o.offset, Int64(n)) << "prefix of " << n << " bytes";
  }
}

// The largest single allocation fn makes (0 where it cannot be observed:
// builds without AddressSanitizer skip the check).
struct AllocationWatch {
  static std::atomic<bool>& on() {
    static std::atomic<bool> flag{false};
    return flag;
  }
  static std::atomic<size_t>& largest() {
    static std::atomic<size_t> n{0};
    return n;
  }
#ifdef STRATA_CONT_TRACKS_ALLOCATIONS
  static void onMalloc(const volatile void*, size_t size) {
    if (!on().load(std::memory_order_relaxed)) return;
    size_t cur = largest().load(std::memory_order_relaxed);
    while (size > cur && !largest().compare_exchange_weak(cur, size)) {
    }
  }
  static void onFree(const volatile void*) {}
  static bool install() {
    static bool ok = __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree) != 0;
    return ok;
  }
#else
  static bool install() { return false; }
#endif
  template <class F>
  static size_t largestDuring(F&& fn) {
    largest() = 0;
    on() = true;
    fn();
    on() = false;
    return largest();
  }
};

using strata_test::onSmallStack;

}  // namespace strata::binary::test
