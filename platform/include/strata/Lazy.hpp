// Values computed on demand. A Lazy<T> holds a computation that runs the first
// time the value is forced and never again: every copy shares the result, any
// number of threads may force it at once, and an exception the computation
// raised is raised again by every later force. Forcing a value from inside
// its own computation raises ErrorCall "<<loop>>".
//
//   Lazy<Int> n = lazy([] { return expensive(); });
//   Int a = n.force(), b = n.force();    // one call of expensive()
//   Lazy<Int> k = Lazy<Int>::ready(3);   // already evaluated
#pragma once

#include <atomic>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <type_traits>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/NodePool.hpp"
#include "strata/SharedCount.hpp"
#include "strata/SharedRelease.hpp"

namespace strata {

namespace platform::detail {

// The states of one deferred computation (a Lazy, a deferred part of a List).
enum : std::uint8_t { kPending = 0, kRunning = 1, kWaited = 2, kDone = 3, kFailed = 4 };

// How the deferred nodes of one kind run. run stores the result of self's
// computation and frees the computation; fail frees it after run raised e,
// and keeps e; rethrow raises the exception a failed node keeps. Each reads
// the node only once the caller owns that part of it (it claimed the run, or
// saw the failure), so a table is chosen by the kind of node, never read
// from a node that another thread may be running.
struct DeferredKind {
  void (*run)(void* self);
  void (*fail)(void* self, std::exception_ptr e) noexcept;
  void (*rethrow)(void* self);  // does not return
};

// Brings the computation in state to kDone or kFailed, running it if nobody
// has: once, however many threads ask. `shared` says that other threads may
// reach it: the first claims it by compare-and-swap, the others sleep until
// it ends. Otherwise the caller holds the only reference, through a handle no
// other thread sees, and claims it with plain stores; so does any caller
// while the process has one thread (the end of the run is published as the
// process is then: a thread started inside it may be waiting). An ordinary exception
// from the run is kept and raised on this and every later force. A thread
// cancelled while running it leaves it pending, computation and all. The
// thread running it that forces it again gets "<<loop>>".
void forceDeferred(std::atomic<std::uint8_t>& state, void* self, const DeferredKind& kind, bool shared);

// A node that keeps its computation inline, in a type of its own: a slot
// holds the computation's DeferredRun while it is pending and its exception
// once it has failed. run stores the result and destroys the computation;
// drop destroys a computation that did not finish.
struct DeferredRun {
  void (*run)(void* self);
  void (*drop)(void* self) noexcept;
};
union DeferredSlot {
  const DeferredRun* ops;
  std::exception_ptr error;
  explicit DeferredSlot(const DeferredRun* o = nullptr) noexcept : ops(o) {}
  ~DeferredSlot() {}
};
// The DeferredKind of nodes N with such a slot (member `slot`).
template <class N>
struct SlotKind {
  static void run(void* self) {
    auto* n = static_cast<N*>(self);
    n->slot.ops->run(n);
  }
  static void fail(void* self, std::exception_ptr e) noexcept {
    auto* n = static_cast<N*>(self);
    n->slot.ops->drop(n);
    ::new (static_cast<void*>(&n->slot.error)) std::exception_ptr(std::move(e));
  }
  [[noreturn]] static void rethrow(void* self) { std::rethrow_exception(static_cast<N*>(self)->slot.error); }
  static constexpr DeferredKind kind{&run, &fail, &rethrow};
};

// "<<loop>>": a value forced from inside its own computation.
[[noreturn]] void throwLoop();

// Deferred nodes are raw blocks, freed without their full type (the
// computation is gone by then, or dropped through its DeferredRun).
template <std::size_t Align>
void* deferredAllocate(std::size_t n) {
  if constexpr (Align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) return ::operator new(n, std::align_val_t(Align));
  else return ::operator new(n);
}
template <std::size_t Align>
void deferredDeallocate(void* p) noexcept {
  if constexpr (Align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) ::operator delete(p, std::align_val_t(Align));
  else ::operator delete(p);
}
// A new N from args in a block of alignment Align.
template <class N, std::size_t Align, class... A>
N* deferredMake(A&&... a) {
  static_assert(alignof(N) <= Align || alignof(N) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                "a deferred computation may not need more alignment than its value");
  void* m = deferredAllocate<Align>(sizeof(N));
  try {
    return ::new (m) N(std::forward<A>(a)...);
  } catch (...) {
    deferredDeallocate<Align>(m);
    throw;
  }
}

}  // namespace platform::detail

template <class T>
class Lazy {
  static_assert(!std::is_reference_v<T> && !std::is_void_v<T>);

  struct Node {
    std::atomic<std::uint32_t> refs{1};
    std::atomic<std::uint8_t> state;
    std::uint16_t block = 0;  // the node pool's block size; 0: the heap
    platform::detail::DeferredSlot slot;
    union {
      T value;
    };
    explicit Node(const platform::detail::DeferredRun* ops) noexcept : state(platform::detail::kPending), slot(ops) {}
    template <class... A>
    explicit Node(std::in_place_t, A&&... a) : state(platform::detail::kDone) {
      ::new (static_cast<void*>(&value)) T(std::forward<A>(a)...);
    }
    ~Node() {}
  };
  static constexpr std::size_t kAlign = alignof(Node);

