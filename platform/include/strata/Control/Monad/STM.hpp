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
// Each variable has its own lock, which a transaction takes when it first
// reads or writes the variable and keeps until it ends; writes are made in
// place with an undo log. Transactions over different variables run side
// by side. A transaction that would wait for a variable while holding
// others is undone and run again (deadlocks cannot form), so its pure
// functions may run more than once. A transaction made of reads, writes,
// pure values, binds, maps and sequences runs in place, as plain calls;
// others (catchSTM, liftA2, replicateM_, ...) run on IO's machine, one such
// at a time across the process, and are never run again. Either way a run
// takes constant C++ stack. readTVarIO of a word-sized variable takes no
// lock (it retries while a transaction holds the variable).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/SharedCount.hpp"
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
// The part of a variable that transactions coordinate on; its contents
// follow it in the same cache line where they fit, so a transaction over
// one word touches one line.
struct CellHead {
  // Low half: 0 free, 1 held, 2 held and a thread may sleep on it. High
  // half: the version, bumped when a transaction that wrote it lets go.
  std::atomic<std::uint64_t> word{0};
  // The holding transaction's log (written only by the holder).
  std::atomic<const void*> owner{nullptr};
  std::atomic<std::uint32_t> refs{1};
  bool dirty = false;  // written by the holder since it took the lock
  void (*destroy)(CellHead*) noexcept;
  explicit CellHead(void (*d)(CellHead*) noexcept) noexcept : destroy(d) {}
  CellHead(const CellHead&) = delete;
  CellHead& operator=(const CellHead&) = delete;
};

// Raised inside a transaction that runs in place, to run it again: it would
// have waited for a variable while holding others. Never reaches user code
// (no handler of the user's runs below an in-place step), and derives from
// nothing a handler could name.
struct Conflict {
  bool serial;  // run it again as the one machine-run transaction
  explicit Conflict(bool s) noexcept : serial(s) {}
  virtual ~Conflict();
};

// Starts the running thread's transaction; serial: as the one that may not
// be run again (it waits for the others' turn first).
void begin(bool serial, int attempt);
// Ends it: keeps its writes or undoes them, lets go of its variables, then
// destroys the cells whose last handle went meanwhile.
void finish(bool commit) noexcept;
// Raises Conflict unless the transaction is serial or can become so now.
void becomeSerial();

// Takes the variable for the running transaction (raising when there is
// none), and for a write logs the old contents before the caller changes
// them: a word as its bits, any other as a closure.
void access(CellHead* c);
void writeWord(CellHead* c, void* value, std::uint64_t bits, unsigned width);
void accessForWrite(CellHead* c);
void logUndo(std::function<void()> undo);
std::size_t logMark();
void rollbackTo(std::size_t mark);

// Destroys a variable's cell once no transaction holds it: at the end of
// the running one (on its own thread), else after waiting for its lock.
void dropCell(CellHead* c) noexcept;
// Taken alone by a read outside transactions.
void lockOutside(CellHead* c);
void unlockOutside(CellHead* c) noexcept;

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

// A release of a word variable's count that the thread put off (its cell,
// or null): a loop of transactions over one variable, whose every run
// copies the handle into a node and drops it, then does no atomic operation
// on the count, as the thread's next copy of the handle takes the owed
// count over. The release is paid when the thread puts off another or
// ends. Only once the process has threads (before, the count is plain) and
// only for word variables, whose cells have nothing to destroy: such a cell
// may outlive its last handle until then.
extern constinit __attribute__((tls_model("initial-exec"))) thread_local CellHead* owedRelease;
extern constinit __attribute__((tls_model("initial-exec"))) thread_local bool owingOpen;  // the thread may owe one
// Pays the owed release, if any, and owes c's instead (or pays c's at once
// once the thread has ended).
void oweRelease(CellHead* c) noexcept;
}  // namespace detail::stm

// A transactional variable; copies name the same variable, and equality is
// identity.
template <class A>
class TVar {
 public:
  explicit TVar(A x) : cell_(new Cell(std::move(x))) {}
  TVar(const TVar& o) noexcept : cell_(o.cell_) {
    if (!cell_) return;
    if constexpr (detail::stm::wordVar<A>()) {
      if (detail::stm::owedRelease == cell_) {
        detail::stm::owedRelease = nullptr;
        return;
      }
    }
    strata::detail::countRetain(cell_->refs);
  }
  TVar(TVar&& o) noexcept : cell_(o.cell_) { o.cell_ = nullptr; }
  TVar& operator=(TVar o) noexcept {
    std::swap(cell_, o.cell_);
    return *this;
  }
  ~TVar() {
    if (!cell_) return;
    if constexpr (detail::stm::wordVar<A>()) {
      if (!__libc_single_threaded) {
        if (!detail::stm::owedRelease && detail::stm::owingOpen) [[likely]]
          detail::stm::owedRelease = cell_;
        else
          detail::stm::oweRelease(cell_);
        return;
      }
    }
    if (strata::detail::countRelease(cell_->refs)) detail::stm::dropCell(cell_);
  }
  friend bool operator==(const TVar& a, const TVar& b) noexcept { return a.cell_ == b.cell_; }

