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

namespace detail {
void releaseSharedSlow(std::shared_ptr<const void>&& p) noexcept;
// Runs destroy(obj) now, or after the release already running on this
// thread (in its loop) when there is one.
void releaseLater(void* obj, void (*destroy)(void*) noexcept) noexcept;
}  // namespace detail

// Releases p; when this was the last owner, the node's own destruction (and
// every release it triggers) runs on the queue.
template <class T>
inline void releaseShared(std::shared_ptr<T>&& p) noexcept {
  if (!p) return;
  if (p.use_count() != 1) {
    p.reset();
    return;
  }
  detail::releaseSharedSlow(std::shared_ptr<const void>(std::move(p)));
}

}  // namespace strata
