// Dropping the last owner of a shared node without recursion. A value built
// by nesting (a builder appended a million times, a decoder bound a million
// times, a deferred list wrapped a million times) is a chain of shared nodes;
// destroying it the ordinary way recurses once per link. A handle whose
// destructor calls releaseShared hands its node to a per-thread queue while
// another release is running on the thread, so the chain is destroyed by one
// loop whatever its depth.
//
//   ~Handle() { releaseShared(std::move(node_)); }
#pragma once

#include <memory>
#include <utility>

namespace strata {

namespace platform::detail {
void releaseSharedSlow(std::shared_ptr<const void>&& p) noexcept;

// An object and the function that destroys it.
struct QueuedRelease {
  void* obj;
  void (*destroy)(void*) noexcept;
};
// The first releases waiting for the one running on this thread, in place
// (the rest of the queue is SharedRelease.cpp's).
struct PendingReleases {
  static constexpr int kInline = 8;
  int n = 0;
  // Raw: made only as releases arrive.
  QueuedRelease slots[kInline];
};
// The queue of the release running on this thread; null when none runs.
// Initial-exec, and read here: every deferred release tests it, without a
// call into the library.
extern constinit __attribute__((tls_model("initial-exec"))) thread_local PendingReleases* pendingReleases;
void releaseLaterSlow(void* obj, void (*destroy)(void*) noexcept) noexcept;

// Runs destroy(obj) now, or after the release already running on this
// thread (in its loop) when there is one.
inline void releaseLater(void* obj, void (*destroy)(void*) noexcept) noexcept {
  PendingReleases* q = pendingReleases;
  if (q && q->n < PendingReleases::kInline) [[likely]] {
    q->slots[q->n++] = QueuedRelease{obj, destroy};
    return;
  }
  releaseLaterSlow(obj, destroy);
}
}  // namespace platform::detail

// Releases p; when this was the last owner, the node's own destruction (and
// every release it triggers) runs on the queue.
template <class T>
inline void releaseShared(std::shared_ptr<T>&& p) noexcept {
  if (!p) return;
  if (p.use_count() != 1) {
    p.reset();
    return;
  }
  platform::detail::releaseSharedSlow(std::shared_ptr<const void>(std::move(p)));
}

}  // namespace strata

// Declared for the libraries whose nodes are released by the queue (layoutdoc, time).
namespace strata::kiln {
using strata::platform::detail::releaseLater;
}  // namespace strata::kiln
