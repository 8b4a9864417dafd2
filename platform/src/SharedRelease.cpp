#include "strata/SharedRelease.hpp"

#include <new>
#include <vector>

namespace strata::platform::detail {

constinit thread_local PendingReleases* pendingReleases = nullptr;

namespace {

// The releases waiting for the one running on this thread: objects, the
// first few in place (the header pushes those), so that dropping a node
// that owns a handful of others (a carrier's step, made and dropped at
// every step of a loop) allocates nothing, the rest, for a long chain, in a
// vector; and shared owners, which are rarer, in a vector of their own.
// Their order does not matter: each is a release of its own. Each is two
// plain words, copied as such (a record with an owner in it was moved
// through the queue a field at a time, and reading one back stalled on the
// stores that wrote it).
class Queue : public PendingReleases {
 public:
  Queue() noexcept {}
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;

  void push(QueuedRelease r) {
    if (n < kInline) slots[n++] = r;
    else more_.push_back(r);
  }
  void push(std::shared_ptr<const void>&& p) { shared_.push_back(std::move(p)); }

  // Runs the latest release; false when none waits.
  bool runOne() noexcept {
    QueuedRelease r;
    if (!more_.empty()) {
      r = more_.back();
      more_.pop_back();
    } else if (n > 0) {
      r = slots[--n];
    } else if (!shared_.empty()) {
      std::shared_ptr<const void> p = std::move(shared_.back());
      shared_.pop_back();
      return true;  // p released here
    } else {
      return false;
    }
    r.destroy(r.obj);
    return true;
  }

 private:
  std::vector<QueuedRelease> more_;
  std::vector<std::shared_ptr<const void>> shared_;
};

template <class First>
void drain(First&& first) noexcept {
  Queue queue;
  pendingReleases = &queue;
  first();
  while (queue.runOne()) {
  }
  pendingReleases = nullptr;
}

}  // namespace

void releaseSharedSlow(std::shared_ptr<const void>&& p) noexcept {
  if (pendingReleases) static_cast<Queue*>(pendingReleases)->push(std::move(p));
  else drain([&p] { p.reset(); });
}

void releaseLaterSlow(void* obj, void (*destroy)(void*) noexcept) noexcept {
  if (pendingReleases) static_cast<Queue*>(pendingReleases)->push(QueuedRelease{obj, destroy});
  else drain([obj, destroy] { destroy(obj); });
}

}  // namespace strata::platform::detail
