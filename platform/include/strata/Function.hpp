// Stored functions. Function<B(A)> is a cheap-to-copy callable: one shared,
// immutable, type-erased closure behind a reference count, so copies share
// it. Values that must keep a function (reader and state carriers, store
// comonads, accessors, Endo) hold one; operations that merely take a
// function take it as a template parameter instead.
//
//   Function<Int(Int)> inc = [](Int x) { return x + 1; };
//   Function<Int(Int)> twice = compose(inc, inc);
//   Int y = twice(1);   // 3
#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "strata/Invoke.hpp"
#include "strata/NodePool.hpp"
#include "strata/SharedCount.hpp"
#include "strata/SharedNode.hpp"
#include "strata/SharedRelease.hpp"
#include "strata/StackRoom.hpp"
#include "strata/TyCon.hpp"

namespace strata {

namespace platform::detail::io {
struct NodeBase;
template <class Sub, std::size_t Block, class... Args>
Sub* newNode(Args&&... args);
inline void retainNode(const NodeBase* n) noexcept;
inline void releaseNode(const NodeBase* n) noexcept;
template <class Sub>
inline void releaseNodeOf(const Sub* s) noexcept;
}  // namespace platform::detail::io

template <class R, class... Args>
class Function<R(Args...)> {
  // The closure carries its own count and its block's size: a copy is one
  // increment (a plain one while the process has one thread) and the
  // last release frees the block, with no control block beside it.
  struct Base {
    Base() noexcept = default;
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;
    virtual ~Base() = default;
    virtual R call(Args... a) const = 0;
    // Run by the last release.
    virtual void drop() const noexcept = 0;
    mutable std::atomic<std::uint32_t> uses_{1};
    // A closure's pool block size; 0: the heap (or a node's own block).
    std::uint16_t block_ = 0;
    // For a closure that is an IO node, how far before this base the node
    // starts (never 0: the node comes first); 0 for any other. A field,
    // read without a call: a carrier's run asks for it at every step.
    std::uint16_t nodeBack_ = 0;
  };
  // Small closures live in blocks of the thread's node pool.
  template <class F>
  struct Impl final : Base {
    F fn;
    explicit Impl(F f) : fn(std::move(f)) {}
    R call(Args... a) const override {
      if constexpr (std::is_void_v<R>)
        strata::invoke(fn, std::forward<Args>(a)...);
      else
        return strata::invoke(fn, std::forward<Args>(a)...);
    }
    static void destroy(void* p) noexcept {
      auto* self = static_cast<Impl*>(p);
      const std::size_t size = self->block_;
      self->~Impl();
      if (size) platform::detail::poolRelease(p, size);
      else ::operator delete(p, std::align_val_t(alignof(Impl)));
    }
    // A closure that can own others is destroyed after the release
    // running on the thread, so closures nested a million deep (a carrier
    // bound a million times, each bind's function holding the last) are
    // destroyed by a loop.
    void drop() const noexcept override {
      if constexpr (std::is_trivially_destructible_v<F>) destroy(const_cast<Impl*>(this));
      else platform::detail::releaseLater(const_cast<Impl*>(this), &destroy);
    }
  };
  template <class F, class... X>
  static const Base* makeImpl(X&&... x) {
    using I = Impl<F>;
    constexpr bool pooled = sizeof(I) <= platform::detail::poolMaxSize && alignof(I) <= 16;
    void* place = pooled ? platform::detail::poolAllocateOf<sizeof(I)>() : ::operator new(sizeof(I), std::align_val_t(alignof(I)));
    I* p;
    try {
      p = ::new (place) I(F(std::forward<X>(x)...));
    } catch (...) {
      if (pooled) platform::detail::poolRelease(place, sizeof(I));
      else ::operator delete(place, std::align_val_t(alignof(I)));
      throw;
    }
    if (pooled) p->block_ = std::uint16_t(sizeof(I));
    return p;
  }
  // A callable that is also a step of IO's machine, built as an IO node
  // (the node first, so its block is the node's): the node's own count
  // holds one reference for all the Functions sharing it, so the machine
  // may own the node (retainNode) past the Function it came in.
  template <class N>
  struct NodeImpl final : N, Base {
    template <class... X>
    explicit NodeImpl(X&&... x) : N(std::forward<X>(x)...) {
      const auto back = reinterpret_cast<const char*>(static_cast<const Base*>(this)) -
                        reinterpret_cast<const char*>(static_cast<const platform::detail::io::NodeBase*>(static_cast<const N*>(this)));
      static_assert(sizeof(N) < 65536);
      this->nodeBack_ = std::uint16_t(back);
    }
    R call(Args... a) const override {
      const N& n = *this;
      return n(std::forward<Args>(a)...);
    }
    void drop() const noexcept override { platform::detail::io::releaseNodeOf(this); }
  };
  template <class N, class... X>
  static const Base* makeNode(X&&... x) {
    return platform::detail::io::newNode<NodeImpl<N>, 0>(std::forward<X>(x)...);
  }
  explicit Function(const Base* p) noexcept : p_(p) {}

