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
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Control/Exception.hpp"

namespace strata {

namespace detail {

// The evaluation state of one deferred computation, shared by Lazy and the
// deferred parts of List. force() runs compute() exactly once; threads that
// arrive while it runs sleep until it ends (no spinning); the thread running
// it that forces it again gets "<<loop>>".
class Deferred {
 public:
  Deferred(const Deferred&) = delete;
  Deferred& operator=(const Deferred&) = delete;

  bool evaluated() const noexcept {
    return state_.load(std::memory_order_acquire) == kValue;
  }
  // After force() returns the result of compute() is in place; a stored
  // exception is rethrown instead.
  void force() {
    if (state_.load(std::memory_order_acquire) != kValue) forceSlow();
  }

 protected:
  Deferred() noexcept = default;
  struct Evaluated {};
  explicit Deferred(Evaluated) noexcept : state_(kValue) {}
  virtual ~Deferred();
  // Stores the result; called at most once, by force().
  virtual void compute() = 0;

 private:
  enum : int { kPending = 0, kRunning = 1, kValue = 2, kFailed = 3 };
  void forceSlow();

  std::atomic<int> state_{kPending};
  std::atomic<std::thread::id> owner_{};
  std::exception_ptr error_;
};

// "<<loop>>": a value forced from inside its own computation.
[[noreturn]] void throwLoop();

}  // namespace detail

template <class T>
class Lazy {
  static_assert(!std::is_reference_v<T> && !std::is_void_v<T>);

  struct Node : detail::Deferred {
    std::atomic<std::uint32_t> refs{1};
    union {
      T value;
    };
    Node() noexcept {}
    template <class... A>
    explicit Node(std::in_place_t, A&&... a) : Deferred(Evaluated{}) {
      ::new (static_cast<void*>(&value)) T(std::forward<A>(a)...);
    }
    ~Node() override {
      if (evaluated()) value.~T();
    }
    void compute() override { __builtin_unreachable(); }
  };

  template <class F>
  struct Thunk final : Node {
    union {
      F fn;
    };
    bool live = true;
    explicit Thunk(F f) : fn(std::move(f)) {}
    ~Thunk() override { drop(); }
    void drop() noexcept {
      if (live) {
        live = false;
        fn.~F();
      }
    }
    void compute() override {
      // The closure goes as soon as it has run, so that what it captured
      // is not kept alive by the value.
      struct Drop {
        Thunk* t;
        ~Drop() { t->drop(); }
      } d{this};
      ::new (static_cast<void*>(&this->value)) T(std::invoke(fn));
    }
  };

  explicit Lazy(Node* n) noexcept : node_(n) {}

 public:
  using value_type = T;

  // A value computed by fn() when first forced.
  template <class F>
    requires std::invocable<F&> && std::convertible_to<std::invoke_result_t<F&>, T>
  static Lazy delay(F&& fn) {
    return Lazy(new Thunk<std::decay_t<F>>(std::forward<F>(fn)));
  }
  // An already evaluated value.
  template <class... A>
    requires std::constructible_from<T, A...>
  static Lazy ready(A&&... a) {
    return Lazy(new Node(std::in_place, std::forward<A>(a)...));
  }

  Lazy(const Lazy& o) noexcept : node_(o.node_) {
    node_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  Lazy(Lazy&& o) noexcept : node_(std::exchange(o.node_, nullptr)) {}
  Lazy& operator=(Lazy o) noexcept {
    std::swap(node_, o.node_);
    return *this;
  }
  ~Lazy() {
    if (node_ && node_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete node_;
  }

  // The value, computing it on first use; rethrows the computation's error.
  const T& force() const {
    node_->force();
    return node_->value;
  }
  const T& operator*() const { return force(); }
  const T* operator->() const { return &force(); }
  bool isEvaluated() const noexcept { return node_->evaluated(); }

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