 private:
  friend struct detail::STMAccess;
  struct alignas(64) Cell : detail::stm::CellHead {
    // A word is aligned for atomic access: reads outside transactions load
    // it while a transaction may store it.
    alignas(detail::stm::wordVar<A>() ? sizeof(A) : alignof(A)) A value;
    explicit Cell(A x) : CellHead(&destroyCell), value(std::move(x)) {}
    static void destroyCell(CellHead* c) noexcept { delete static_cast<Cell*>(c); }
  };
  Cell* cell_;
};

// A deferred transaction; only atomically runs it.
template <class A>
class STM {
 public:
  using value_type = A;

 private:
  friend struct detail::STMAccess;
  STM(IO<A> a, std::uint8_t depth) noexcept : act_(std::move(a)), depth_(depth) {}
  IO<A> act_;
  // 0: runs on IO's machine. Else it runs in place: its node is direct, or
  // an in-place step whose parts nest depth_ - 1 levels below it (the
  // steps it hands on to, as a tail, are not counted: they run in a loop).
  std::uint8_t depth_;
};

using TySTM = TyCon<STM>;

namespace detail {
struct STMAccess {
  template <class A>
  static const IO<A>& io(const STM<A>& s) noexcept {
    return s.act_;
  }
  template <class A>
  static IO<A> takeIO(STM<A>&& s) noexcept {
    return std::move(s.act_);
  }
  // A transaction of any action: in place when the action needs no machine.
  template <class A>
  static STM<A> wrap(IO<A> a) noexcept {
    const bool direct = a.node()->direct();
    return STM<A>(std::move(a), direct ? 1 : 0);
  }
  template <class A>
  static STM<A> make(IO<A> a, std::uint8_t depth) noexcept {
    return STM<A>(std::move(a), depth);
  }
  template <class A>
  static std::uint8_t depth(const STM<A>& s) noexcept {
    return s.depth_;
  }
  template <class A>
  static A& value(const TVar<A>& v) noexcept {
    return v.cell_->value;
  }
  template <class A>
  static detail::stm::CellHead* head(const TVar<A>& v) noexcept {
    return v.cell_;
  }
};
}  // namespace detail