 public:
  using result_type = R;

  template <class F>
    requires(!std::same_as<std::decay_t<F>, Function> &&
             std::invocable<const std::decay_t<F>&, Args...> &&
             (std::is_void_v<R> ||
              std::convertible_to<std::invoke_result_t<const std::decay_t<F>&, Args...>, R>))
  Function(F&& f)  // NOLINT: converts from any callable, like std::function
      : p_(makeImpl<std::decay_t<F>>(std::forward<F>(f))) {}

  Function(const Function& o) noexcept : p_(o.p_) {
    if (p_) platform::detail::countRetainOrStatic(p_->uses_);
  }
  Function(Function&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  Function& operator=(Function o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  // The null test inline on its own, so that a moved-from Function's
  // destruction folds away where it is made.
  [[gnu::always_inline]] ~Function() {
    if (p_) release(p_);
  }

  R operator()(Args... a) const { return p_->call(std::forward<Args>(a)...); }

  // The function that is the callable node N(x...) (an io::Node that can
  // also be called), in a block of the thread's node pool: a caller that
  // runs IO's machine may run its step there instead of calling it
  // (Control/Monad/Trans/FlatBind.hpp).
  template <class N, class... X>
  static Function ofNode(X&&... x) {
    return Function(makeNode<N>(std::forward<X>(x)...));
  }
  // The same, for nodes that a loop makes and drops at every step.
  template <class N, class... X>
  static Function ofPooledNode(X&&... x) {
    return Function(makeNode<N>(std::forward<X>(x)...));
  }
  // The same for a node that holds nothing of its own (a carrier's `get`,
  // `ask`): made once per process, the first call's arguments serve every
  // call. It is never destroyed, and its counts (0) are never written.
  template <class N, class... X>
  static Function ofStaticNode(X&&... x) {
    static const Base* const shared = [&] {
      alignas(NodeImpl<N>) static unsigned char place[sizeof(NodeImpl<N>)];
      auto* n = ::new (static_cast<void*>(place)) NodeImpl<N>(std::forward<X>(x)...);
      n->uses_.store(0, std::memory_order_relaxed);
      static_cast<const N*>(n)->refs_.store(0, std::memory_order_relaxed);
      return static_cast<const Base*>(n);
    }();
    return Function(shared);
  }
  // The node of a function made by ofNode; null for any other. The node
  // lives while a Function shares it or an io::Owner of the node
  // (io::retainNode) holds it.
  const platform::detail::io::NodeBase* node() const noexcept {
    if (!p_->nodeBack_) return nullptr;
    return reinterpret_cast<const platform::detail::io::NodeBase*>(reinterpret_cast<const char*>(p_) - p_->nodeBack_);
  }

  // Two Functions are the same function only when they share one closure.
  bool sameAs(const Function& o) const noexcept { return p_ == o.p_; }

 private:
  static void release(const Base* p) noexcept {
    if (platform::detail::countReleaseOrStatic(p->uses_)) p->drop();
  }
  const Base* p_;
};

// f after g. A chain of compositions (an mconcat of Endo) calls each
// function inside the next, so each call checks for stack room.
template <class C, class B, class A>
Function<C(A)> compose(Function<C(B)> f, Function<B(A)> g) {
  return Function<C(A)>([f = std::move(f), g = std::move(g)](A a) {
    return withStackRoom([&]() -> C { return f(g(std::move(a))); });
  });
}

template <class A>
Function<A(A)> identityFunction() {
  return Function<A(A)>([](A a) { return a; });
}

}  // namespace strata
