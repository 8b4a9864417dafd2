/*
 * Gives each thread its own number, from 1 up, fixed at its first call.
 */
#include "strata/Control/Concurrent.hpp"

#include <atomic>

namespace strata {

ThreadId currentThreadId() {
  static std::atomic<Word64> next{1};
  thread_local const Word64 mine = next.fetch_add(1, std::memory_order_relaxed);
  return ThreadId(mine);
}

}  // namespace strata
