// Mutable references for actions. An IORef<A> is a shared cell; every
// operation is an IO action, and each read, write and modification is
// atomic, so threads may share a reference: a content that fits a lock-free
// machine word is one atomic (loads, stores, compare-and-swap), any other
// has a mutex per cell.
//
//   IORef<Int> r = runIO(newIORef(Int(0)));
//   runIO(modifyIORef(r, [](Int x) { return x + 1; }));
//   Int v = runIO(readIORef(r));                          // 1
//   Int old = runIO(atomicModifyIORef(r, [](Int x) { return std::pair(x * 2, x); }));
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "strata/System/IO.hpp"

namespace strata {

namespace platform::detail {
// Whether a cell of A is one lock-free atomic word: reads are a load,
// writes a store, changes a compare-and-swap loop, and no mutex exists. The
// content must compare by its bits (no padding), since the swap does.
template <class A>
constexpr bool wordCell() {
  if constexpr (std::is_trivially_copyable_v<A> && std::is_copy_constructible_v<A> && sizeof(A) <= 8 &&
                (std::has_unique_object_representations_v<A> || std::is_floating_point_v<A>))
    return std::atomic<A>::is_always_lock_free;
  else
    return false;
}
}  // namespace platform::detail

namespace platform::detail::io {
// A word cell is its own read: the node readIORef runs, whose count is the
// references' count, so a read built where it runs makes nothing.
template <class A>
struct WordCell final : WordRead<A> {
  std::atomic<A> value;
  explicit WordCell(A x) noexcept : WordRead<A>(&value, kPlain), value(x) {}
};
}  // namespace platform::detail::io

template <class A>
class IORef {
  static constexpr bool word = platform::detail::wordCell<A>();
  struct MutexCell {
    std::mutex m;
    A value;
    std::uint64_t writes = 0;  // bumped by every change, for compareAndSet
    explicit MutexCell(A x) : value(std::move(x)) {}
    void put(A x) {
      value = std::move(x);
      ++writes;
    }
  };
  using WordNode = platform::detail::io::WordCell<A>;
  using Holder = std::conditional_t<word, platform::detail::io::Ref<const WordNode>, std::shared_ptr<MutexCell>>;
  static Holder makeCell(A x) {
    if constexpr (word) return Holder::adopt(platform::detail::io::newNode<WordNode>(x));
    else return std::make_shared<MutexCell>(std::move(x));
  }
  std::atomic<A>& cell() const noexcept
    requires(word)
  {
    return const_cast<WordNode*>(c_.get())->value;
  }
  // A word's bits stand for its change count: compareAndSet then installs
  // only over the content readCounted saw.
  static std::uint64_t bitsOf(const A& x) noexcept {
    auto b = std::bit_cast<std::array<unsigned char, sizeof(A)>>(x);
    std::uint64_t w = 0;
    std::memcpy(&w, b.data(), sizeof(A));
    return w;
  }
  static A fromBits(std::uint64_t w) noexcept {
    std::array<unsigned char, sizeof(A)> b;
    std::memcpy(b.data(), &w, sizeof(A));
    return std::bit_cast<A>(b);
  }

 public:
  explicit IORef(A x) : c_(makeCell(std::move(x))) {}
  A read() const {
    if constexpr (word) {
      return cell().load(std::memory_order_acquire);
    } else {
      std::lock_guard g(c_->m);
      return c_->value;
    }
  }
  void write(A x) const {
    if constexpr (word) {
      cell().store(x, std::memory_order_release);
    } else {
      std::lock_guard g(c_->m);
      c_->put(std::move(x));
    }
  }
  // The content with a stamp of its version, for compareAndSet (for a word
  // content the stamp is its bits: a change back to the same bits is no
  // change).
  std::pair<A, std::uint64_t> readCounted() const {
    if constexpr (word) {
      A x = cell().load(std::memory_order_acquire);
      return {x, bitsOf(x)};
    } else {
      std::lock_guard g(c_->m);
      return {c_->value, c_->writes};
    }
  }
  // Stores x only if nothing changed the cell since readCounted gave `seen`;
  // says whether it stored. Lets a caller compute the new content (which may
  // raise) outside the lock.
  bool compareAndSet(std::uint64_t seen, A x) const {
    if constexpr (word) {
      A expected = fromBits(seen);
      return cell().compare_exchange_strong(expected, x, std::memory_order_acq_rel, std::memory_order_acquire);
    } else {
      std::lock_guard g(c_->m);
      if (c_->writes != seen) return false;
      c_->put(std::move(x));
      return true;
    }
  }
  // f(old) -> (new, result). For a word content f runs outside any lock and
  // again when another thread changed the cell meanwhile (f is pure); for
  // others it runs once under the cell's lock and must not touch the same
  // reference.
  template <class F>
  auto modify(const F& f) const {
    if constexpr (word) {
      std::atomic<A>& c = cell();
      A old = c.load(std::memory_order_acquire);
      for (;;) {
        auto [next, result] = std::invoke(f, old);
        if (c.compare_exchange_weak(old, A(next), std::memory_order_acq_rel, std::memory_order_acquire))
          return result;
      }
    } else {
      std::lock_guard g(c_->m);
      auto [next, result] = std::invoke(f, std::as_const(c_->value));
      c_->put(std::move(next));
      return result;
    }
  }
  // The atomic word of a word cell, for the actions that write it in place
  // (the action keeps a copy of the reference).
  std::atomic<A>* cellWord() const noexcept
    requires(word)
  {
    return &cell();
  }
  // The read of a word cell: the cell's own node, shared.
  IO<A> readAction() && noexcept
    requires(word)
  {
    return IO<A>(typename IO<A>::NodePtr(std::move(c_)));
  }
  // The write of x to a word cell: a node that holds the reference's count.
  IO<Unit> writeAction(const A& x) &&
    requires(word)
  {
    auto* n = platform::detail::io::newNode<platform::detail::io::WordWrite>(&cell(), x, static_cast<const platform::detail::io::NodeBase*>(c_.get()));
    std::move(c_).disown();
    return IO<Unit>(IO<Unit>::NodePtr::adopt(n));
  }
  // Two references are equal when they are the same cell.
  friend bool operator==(const IORef& a, const IORef& b) { return a.c_.get() == b.c_.get(); }

 private:
  Holder c_;
};

// Each run makes a fresh reference.
template <class A>
IO<IORef<A>> newIORef(A x) {
  return IO<IORef<A>>([x = std::move(x)] { return IORef<A>(x); });
}
// A word cell's read and write are nodes the action loop performs in place.
template <class A>
IO<A> readIORef(IORef<A> r) {
  if constexpr (platform::detail::wordCell<A>())
    return std::move(r).readAction();
  else
    return IO<A>([r] { return r.read(); });
}
template <class A>
IO<Unit> writeIORef(IORef<A> r, A x) {
  if constexpr (platform::detail::wordCell<A>())
    return std::move(r).writeAction(x);
  else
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
