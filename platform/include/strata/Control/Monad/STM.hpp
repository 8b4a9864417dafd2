// Transactional memory. A TVar is a shared variable; an STM<A> is a deferred
// transaction yielding an A, run by atomically as one indivisible step: no
// other transaction sees its writes before it ends, and it sees none of
// theirs while it runs. A transaction that raises commits nothing;
// catchSTM(act, h) undoes the writes of act before h's action runs.
//
//   TVar<Int> n = runIO(newTVarIO(Int(0)));
//   STM<Unit> inc = bind(readTVar(n), [n](Int x) { return writeTVar(n, x + 1); });
//   runIO(atomically(inc));                      // n holds 1
//
// Transactions run one at a time under one process-wide lock, their writes
// made in place with an undo log, so a transaction must not wait on another
// thread. Running takes constant C++ stack, as for IO: a transaction is a
// step of the action that runs it. readTVarIO of a word-sized variable takes
// no lock (it retries while a transaction is writing).
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/System/IO.hpp"
#include "strata/System/IO/Wrapped.hpp"

namespace strata {

template <class A>
class STM;
template <class A>
class TVar;
namespace detail {
struct STMAccess;
}

namespace detail::stm {
// The running thread's transaction: holds the lock from construction to
// destruction and undoes every logged write unless committed.
class Transaction {
 public:
  Transaction();
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit() noexcept;
};
// The undo log of the running transaction. A write logs the old content
// before it changes the variable: a word-sized one as its bits and the
// function that puts them back, any other as a closure. The log holds the
// variable's cell without owning it: a cell whose last handle goes while
// a transaction may have logged it is destroyed after that transaction
// (dropCell).
void logUndo(std::function<void()> undo);
void logUndoWord(void* cell, void (*restore)(void* cell, std::uint64_t bits) noexcept, std::uint64_t bits);
// Destroys a variable's cell when no transaction can hold it in its log:
// at the end of the running one (on its own thread), else once the one
// running elsewhere has ended.
void dropCell(void* cell, void (*destroy)(void*) noexcept) noexcept;
template <class Cell>
struct CellDropper {
  void operator()(Cell* c) const noexcept {
    dropCell(c, [](void* p) noexcept { delete static_cast<Cell*>(p); });
  }
};
std::size_t logMark();
void rollbackTo(std::size_t mark);
// Held by a transaction; taken alone by reads outside one.
void lockOutside();
void unlockOutside() noexcept;
// Odd from a transaction's first write until it has committed or undone
// them, bumped twice by each writing transaction: a read outside one that
// sees the same even count before and after it saw no transaction's writes.
extern std::atomic<std::uint64_t> writeCount;

// Whether a variable of A is read outside transactions without the lock:
// a word that moves in one atomic access.
template <class A>
constexpr bool wordVar() {
  if constexpr (std::is_trivially_copyable_v<A> && sizeof(A) <= 8 && (sizeof(A) & (sizeof(A) - 1)) == 0)
    return std::atomic_ref<A>::is_always_lock_free;
  else
    return false;
}
template <class A>
std::uint64_t wordBits(const A& x) noexcept {
  std::uint64_t w = 0;
  std::memcpy(&w, &x, sizeof(A));
  return w;
}
template <class A>
void restoreWord(void* cell, std::uint64_t bits) noexcept {
  std::array<unsigned char, sizeof(A)> b;
  std::memcpy(b.data(), &bits, sizeof(A));
  std::atomic_ref<A>(*static_cast<A*>(cell)).store(std::bit_cast<A>(b), std::memory_order_relaxed);
}
}  // namespace detail::stm

// A transactional variable; copies name the same variable, and equality is
// identity.
template <class A>
class TVar {
 public:
  explicit TVar(A x) : cell_(new Cell{std::move(x)}, detail::stm::CellDropper<Cell>{}) {}
  friend bool operator==(const TVar& a, const TVar& b) noexcept { return a.cell_ == b.cell_; }

 private:
  friend struct detail::STMAccess;
  struct Cell {
    // A word is aligned for atomic access: reads outside transactions load
    // it while a transaction may store it.
    alignas(detail::stm::wordVar<A>() ? sizeof(A) : alignof(A)) A value;
  };
  std::shared_ptr<Cell> cell_;
};

// A deferred transaction; only atomically runs it.
template <class A>
class STM {
 public:
  using value_type = A;

