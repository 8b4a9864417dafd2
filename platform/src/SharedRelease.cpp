#include "strata/SharedRelease.hpp"

#include <vector>

namespace strata::detail {

namespace {
// The queue of the release running on this thread; null when none runs.
thread_local std::vector<std::shared_ptr<const void>>* pending = nullptr;
}  // namespace

void releaseSharedSlow(std::shared_ptr<const void>&& p) noexcept {
  if (pending) {
    pending->push_back(std::move(p));
    return;
  }
  std::vector<std::shared_ptr<const void>> queue;
  pending = &queue;
  p.reset();
  while (!queue.empty()) {
    std::shared_ptr<const void> next = std::move(queue.back());
    queue.pop_back();
    next.reset();
  }
  pending = nullptr;
}

}  // namespace strata::detail
