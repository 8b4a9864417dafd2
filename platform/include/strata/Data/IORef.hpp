// Mutable references for actions. An IORef<A> is a shared cell; every
// operation is an IO action, and each read, write and modification is
// atomic (a mutex per cell), so threads may share a reference.
//
//   IORef<Int> r = runIO(newIORef(Int(0)));
//   runIO(modifyIORef(r, [](Int x) { return x + 1; }));
//   Int v = runIO(readIORef(r));                          // 1
//   Int old = runIO(atomicModifyIORef(r, [](Int x) { return std::pair(x * 2, x); }));
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "strata/System/IO.hpp"

namespace strata {

template <class A>
class IORef {
  struct Cell {
    std::mutex m;
    A value;
    std::uint64_t writes = 0;  // bumped by every change, for compareAndSet
    explicit Cell(A x) : value(std::move(x)) {}
  };

 public:
  explicit IORef(A x) : c_(std::make_shared<Cell>(std::move(x))) {}
  A read() const {
    std::lock_guard g(c_->m);
    return c_->value;
  }
  void write(A x) const {
    std::lock_guard g(c_->m);
    c_->value = std::move(x);
    ++c_->writes;
  }
  // The content with the number of changes so far, for compareAndSet.
  std::pair<A, std::uint64_t> readCounted() const {
    std::lock_guard g(c_->m);
    return {c_->value, c_->writes};
  }
  // Stores x only if nothing changed the cell since readCounted gave `seen`;
  // says whether it stored. Lets a caller compute the new content (which may
  // raise) outside the lock.
  bool compareAndSet(std::uint64_t seen, A x) const {
    std::lock_guard g(c_->m);
    if (c_->writes != seen) return false;
    c_->value = std::move(x);
    ++c_->writes;
    return true;
  }
  // f runs under the cell's lock: it must not touch the same reference.
  template <class F>
  auto modify(const F& f) const {
    std::lock_guard g(c_->m);
    auto [next, result] = std::invoke(f, std::as_const(c_->value));
    c_->value = std::move(next);
    ++c_->writes;
    return result;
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
