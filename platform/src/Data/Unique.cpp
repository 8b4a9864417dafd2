/*
 * Hands out distinct process-wide numbers from 1 up through an atomic counter.
 */
#include "strata/Data/Unique.hpp"

#include <atomic>

namespace strata {

Unique nextUnique() {
  static std::atomic<Int> counter{0};
  return Unique(counter.fetch_add(1, std::memory_order_relaxed) + 1);
}

}  // namespace strata