  template <class F>
  struct Thunk final : Node {
    union {
      F fn;
    };
    explicit Thunk(F&& f) : Node(&kRun) { ::new (static_cast<void*>(&fn)) F(std::move(f)); }
    ~Thunk() {}
    static void run(void* self) {
      auto* t = static_cast<Thunk*>(self);
      ::new (static_cast<void*>(&t->value)) T(t->fn());
      // What the computation captured is not kept alive by the value.
      t->fn.~F();
    }
    static void drop(void* self) noexcept { static_cast<Thunk*>(self)->fn.~F(); }
    static constexpr platform::detail::DeferredRun kRun{&run, &drop};
  };

  // A small node comes from the thread's node pool: a first force then
  // costs no call into the allocator.
  template <class N, class... A>
  static N* make(A&&... a) {
    if constexpr (sizeof(N) <= platform::detail::poolMaxSize && alignof(N) <= 16) {
      void* m = platform::detail::poolAllocateOf<sizeof(N)>();
      N* n;
      try {
        n = ::new (m) N(std::forward<A>(a)...);
      } catch (...) {
        platform::detail::poolRelease(m, sizeof(N));
        throw;
      }
      n->block = std::uint16_t(sizeof(N));
      return n;
    } else {
      return platform::detail::deferredMake<N, kAlign>(std::forward<A>(a)...);
    }
  }
  static void deallocate(Node* n) noexcept {
    if (const std::size_t size = n->block) platform::detail::poolRelease(n, size);
    else platform::detail::deferredDeallocate<kAlign>(n);
  }
  static void destroyPending(void* p) noexcept {
    auto* n = static_cast<Node*>(p);
    n->slot.ops->drop(n);
    deallocate(n);
  }
  // By the last owner: nothing runs it any more.
  static void destroy(Node* n) noexcept {
    switch (n->state.load(std::memory_order_relaxed)) {
      case platform::detail::kDone:
        n->value.~T();
        break;
      case platform::detail::kFailed:
        n->slot.error.~exception_ptr();
        break;
      default:
        // A computation holding other deferred values: their release must
        // not nest inside this one.
        platform::detail::releaseLater(n, &destroyPending);
        return;
    }
    deallocate(n);
  }

  explicit Lazy(Node* n) noexcept : node_(n) {}

 public:
  using value_type = T;

  // A value computed by fn() when first forced.
  template <class F>
    requires std::invocable<F&> && std::convertible_to<std::invoke_result_t<F&>, T>
  static Lazy delay(F&& fn) {
    using Fn = std::decay_t<F>;
    return Lazy(make<Thunk<Fn>>(Fn(std::forward<F>(fn))));
  }
  // An already evaluated value.
  template <class... A>
    requires std::constructible_from<T, A...>
  static Lazy ready(A&&... a) {
    return Lazy(make<Node>(std::in_place, std::forward<A>(a)...));
  }

  Lazy(const Lazy& o) noexcept : node_(o.node_) {
    platform::detail::countRetain(node_->refs);
  }
  Lazy(Lazy&& o) noexcept : node_(std::exchange(o.node_, nullptr)) {}
  Lazy& operator=(Lazy o) noexcept {
    std::swap(node_, o.node_);
    return *this;
  }
  ~Lazy() {
    if (node_ && platform::detail::countRelease(node_->refs)) destroy(node_);
  }

  // The value, computing it on first use; rethrows the computation's error.
  const T& force() const {
    if (node_->state.load(std::memory_order_acquire) != platform::detail::kDone)
      platform::detail::forceDeferred(node_->state, node_, platform::detail::SlotKind<Node>::kind, true);
    return node_->value;
  }
  const T& operator*() const { return force(); }
  const T* operator->() const { return &force(); }
  bool isEvaluated() const noexcept { return node_->state.load(std::memory_order_acquire) == platform::detail::kDone; }

  // Comparisons force both sides.
  friend bool operator==(const Lazy& a, const Lazy& b)
    requires std::equality_comparable<T>
  {
    return a.force() == b.force();
  }
  friend auto operator<=>(const Lazy& a, const Lazy& b)
    requires std::three_way_comparable<T>
  {
    return a.force() <=> b.force();
  }

 private:
  Node* node_;
};

// lazy(fn): the Lazy of fn's result type.
template <class F>
  requires std::invocable<std::decay_t<F>&>
Lazy<std::decay_t<std::invoke_result_t<std::decay_t<F>&>>> lazy(F&& fn) {
  return Lazy<std::decay_t<std::invoke_result_t<std::decay_t<F>&>>>::delay(std::forward<F>(fn));
}

}  // namespace strata
