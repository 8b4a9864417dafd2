#include "strata/SharedRelease.hpp"

#include <new>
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
// The releases waiting for the one running on this thread: the first few
// in place, so that dropping a node that owns a handful of others (a
// carrier's step, made and dropped at every step of a loop) allocates
// nothing; the rest, for a long chain, in a vector.
class Queue {
 public:
  Queue() noexcept {}
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;
  ~Queue() {
    while (n_ > 0) slot(--n_)->~QueuedRelease();
  }
  void push(QueuedRelease&& r) {
    if (n_ < kInline && more_.empty()) ::new (static_cast<void*>(slot(n_++))) QueuedRelease(std::move(r));
    else more_.push_back(std::move(r));
  }
  // Moves the latest release out into r; false when none waits.
  bool pop(QueuedRelease& r) noexcept {
    if (!more_.empty()) {
      r = std::move(more_.back());
      more_.pop_back();
      return true;
    }
    if (n_ == 0) return false;
    QueuedRelease* q = slot(--n_);
    r = std::move(*q);
    q->~QueuedRelease();
    return true;
  }

 private:
  static constexpr int kInline = 8;
  QueuedRelease* slot(int i) noexcept { return std::launder(reinterpret_cast<QueuedRelease*>(inline_)) + i; }
  // Raw: made only as releases arrive (zeroing eight slots per release
  // cost more than the release).
  alignas(QueuedRelease) unsigned char inline_[kInline * sizeof(QueuedRelease)];
  int n_ = 0;
  std::vector<QueuedRelease> more_;
};

// The queue of the release running on this thread; null when none runs.
// Initial-exec: every last release of a node reads it, without a call into
// the loader.
__attribute__((tls_model("initial-exec"))) constinit thread_local Queue* pending = nullptr;

void drain(QueuedRelease first) noexcept {
  Queue queue;
  pending = &queue;
  first.run();
  QueuedRelease next;
  while (queue.pop(next)) next.run();
  pending = nullptr;
}
}  // namespace

void releaseSharedSlow(std::shared_ptr<const void>&& p) noexcept {
  if (pending) pending->push(QueuedRelease{std::move(p)});
  else drain(QueuedRelease{std::move(p)});
}

void releaseLater(void* obj, void (*destroy)(void*) noexcept) noexcept {
  if (pending) pending->push(QueuedRelease{nullptr, obj, destroy});
  else drain(QueuedRelease{nullptr, obj, destroy});
}

}  // namespace strata::detail
