#include "strata/SharedRelease.hpp"

#include <vector>

namespace strata::detail {

namespace {
// A release waiting for the one running: a shared node, or an object and the
// function that destroys it.
struct Pending {
  std::shared_ptr<const void> node;
  void* obj = nullptr;
  void (*destroy)(void*) noexcept = nullptr;
  void run() noexcept {
    if (obj) destroy(obj);
    else node.reset();
  }
};
// The queue of the release running on this thread; null when none runs.
thread_local std::vector<Pending>* pending = nullptr;

void drain(Pending first) noexcept {
  std::vector<Pending> queue;
  pending = &queue;
  first.run();
  while (!queue.empty()) {
    Pending next = std::move(queue.back());
    queue.pop_back();
    next.run();
  }
  pending = nullptr;
}
}  // namespace

void releaseSharedSlow(std::shared_ptr<const void>&& p) noexcept {
  if (pending) pending->push_back(Pending{std::move(p)});
  else drain(Pending{std::move(p)});
}

void releaseLater(void* obj, void (*destroy)(void*) noexcept) noexcept {
  if (pending) pending->push_back(Pending{nullptr, obj, destroy});
  else drain(Pending{nullptr, obj, destroy});
}

}  // namespace strata::detail
