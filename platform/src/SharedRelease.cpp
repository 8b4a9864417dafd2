#include "strata/SharedRelease.hpp"

#include <new>
#include <vector>

namespace strata::detail {

namespace {

// An object and the function that destroys it: two words, copied as such
// (a record with an owner in it was moved through the queue a field at a
// time, and reading one back stalled on the stores that wrote it).
struct QueuedObject {
  void* obj;
  void (*destroy)(void*) noexcept;
};

// The releases waiting for the one running on this thread: objects, the
// first few in place, so that dropping a node that owns a handful of others
// (a carrier's step, made and dropped at every step of a loop) allocates
// nothing, the rest, for a long chain, in a vector; and shared owners,
// which are rarer, in a vector of their own. Their order does not matter:
// each is a release of its own.
class Queue {
 public:
  Queue() noexcept {}
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;

  void push(QueuedObject r) {
    if (n_ < kInline) inline_[n_++] = r;
    else more_.push_back(r);
  }
  void push(std::shared_ptr<const void>&& p) { shared_.push_back(std::move(p)); }

  // Runs the latest release; false when none waits.
  bool runOne() noexcept {
    QueuedObject r;
    if (!more_.empty()) {
      r = more_.back();
      more_.pop_back();
    } else if (n_ > 0) {
      r = inline_[--n_];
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
  static constexpr int kInline = 8;
  // Raw: made only as releases arrive (zeroing the slots per release cost
  // more than the release).
  QueuedObject inline_[kInline];
  int n_ = 0;
  std::vector<QueuedObject> more_;
  std::vector<std::shared_ptr<const void>> shared_;
};

// The queue of the release running on this thread; null when none runs.
// Initial-exec: every last release of a node reads it, without a call into
// the loader.
__attribute__((tls_model("initial-exec"))) constinit thread_local Queue* pending = nullptr;

template <class First>
void drain(First&& first) noexcept {
  Queue queue;
  pending = &queue;
  first();
  while (queue.runOne()) {
  }
  pending = nullptr;
}

}  // namespace

void releaseSharedSlow(std::shared_ptr<const void>&& p) noexcept {
  if (pending) pending->push(std::move(p));
  else drain([&p] { p.reset(); });
}

void releaseLater(void* obj, void (*destroy)(void*) noexcept) noexcept {
  if (pending) pending->push(QueuedObject{obj, destroy});
  else drain([obj, destroy] { destroy(obj); });
}

}  // namespace strata::detail