 private:
  friend struct detail::STMAccess;
  explicit STM(IO<A> a) noexcept : act_(std::move(a)) {}
  IO<A> act_;
};

using TySTM = TyCon<STM>;

namespace detail {
struct STMAccess {
  template <class A>
  static const IO<A>& io(const STM<A>& s) noexcept {
    return s.act_;
  }
  template <class A>
  static STM<A> wrap(IO<A> a) noexcept {
    return STM<A>(std::move(a));
  }
  template <class A>
  static A& value(const TVar<A>& v) noexcept {
    return v.cell_->value;
  }
};
}  // namespace detail

namespace detail::stm {
// The running transaction as a frame of the action loop: its value commits
// it; an exception passing, or the machine's end, pops it undone.
struct TxFrame final : io::Frame {
  Transaction tx;
  io::Next resume(io::Machine& mc) override {
    tx.commit();
    mc.pop();  // the value passes through
    return {};
  }
};
template <class A>
struct Atomically final : io::Node<A> {
  IO<A> act;
  explicit Atomically(IO<A> a) : act(std::move(a)) {}
  io::Next run(io::Machine& mc, io::Owner self) const override {
    mc.push<TxFrame>();
    return io::Next{act.node().get(), std::move(self)};
  }
};
}  // namespace detail::stm

// Runs the transaction as one indivisible step. Should it raise, none of its
// writes remain and the exception passes on.
template <class A>
IO<A> atomically(const STM<A>& t) {
  return detail::io::make<A, detail::stm::Atomically<A>>(detail::STMAccess::io(t));
}

template <class A>
STM<TVar<A>> newTVar(A x) {
  return detail::STMAccess::wrap(IO<TVar<A>>([x = std::move(x)] { return TVar<A>(x); }));
}
template <class A>
IO<TVar<A>> newTVarIO(A x) {
  return IO<TVar<A>>([x = std::move(x)] { return TVar<A>(x); });
}
template <class A>
STM<A> readTVar(const TVar<A>& v) {
  return detail::STMAccess::wrap(IO<A>([v] { return A(detail::STMAccess::value(v)); }));
}
// The committed value, read outside any transaction.
template <class A>
IO<A> readTVarIO(const TVar<A>& v) {
  return IO<A>([v] {
    if constexpr (detail::stm::wordVar<A>()) {
      // A word is read between two looks at the write count that agree.
      A& cell = detail::STMAccess::value(v);
      for (int tries = 0; tries < 64; ++tries) {
        std::uint64_t before = detail::stm::writeCount.load(std::memory_order_acquire);
        if (before & 1) continue;
        A x = std::atomic_ref<A>(cell).load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (detail::stm::writeCount.load(std::memory_order_relaxed) == before) return x;
      }
    }
    detail::stm::lockOutside();
    struct Unlock {
      ~Unlock() { detail::stm::unlockOutside(); }
    } unlock;
    return A(detail::STMAccess::value(v));
  });
}
template <class A>
STM<Unit> writeTVar(const TVar<A>& v, A x) {
  return detail::STMAccess::wrap(IO<Unit>([v, x = std::move(x)] {
    A& cell = detail::STMAccess::value(v);
    if constexpr (detail::stm::wordVar<A>()) {
      detail::stm::logUndoWord(&cell, &detail::stm::restoreWord<A>, detail::stm::wordBits(cell));
      std::atomic_ref<A>(cell).store(x, std::memory_order_relaxed);
    } else {
      detail::stm::logUndo([v, old = cell] { detail::STMAccess::value(v) = old; });
      cell = x;
    }
    return unit;
  }));
}

// Raises e inside the transaction.
template <class A, class E>
STM<A> throwSTM(E e) {
  return detail::STMAccess::wrap(IO<A>([e = std::move(e)]() -> A { throw e; }));
}

// Runs act; should it raise an E (or one derived from it), its writes are
// undone and the transaction h(e) gives runs instead. Other exceptions, and
// those of the handler's transaction, pass on.
template <class E, class A, class H>
  requires std::same_as<std::decay_t<std::invoke_result_t<const std::decay_t<H>&, const E&>>, STM<A>>
STM<A> catchSTM(const STM<A>& act, H&& h) {
  using S = detail::STMAccess;
  auto body = [act = S::io(act), h = std::decay_t<H>(std::forward<H>(h))](std::size_t mark) {
    return catch_<E>(act, [mark, h](const E& e) {
      return Applicative<TyIO>::seqRight(io([mark] { detail::stm::rollbackTo(mark); }),
                                         S::io(std::invoke(h, e)));
    });
  };
  return S::wrap(Monad<TyIO>::bind(IO<std::size_t>([] { return detail::stm::logMark(); }), std::move(body)));
}

template <>
struct Functor<TySTM> : detail::WrappedIOFunctor<STM, detail::STMAccess> {};
template <>
struct Applicative<TySTM> : detail::WrappedIOApplicative<STM, detail::STMAccess> {};
template <>
struct Monad<TySTM> : detail::WrappedIOMonad<STM, detail::STMAccess> {};

}  // namespace strata
