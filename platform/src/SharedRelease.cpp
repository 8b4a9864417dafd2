#include "strata/SharedRelease.hpp"

#include <vector>

namespace strata::detail {

namespace {
// A release waiting for the one running: a shared node, or an object and the
// function that destroys it.
struct QueuedRelease {
  std::shared_ptr<const void> node;
  void* obj = nullptr;
  void (*destroy)(void*) noexcept = nullptr;
  void run() noexcept {
    if (obj) destroy(obj);
    else node.reset();
  }
};
// The queue of the release running on this thread; null when none runs.
// Initial-exec: every last release of a node reads it, without a call into
// the loader.
__attribute__((tls_model("initial-exec"))) constinit thread_local std::vector<QueuedRelease>* pending = nullptr;

void drain(QueuedRelease first) noexcept {
  std::vector<QueuedRelease> queue;
  pending = &queue;
  first.run();
  while (!queue.empty()) {
    QueuedRelease next = std::move(queue.back());
    queue.pop_back();
    next.run();
  }
  pending = nullptr;
}
}  // namespace

void releaseSharedSlow(std::shared_ptr<const void>&& p) noexcept {
  if (pending) pending->push_back(QueuedRelease{std::move(p)});
  else drain(QueuedRelease{std::move(p)});
}

void releaseLater(void* obj, void (*destroy)(void*) noexcept) noexcept {
  if (pending) pending->push_back(QueuedRelease{nullptr, obj, destroy});
  else drain(QueuedRelease{nullptr, obj, destroy});
}

}  // namespace strata::detail
