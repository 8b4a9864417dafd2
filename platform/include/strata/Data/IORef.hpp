// Mutable references for actions. An IORef<A> is a shared cell; every
// operation is an IO action, and each read, write and modification is
// atomic (a mutex per cell), so threads may share a reference. A content
// that fits a lock-free machine word is read without the mutex.
//
//   IORef<Int> r = runIO(newIORef(Int(0)));
//   runIO(modifyIORef(r, [](Int x) { return x + 1; }));
//   Int v = runIO(readIORef(r));                          // 1
//   Int old = runIO(atomicModifyIORef(r, [](Int x) { return std::pair(x * 2, x); }));
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "strata/System/IO.hpp"

namespace strata {

namespace detail {
// Whether a cell of A keeps its content in one lock-free atomic: changes
// still take the mutex (so they stay ordered with compareAndSet), a plain
// read is one load.
template <class A>
constexpr bool wordCell() {
  if constexpr (std::is_trivially_copyable_v<A> && std::is_copy_constructible_v<A> && sizeof(A) <= 8)
    return std::atomic<A>::is_always_lock_free;
  else
    return false;
}
}  // namespace detail

template <class A>
class IORef {
  static constexpr bool word = detail::wordCell<A>();
  struct Cell {
    std::mutex m;
    std::conditional_t<word, std::atomic<A>, A> value;
    std::uint64_t writes = 0;  // bumped by every change, for compareAndSet
    explicit Cell(A x) : value(std::move(x)) {}
    // The content, with the mutex held (or, for a word, from anywhere).
    A get() const {
      if constexpr (word) return value.load(std::memory_order_acquire);
      else return value;
    }
    void put(A x) {
      if constexpr (word) value.store(x, std::memory_order_release);
      else value = std::move(x);
      ++writes;
    }
  };

 public:
  explicit IORef(A x) : c_(std::make_shared<Cell>(std::move(x))) {}
  A read() const {
    if constexpr (word) {
      return c_->get();
    } else {
      std::lock_guard g(c_->m);
      return c_->get();
    }
  }
  void write(A x) const {
    std::lock_guard g(c_->m);
    c_->put(std::move(x));
  }
  // The content with the number of changes so far, for compareAndSet.
  std::pair<A, std::uint64_t> readCounted() const {
    std::lock_guard g(c_->m);
    return {c_->get(), c_->writes};
  }
  // Stores x only if nothing changed the cell since readCounted gave `seen`;
  // says whether it stored. Lets a caller compute the new content (which may
  // raise) outside the lock.
  bool compareAndSet(std::uint64_t seen, A x) const {
    std::lock_guard g(c_->m);
    if (c_->writes != seen) return false;
    c_->put(std::move(x));
    return true;
  }
  // f runs under the cell's lock: it must not touch the same reference.
  template <class F>
  auto modify(const F& f) const {
    std::lock_guard g(c_->m);
    auto step = [&](const A& old) {
      auto [next, result] = std::invoke(f, old);
      c_->put(std::move(next));
      return result;
    };
    if constexpr (word) return step(c_->get());
    else return step(c_->value);
  }
  // Two references are equal when they are the same cell.
  friend bool operator==(const IORef& a, const IORef& b) { return a.c_ == b.c_; }

 private:
  std::shared_ptr<Cell> c_;
};

// Each run makes a fresh reference.
template <class A>
IO<IORef<A>> newIORef(A x) {
  return IO<IORef<A>>([x = std::move(x)] { return IORef<A>(x); });
}
template <class A>
IO<A> readIORef(IORef<A> r) {
  return IO<A>([r] { return r.read(); });
}
template <class A>
IO<Unit> writeIORef(IORef<A> r, A x) {
  return IO<Unit>([r, x = std::move(x)] {
    r.write(x);
    return unit;
  });
}
template <class A>
IO<Unit> atomicWriteIORef(IORef<A> r, A x) {
  return writeIORef(std::move(r), std::move(x));
}
// f(old) -> (new, result); the result of f is the action's result.
template <class A, class F>
auto atomicModifyIORef(IORef<A> r, F f) {
  using B = typename ResultOf<F&, const A&>::second_type;
  return IO<B>([r, f] { return r.modify(f); });
}
template <class A, class F>
auto atomicModifyIORefStrict(IORef<A> r, F f) {
  return atomicModifyIORef(std::move(r), std::move(f));
}
template <class A, class F>
IO<Unit> modifyIORef(IORef<A> r, F f) {
  return IO<Unit>([r, f] {
    auto step = [&f](const A& x) { return std::pair<A, Unit>(std::invoke(f, x), unit); };
    return r.modify(step);
  });
}
template <class A, class F>
IO<Unit> modifyIORefStrict(IORef<A> r, F f) {
  return modifyIORef(std::move(r), std::move(f));
}

}  // namespace strata