namespace detail::stm {

// The static nesting an in-place transaction may have (beyond it, the
// machine runs it): bounds the C++ stack of an in-place run.
inline constexpr std::uint8_t kMaxDepth = 16;
inline std::uint8_t nestOver(std::uint8_t below) noexcept {
  return below == 0 || below >= kMaxDepth ? 0 : std::uint8_t(below + 1);
}

// What an in-place step hands on to: a transaction it made, or one that
// lives inside it.
template <class A>
struct Tail {
  const STM<A>* borrowed = nullptr;
  std::optional<STM<A>> owned;
};

// A node of a transaction that runs in place: step gives the value, or
// hands on a tail. Its run (on the machine) is that of IO's node of the
// same kind.
template <class A>
struct Step : io::Node<A> {
  using io::Node<A>::Node;
  virtual Maybe<A> step(Tail<A>& tail) const = 0;
};

template <class A>
A runHere(const STM<A>& s);

// m, then the transaction k makes of its value.
template <class A, class B, class F>
struct BindStep final : Step<B> {
  STM<A> m;
  F k;
  BindStep(STM<A> mm, F kk) : Step<B>(io::shallowOver<F>(STMAccess::io(mm))), m(std::move(mm)), k(std::move(kk)) {}
  Maybe<B> step(Tail<B>& tail) const override {
    tail.owned.emplace(std::invoke(k, runHere(m)));
    return Nothing;
  }
  io::Next follow(A&& x) const { return io::enter(STMAccess::takeIO(STM<B>(std::invoke(k, std::move(x))))); }
  struct K final : io::NodeFrame<BindStep> {
    using io::NodeFrame<BindStep>::NodeFrame;
    io::Next resume(io::Machine& mc) override {
      io::Next t = this->n->follow(mc.take<A>());
      mc.pop();
      return t;
    }
  };
  io::Next run(io::Machine& mc, io::Owner self) const override {
    const io::Node<A>* a = STMAccess::io(m).node().get();
    if (a->direct()) return follow(io::callDirect(a));
    mc.push<K>(this, std::move(self));
    return io::Next{a, {}};
  }
};

// a, then b.
template <class A, class B>
struct ThenStep final : Step<B> {
  STM<A> a;
  STM<B> b;
  ThenStep(STM<A> x, STM<B> y)
      : Step<B>(io::shallowOver<Unit>(STMAccess::io(x), STMAccess::io(y))), a(std::move(x)), b(std::move(y)) {}
  Maybe<B> step(Tail<B>& tail) const override {
    runHere(a);
    tail.borrowed = &b;
    return Nothing;
  }
  struct K final : io::NodeFrame<ThenStep> {
    using io::NodeFrame<ThenStep>::NodeFrame;
    io::Next resume(io::Machine& mc) override {
      mc.drop();
      io::Next t{STMAccess::io(this->n->b).node().get(), std::move(this->own)};
      mc.pop();
      return t;
    }
  };
  io::Next run(io::Machine& mc, io::Owner self) const override {
    const io::Node<A>* x = STMAccess::io(a).node().get();
    if (x->direct()) {
      io::callDirect(x);
      return io::Next{STMAccess::io(b).node().get(), std::move(self)};
    }
    mc.push<K>(this, std::move(self));
    return io::Next{x, {}};
  }
};

// f applied to m's value.
template <class A, class B, class F>
struct MapStep final : Step<B> {
  STM<A> m;
  F f;
  MapStep(STM<A> mm, F ff) : Step<B>(io::shallowOver<F>(STMAccess::io(mm))), m(std::move(mm)), f(std::move(ff)) {}
  Maybe<B> step(Tail<B>&) const override { return Maybe<B>(B(std::invoke(f, runHere(m)))); }
  struct K final : io::NodeFrame<MapStep> {
    using io::NodeFrame<MapStep>::NodeFrame;
    io::Next resume(io::Machine& mc) override {
      mc.put<B>(B(std::invoke(this->n->f, mc.take<A>())));
      mc.pop();
      return {};
    }
  };
  io::Next run(io::Machine& mc, io::Owner self) const override {
    const io::Node<A>* a = STMAccess::io(m).node().get();
    if (a->direct()) {
      mc.put<B>(B(std::invoke(f, io::callDirect(a))));
      return {};
    }
    mc.push<K>(this, std::move(self));
    return io::Next{a, {}};
  }
};

// Runs s inside the running transaction: direct nodes are called, steps
// stepped (their tails in this loop), and a transaction that needs the
// machine runs on one, the transaction becoming serial first.
template <class A>
A runHere(const STM<A>& s) {
  std::optional<STM<A>> hold;  // owns the tail being run and what it borrows from
  const STM<A>* at = &s;
  for (;;) {
    const io::Node<A>* n = STMAccess::io(*at).node().get();
    if (n->direct()) return io::callDirect(n);
    if (STMAccess::depth(*at) == 0) {
      becomeSerial();
      return io::runOnMachine(n);
    }
    Tail<A> tail;
    Maybe<A> v = static_cast<const Step<A>*>(n)->step(tail);
    if (v) return std::move(*v);
    if (tail.borrowed) {
      at = tail.borrowed;
    } else {
      hold = std::move(tail.owned);
      at = &*hold;
    }
  }
}

// The running thread's transaction, undone unless committed.
struct Scope {
  Scope(bool serial, int attempt) { begin(serial, attempt); }
  ~Scope() {
    if (!done) finish(false);
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  void commit() noexcept {
    done = true;
    finish(true);
  }
  bool done = false;
};

template <class A>
A runTransaction(const STM<A>& t) {
  bool serial = STMAccess::depth(t) == 0;
  for (int attempt = 0;; ++attempt) {
    try {
      Scope scope(serial, attempt);
      A v = runHere(t);
      scope.commit();
      return v;
    } catch (const Conflict& c) {
      // Past a few tries it runs as the serial one, which nothing undoes.
      serial = c.serial || attempt >= 6;
    }
  }
}

template <class A>
struct Atomically final : io::TopRun<A> {
  STM<A> act;
  explicit Atomically(STM<A> a) : io::TopRun<A>(io::kAtTop), act(std::move(a)) {}
  io::Next run(io::Machine& mc, io::Owner) const override {
    mc.put<A>(runTransaction(act));
    return {};
  }
  A runTop() const override { return runTransaction(act); }
};

template <class A>
struct ReadVar final : io::Direct<A> {
  TVar<A> v;
  explicit ReadVar(TVar<A> x) : io::Direct<A>(true), v(std::move(x)) {}
  A call() const override {
    access(STMAccess::head(v));
    return A(STMAccess::value(v));
  }
};

template <class A>
struct WriteVar final : io::Direct<Unit> {
  TVar<A> v;
  A x;
  WriteVar(TVar<A> var, A y) : io::Direct<Unit>(std::is_trivially_destructible_v<A>), v(std::move(var)), x(std::move(y)) {}
  Unit call() const override {
    A& cell = STMAccess::value(v);
    if constexpr (wordVar<A>()) {
      writeWord(STMAccess::head(v), &cell, wordBits(x), sizeof(A));
    } else {
      accessForWrite(STMAccess::head(v));
      logUndo([v = v, old = cell] { STMAccess::value(v) = old; });
      cell = x;
    }
    return unit;
  }
};

}  // namespace detail::stm

// Runs the transaction as one indivisible step. Should it raise, none of its
// writes remain and the exception passes on.
template <class A>
IO<A> atomically(const STM<A>& t) {
  return detail::io::make<A, detail::stm::Atomically<A>>(t);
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
  return detail::STMAccess::wrap(detail::io::make<A, detail::stm::ReadVar<A>>(v));
}
// The committed value, read outside any transaction.
template <class A>
IO<A> readTVarIO(const TVar<A>& v) {
  return IO<A>([v] {
    using S = detail::STMAccess;
    detail::stm::CellHead* h = S::head(v);
    if constexpr (detail::stm::wordVar<A>()) {
      // A word is read between two looks at the lock word that agree and
      // find the variable free.
      A& cell = S::value(v);
      for (int tries = 0; tries < 64; ++tries) {
        std::uint64_t before = h->word.load(std::memory_order_acquire);
        if (before & 0xffffffffu) {
          __builtin_ia32_pause();
          continue;
        }
        A x = std::atomic_ref<A>(cell).load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (h->word.load(std::memory_order_relaxed) == before) return x;
      }
    }
    detail::stm::lockOutside(h);
    struct Unlock {
      detail::stm::CellHead* h;
      ~Unlock() { detail::stm::unlockOutside(h); }
    } unlock{h};
    return A(S::value(v));
  });
}
template <class A>
STM<Unit> writeTVar(const TVar<A>& v, A x) {
  return detail::STMAccess::wrap(detail::io::make<Unit, detail::stm::WriteVar<A>>(v, std::move(x)));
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

// Binds, maps and sequences build in-place steps; the rest is IO's.
template <>
struct Functor<TySTM> : detail::WrappedIOFunctor<STM, detail::STMAccess> {
  template <class Fn, class A>
  static STM<ResultOf<Fn&, const A&>> fmap(Fn&& f, const STM<A>& m) {
    using B = ResultOf<Fn&, const A&>;
    using S = detail::STMAccess;
    return S::make(detail::io::make<B, detail::stm::MapStep<A, B, std::decay_t<Fn>>>(m, std::forward<Fn>(f)),
                   detail::stm::nestOver(S::depth(m)));
  }
};
template <>
struct Applicative<TySTM> : detail::WrappedIOApplicative<STM, detail::STMAccess> {
  template <class A, class B>
  static STM<B> seqRight(const STM<A>& a, const STM<B>& b) {
    using S = detail::STMAccess;
    const std::uint8_t da = detail::stm::nestOver(S::depth(a)), db = S::depth(b);
    return S::make(detail::io::make<B, detail::stm::ThenStep<A, B>>(a, b),
                   da == 0 || db == 0 ? std::uint8_t(0) : std::max(da, db));
  }
};
template <>
struct Monad<TySTM> : detail::WrappedIOMonad<STM, detail::STMAccess> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const STM<A>& m, Fn&& f) {
    using R = ResultOf<Fn&, const A&>;
    using B = typename R::value_type;
    static_assert(std::is_same_v<R, STM<B>>, "bind: the function must return an STM");
    using S = detail::STMAccess;
    return S::make(detail::io::make<B, detail::stm::BindStep<A, B, std::decay_t<Fn>>>(m, std::forward<Fn>(f)),
                   detail::stm::nestOver(S::depth(m)));
  }
};

}  // namespace strata
