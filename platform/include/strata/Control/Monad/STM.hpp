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
#include <vector>

#include <sys/single_threaded.h>

#include "strata/Basic.hpp"
#include "strata/SharedCount.hpp"
#include "strata/System/IO.hpp"
#include "strata/System/IO/Wrapped.hpp"

namespace strata {

template <class A>
class STM;
template <class A>
class TVar;
namespace platform::detail {
struct STMAccess;
}

namespace platform::detail::stm {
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

// One logged write: a word's old bits and width, or (general non-null) a
// closure for other contents, owned by the entry.
struct Undo {
  void* value;
  std::uint64_t bits;
  unsigned width;
  std::function<void()>* general;
};

// A thread's log, reused by each of its transactions: the variables it
// holds and the writes to undo. The first variable a transaction takes is
// kept in the log itself, with its word's bits before the transaction's
// first write of it: a transaction over one variable runs under that
// variable's lock word alone, its cell's line written by the lock, the
// value and the unlock only. The vectors take the other variables (their
// owner fields set), the later writes of a serial transaction (which a
// catchSTM may undo to a mark) and the closures of other contents. A
// transaction's common steps are inline below; growth, waits, conflicts,
// rollback and the serial transactions are out of line.
struct Log {
  CellHead* one = nullptr;
  bool oneDirty = false;  // written: a new version when it lets go
  bool oneSaved = false;  // oneBits hold its word before the first write
  // Set once the transaction used the vectors or became serial: its end
  // then takes the general way.
  bool spread = false;
  bool serial = false;
  unsigned oneWidth = 0;
  void* oneValue = nullptr;
  std::uint64_t oneBits = 0;
  std::vector<Undo> undo;
  std::vector<CellHead*> held;
  // Cells whose last handle went during the transaction: destroyed after it.
  std::vector<CellHead*> orphans;
  std::uint32_t seed = 0;
};
// The running transaction's log (null outside one), and the thread's log
// once its first transaction made it.
extern constinit __attribute__((tls_model("initial-exec"))) thread_local Log* current;
extern constinit __attribute__((tls_model("initial-exec"))) thread_local Log* threadLog;

inline constexpr std::uint64_t kLockState = 0xffffffffu;

// While the process has one thread nobody else can hold or wait for a
// variable, so its lock word is written plainly (the first thread started
// later sees what was written before it started, and the flag never turns
// back). Once threads run, a compare-and-swap takes it and an exchange
// lets go, telling whether a sleeper needs a wake-up.
[[gnu::always_inline]] inline bool tryLock(CellHead* c) noexcept {
  std::uint64_t w = c->word.load(std::memory_order_relaxed);
  if (w & kLockState) return false;
  if (__libc_single_threaded) {
    c->word.store(w | 1, std::memory_order_relaxed);
    return true;
  }
  return c->word.compare_exchange_strong(w, w | 1, std::memory_order_acquire, std::memory_order_relaxed);
}
void wake(CellHead* c) noexcept;
// Only the holder changes the version (bump: it wrote the variable).
[[gnu::always_inline]] inline void unlock(CellHead* c, bool bump) noexcept {
  const std::uint64_t next = ((c->word.load(std::memory_order_relaxed) >> 32) + (bump ? 1 : 0)) << 32;
  if (__libc_single_threaded) {
    c->word.store(next, std::memory_order_release);
    return;
  }
  if ((c->word.exchange(next, std::memory_order_release) & kLockState) == 2) wake(c);
}

[[gnu::always_inline]] inline std::uint64_t loadBits(const void* value, unsigned width) noexcept {
  if (width == 8) [[likely]]
    return __atomic_load_n(static_cast<const std::uint64_t*>(value), __ATOMIC_RELAXED);
  switch (width) {
    case 1: return __atomic_load_n(static_cast<const std::uint8_t*>(value), __ATOMIC_RELAXED);
    case 2: return __atomic_load_n(static_cast<const std::uint16_t*>(value), __ATOMIC_RELAXED);
    case 4: return __atomic_load_n(static_cast<const std::uint32_t*>(value), __ATOMIC_RELAXED);
    default: return __atomic_load_n(static_cast<const std::uint64_t*>(value), __ATOMIC_RELAXED);
  }
}
// Stored with atomic_ref's access: readTVarIO loads a word unlocked.
[[gnu::always_inline]] inline void storeBits(void* value, std::uint64_t bits, unsigned width) noexcept {
  if (width == 8) [[likely]] {
    __atomic_store_n(static_cast<std::uint64_t*>(value), bits, __ATOMIC_RELAXED);
    return;
  }
  switch (width) {
    case 1: __atomic_store_n(static_cast<std::uint8_t*>(value), std::uint8_t(bits), __ATOMIC_RELAXED); break;
    case 2: __atomic_store_n(static_cast<std::uint16_t*>(value), std::uint16_t(bits), __ATOMIC_RELAXED); break;
    case 4: __atomic_store_n(static_cast<std::uint32_t*>(value), std::uint32_t(bits), __ATOMIC_RELAXED); break;
    default: __atomic_store_n(static_cast<std::uint64_t*>(value), bits, __ATOMIC_RELAXED); break;
  }
}

[[noreturn]] void nestedTransaction();
[[noreturn]] void outsideTransaction();
Log& beginSlow(bool serial, int attempt);
void finishSlow(Log& log, bool commit) noexcept;
void accessSlow(Log& log, CellHead* c);
// Logs a word's bits before a write, in the vector.
[[gnu::always_inline]] inline void logWord(Log& log, void* value, unsigned width) {
  log.undo.push_back(Undo{value, loadBits(value, width), width, nullptr});
  log.spread = true;
}

// Starts the running thread's transaction; serial: as the one that may not
// be run again (it waits for the others' turn first).
[[gnu::always_inline]] inline void begin(bool serial, int attempt) {
  // A nested transaction on the same thread would wait on itself.
  if (current) [[unlikely]] nestedTransaction();
  Log* log = threadLog;
  if (__builtin_expect(!log || serial || attempt > 0, 0)) {
    beginSlow(serial, attempt);
    return;
  }
  current = log;
}
inline bool beginQuick() noexcept {
  Log* log = threadLog;
  if (current || !log) [[unlikely]]
    return false;
  current = log;
  return true;
}
// Lets go of the first variable the transaction took, if any, with a new
// version if it wrote it.
[[gnu::always_inline]] inline void releaseOne(Log& log) noexcept {
  if (CellHead* c = log.one) {
    const bool wrote = log.oneDirty;
    log.one = nullptr;
    log.oneDirty = false;
    log.oneSaved = false;
    unlock(c, wrote);
  }
}
// Ends it: keeps its writes or undoes them, lets go of its variables, then
// destroys the cells whose last handle went meanwhile. A committed
// transaction that kept to its first variable lets go of it alone.
[[gnu::always_inline]] inline void finish(bool commit) noexcept {
  Log* log = current;
  if (__builtin_expect(!commit || log->spread, 0)) {
    finishSlow(*log, commit);
    return;
  }
  releaseOne(*log);
  current = nullptr;
}
// Raises Conflict unless the transaction is serial or can become so now.
void becomeSerial();

// Takes the variable for the running transaction (raising when there is
// none), and for a write logs the old contents before the caller changes
// them: a word as its bits, any other as a closure.
[[gnu::always_inline]] inline Log* access(CellHead* c) {
  Log* log = current;
  if (!log) [[unlikely]] outsideTransaction();
  if (log->one == c) [[likely]]
    return log;
  if (!log->one) [[likely]] {
    if (!tryLock(c)) [[unlikely]] {
      accessSlow(*log, c);
      return log;
    }
    log->one = c;
    return log;
  }
  if (c->owner.load(std::memory_order_relaxed) == log) return log;
  accessSlow(*log, c);
  return log;
}
// A word's write in a transaction that has taken c (log: access's).
[[gnu::always_inline]] inline void writeTaken(Log* log, CellHead* c, void* value, std::uint64_t bits, unsigned width) {
  if (c == log->one) [[likely]] {
    // Its bits before the first write restore it should the transaction be
    // undone; a serial one logs each write, for catchSTM's marks.
    if (!log->oneSaved) {
      log->oneValue = value;
      log->oneBits = loadBits(value, width);
      log->oneWidth = width;
      log->oneSaved = true;
    }
    log->oneDirty = true;
    if (log->serial) [[unlikely]] {
      logWord(*log, value, width);
    }
  } else {
    logWord(*log, value, width);
    c->dirty = true;
  }
  storeBits(value, bits, width);
}
[[gnu::always_inline]] inline void writeWord(CellHead* c, void* value, std::uint64_t bits, unsigned width) {
  writeTaken(access(c), c, value, bits, width);
}
inline void accessForWrite(CellHead* c) {
  Log* log = access(c);
  if (c == log->one) log->oneDirty = true;
  else c->dirty = true;
}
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
}  // namespace platform::detail::stm

namespace platform::detail::stm {
// A handle's count of a variable's cell, taken and dropped. A word
// variable's release is owed (owedRelease) once the process has threads.
[[gnu::always_inline]] inline void retainCell(CellHead* c, bool word) noexcept {
  if (word && owedRelease == c) {
    owedRelease = nullptr;
    return;
  }
  strata::platform::detail::countRetain(c->refs);
}
[[gnu::always_inline]] inline void releaseCell(CellHead* c, bool word) noexcept {
  if (word && !__libc_single_threaded) {
    if (!owedRelease && owingOpen) [[likely]]
      owedRelease = c;
    else
      oweRelease(c);
    return;
  }
  if (strata::platform::detail::countRelease(c->refs)) dropCell(c);
}
}  // namespace platform::detail::stm

// A transactional variable; copies name the same variable, and equality is
// identity.
template <class A>
class TVar {
 public:
  explicit TVar(A x) : cell_(new Cell(std::move(x))) {}
  TVar(const TVar& o) noexcept : cell_(o.cell_) {
    if (cell_) platform::detail::stm::retainCell(cell_, platform::detail::stm::wordVar<A>());
  }
  TVar(TVar&& o) noexcept : cell_(o.cell_) { o.cell_ = nullptr; }
  TVar& operator=(TVar o) noexcept {
    std::swap(cell_, o.cell_);
    return *this;
  }
  ~TVar() {
    if (cell_) platform::detail::stm::releaseCell(cell_, platform::detail::stm::wordVar<A>());
  }
  friend bool operator==(const TVar& a, const TVar& b) noexcept { return a.cell_ == b.cell_; }

 private:
  friend struct platform::detail::STMAccess;
  struct alignas(64) Cell : platform::detail::stm::CellHead {
    // A word is aligned for atomic access: reads outside transactions load
    // it while a transaction may store it.
    alignas(platform::detail::stm::wordVar<A>() ? sizeof(A) : alignof(A)) A value;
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
  friend struct platform::detail::STMAccess;
  STM(IO<A> a, std::uint8_t depth) noexcept : act_(std::move(a)), depth_(depth) {}
  IO<A> act_;
  // 0: runs on IO's machine. Else it runs in place: its node is direct, or
  // an in-place step whose parts nest depth_ - 1 levels below it (the
  // steps it hands on to, as a tail, are not counted: they run in a loop).
  std::uint8_t depth_;
};

using TySTM = TyCon<STM>;

namespace platform::detail {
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
}  // namespace platform::detail

namespace platform::detail::stm {

// The static nesting an in-place transaction may have (beyond it, the
// machine runs it): bounds the C++ stack of an in-place run.
inline constexpr std::uint8_t kMaxDepth = 16;
inline std::uint8_t nestOver(std::uint8_t below) noexcept {
  return below == 0 || below >= kMaxDepth ? 0 : std::uint8_t(below + 1);
}

// What an in-place step hands on to: a transaction it made (owned), or
// one that lives inside it (the node alone, owned by what owns the step).
template <class A>
struct Tail {
  const io::Node<A>* node = nullptr;
  std::uint8_t depth = 0;
  typename IO<A>::NodePtr owned;
  void borrow(const STM<A>& s) noexcept {
    node = STMAccess::io(s).node().get();
    depth = STMAccess::depth(s);
  }
  void take(STM<A>&& s) noexcept {
    depth = STMAccess::depth(s);
    owned = STMAccess::takeIO(std::move(s)).release();
    node = owned.get();
  }
};

template <class A>
A runTransaction(const STM<A>& t, bool serial = false, int attempt = 0);

// A node of a transaction that runs in place: step gives the value, or
// hands on a tail. Its run (on the machine) is that of IO's node of the
// same kind. runAlone runs s, the transaction whose node it is, from its
// start to its end, as runTransaction does (a bind: its common case in one
// call).
template <class A>
struct Step : io::Node<A> {
  using io::Node<A>::Node;
  virtual Maybe<A> step(Tail<A>& tail) const = 0;
  virtual A runAlone(const STM<A>& s) const { return runTransaction(s); }
};

template <class A>
A runHere(const STM<A>& s);
template <class A>
A runSteps(const STM<A>& s);
// Starts a transaction when begin would without its slow way (true).
inline bool beginQuick() noexcept;
template <class A>
A callHere(const io::Node<A>* n);
struct WriteWord;
inline bool writesWord(const io::NodeBase* n) noexcept;
inline void runWriteHere(typename IO<Unit>::NodePtr n);

// m, then the transaction k makes of its value. One k makes without the
// machine runs here, at once: a word's write made for this run alone is
// run and freed without the release's general way.
template <class A, class B, class F>
struct BindStep final : Step<B> {
  STM<A> m;
  F k;
  BindStep(STM<A> mm, F kk) : Step<B>(io::shallowOver<F>(STMAccess::io(mm))), m(std::move(mm)), k(std::move(kk)) {}
  Maybe<B> step(Tail<B>& tail) const override {
    STM<B> r = std::invoke(k, runHere(m));
    const io::Node<B>* n = STMAccess::io(r).node().get();
    if (n->direct()) return Maybe<B>(runMade(std::move(r)));
    tail.take(std::move(r));
    return Nothing;
  }
  // Runs a direct transaction k made.
  [[gnu::always_inline]] static B runMade(STM<B>&& r) {
    const io::Node<B>* n = STMAccess::io(r).node().get();
    if constexpr (std::is_same_v<B, Unit>) {
      if (writesWord(n)) {
        runWriteHere(STMAccess::takeIO(std::move(r)).release());
        return unit;
      }
    }
    return callHere(n);
  }
  B runAlone(const STM<B>& s) const override;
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
    tail.borrow(b);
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

// A read of a variable. A word's read is done in place by the loops below.
template <class A>
struct ReadVar final : io::Direct<A> {
  TVar<A> v;
  explicit ReadVar(TVar<A> x) : io::Direct<A>(true), v(std::move(x)) {}
  [[gnu::always_inline]] A read() const {
    access(STMAccess::head(v));
    return A(STMAccess::value(v));
  }
  A call() const override { return read(); }
};

// A write of a word variable, of any type (so that the loops below know it
// by one type): the cell, its count held, and the bits.
struct WriteWord final : io::Direct<Unit> {
  CellHead* cell;
  void* value;
  std::uint64_t bits;
  unsigned width;
  WriteWord(CellHead* c, void* v, std::uint64_t b, unsigned w) noexcept
      : io::Direct<Unit>(true), cell(c), value(v), bits(b), width(w) {
    retainCell(c, true);
  }
  ~WriteWord() override { releaseCell(cell, true); }
  [[gnu::always_inline]] void write() const { writeWord(cell, value, bits, width); }
  Unit call() const override {
    write();
    return unit;
  }
};
static_assert(sizeof(WriteWord) <= strata::platform::detail::poolMaxSize && alignof(WriteWord) <= 16);

[[gnu::always_inline]] inline bool writesWord(const io::NodeBase* n) noexcept { return io::ofKind<WriteWord>(*n); }
// Runs a word's write here, and frees its node at once when nothing else
// holds it.
[[gnu::always_inline]] inline void runWriteHere(typename IO<Unit>::NodePtr n) {
  const WriteWord* w = static_cast<const WriteWord*>(n.get());
  w->write();
  if (w->refs_.load(std::memory_order_relaxed) == 1) {
    // Destroyed as its last release would, without asking its kind: a
    // pooled block of its size (newNode's).
    std::move(n).disown();
    WriteWord* own = const_cast<WriteWord*>(w);
    own->WriteWord::~WriteWord();
    strata::platform::detail::nodeFree<WriteWord>(own);
  }
}

// A write of any other variable: the old contents logged as a closure.
template <class A>
struct WriteVar final : io::Direct<Unit> {
  TVar<A> v;
  A x;
  WriteVar(TVar<A> var, A y) : io::Direct<Unit>(std::is_trivially_destructible_v<A>), v(std::move(var)), x(std::move(y)) {}
  Unit call() const override {
    A& cell = STMAccess::value(v);
    accessForWrite(STMAccess::head(v));
    logUndo([v = v, old = cell] { STMAccess::value(v) = old; });
    cell = x;
    return unit;
  }
};

// The first try of transaction s in one call: body (its run), then the
// commit; a conflict goes on from the second try.
template <class A, class Body>
[[gnu::always_inline]] inline A firstTry(const STM<A>& s, Body body);

// A direct transaction that runs its first try whole when it is all of
// atomically's transaction.
template <class A>
struct DirectAlone : io::Direct<A> {
  using io::Direct<A>::Direct;
  virtual A runAlone(const STM<A>& s) const = 0;
};

// An update of one variable: its contents read under its lock, f applied,
// the result written, in one node (no continuation, no write node made per
// run). A word's old bits are logged as writeTVar's; any other's as a
// closure. Should f raise, the variable keeps its contents.
template <class A, class F>
struct ModifyVar final : DirectAlone<Unit> {
  TVar<A> v;
  F f;
  ModifyVar(TVar<A> var, F g)
      : DirectAlone<Unit>(std::is_trivially_destructible_v<F>), v(std::move(var)), f(std::move(g)) {}
  // The whole first try: the variable is the transaction's first, so its
  // word needs no saving (nothing can raise after the store).
  Unit runAlone(const STM<Unit>& s) const override {
    return firstTry(s, [this] {
      if constexpr (wordVar<A>()) {
        CellHead* c = STMAccess::head(v);
        if (tryLock(c)) [[likely]] {
          Log* log = current;
          log->one = c;
          A& cell = STMAccess::value(v);
          const A y = std::invoke(f, std::as_const(cell));
          storeBits(static_cast<void*>(&cell), wordBits(y), unsigned(sizeof(A)));
          log->oneDirty = true;
          return unit;
        }
      }
      update();
      return unit;
    });
  }
  [[gnu::always_inline]] void update() const {
    CellHead* c = STMAccess::head(v);
    A& cell = STMAccess::value(v);
    if constexpr (wordVar<A>()) {
      Log* log = access(c);
      const A y = std::invoke(f, std::as_const(cell));
      writeTaken(log, c, static_cast<void*>(&cell), wordBits(y), unsigned(sizeof(A)));
    } else {
      accessForWrite(c);
      A y = std::invoke(f, std::as_const(cell));
      logUndo([v = v, old = cell] { STMAccess::value(v) = old; });
      cell = std::move(y);
    }
  }
  Unit call() const override {
    update();
    return unit;
  }
};

// A direct node run inside the transaction: a word's read or write in
// place, any other called.
template <class A>
[[gnu::always_inline]] inline A callHere(const io::Node<A>* n) {
  if constexpr (std::is_same_v<A, Unit>) {
    if (io::ofKind<WriteWord>(*n)) {
      static_cast<const WriteWord*>(n)->write();
      return unit;
    }
  }
  if constexpr (wordVar<A>()) {
    if (io::ofKind<ReadVar<A>>(*n)) return static_cast<const ReadVar<A>*>(n)->read();
  }
  return io::callDirect(n);
}

// Runs s inside the running transaction: direct nodes are called, steps
// stepped (their tails in this loop), and a transaction that needs the
// machine runs on one, the transaction becoming serial first.
template <class A>
A runSteps(const STM<A>& s) {
  typename IO<A>::NodePtr hold;  // owns the tail being run and what it borrows from
  const io::Node<A>* n = STMAccess::io(s).node().get();
  std::uint8_t depth = STMAccess::depth(s);
  for (;;) {
    if (n->direct()) return callHere(n);
    if (depth == 0) {
      becomeSerial();
      return io::runOnMachine(n);
    }
    Tail<A> tail;
    Maybe<A> v = static_cast<const Step<A>*>(n)->step(tail);
    if (v) return std::move(*v);
    n = tail.node;
    depth = tail.depth;
    if (tail.owned) hold = std::move(tail.owned);
  }
}
template <class A>
[[gnu::always_inline]] inline A runHere(const STM<A>& s) {
  const io::Node<A>* n = STMAccess::io(s).node().get();
  if (n->direct()) return callHere(n);
  return runSteps(s);
}

// The running thread's transaction, undone unless committed.
struct Scope {
  Scope(bool serial, int attempt) { begin(serial, attempt); }
  // One beginQuick started.
  Scope() noexcept = default;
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

// Runs t (from its attempt'th try, serial: as the serial one).
template <class A>
A runTransaction(const STM<A>& t, bool serial, int attempt) {
  serial = serial || STMAccess::depth(t) == 0;
  for (;; ++attempt) {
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

template <class A, class Body>
[[gnu::always_inline]] inline A firstTry(const STM<A>& s, Body body) {
  if (beginQuick()) [[likely]] {
    try {
      Scope scope;
      A v = body();
      scope.commit();
      return v;
    } catch (const Conflict& c) {
      return runTransaction(s, c.serial, 1);
    }
  }
  return runTransaction(s);
}

// A bind's: m, k's transaction, the commit.
template <class A, class B, class F>
B BindStep<A, B, F>::runAlone(const STM<B>& s) const {
  return firstTry(s, [&] {
    STM<B> r = std::invoke(k, runHere(m));
    return STMAccess::io(r).node()->direct() ? runMade(std::move(r)) : runSteps(r);
  });
}

template <class A>
struct Atomically final : io::TopRun<A> {
  STM<A> act;
  // act's node when it is an in-place step, which runs it alone.
  const Step<A>* step;
  // act's node when it runs its first try alone.
  const DirectAlone<A>* alone = nullptr;
  explicit Atomically(STM<A> a) : io::TopRun<A>(io::kAtTop), act(std::move(a)) {
    const io::Node<A>* n = STMAccess::io(act).node().get();
    step = STMAccess::depth(act) != 0 && !n->direct() ? static_cast<const Step<A>*>(n) : nullptr;
    if (n->direct()) alone = dynamic_cast<const DirectAlone<A>*>(n);
  }
  A runIt() const {
    if (step) return step->runAlone(act);
    if (alone) return alone->runAlone(act);
    return runTransaction(act);
  }
  io::Next run(io::Machine& mc, io::Owner) const override {
    mc.put<A>(runIt());
    return {};
  }
  A runTop() const override { return runIt(); }
};

}  // namespace platform::detail::stm

// Runs the transaction as one indivisible step. Should it raise, none of its
// writes remain and the exception passes on.
template <class A>
IO<A> atomically(const STM<A>& t) {
  return platform::detail::io::make<A, platform::detail::stm::Atomically<A>>(t);
}

template <class A>
STM<TVar<A>> newTVar(A x) {
  return platform::detail::STMAccess::wrap(IO<TVar<A>>([x = std::move(x)] { return TVar<A>(x); }));
}
template <class A>
IO<TVar<A>> newTVarIO(A x) {
  return IO<TVar<A>>([x = std::move(x)] { return TVar<A>(x); });
}
template <class A>
STM<A> readTVar(const TVar<A>& v) {
  return platform::detail::STMAccess::wrap(platform::detail::io::make<A, platform::detail::stm::ReadVar<A>>(v));
}
// The committed value, read outside any transaction.
template <class A>
IO<A> readTVarIO(const TVar<A>& v) {
  return IO<A>([v] {
    using S = platform::detail::STMAccess;
    platform::detail::stm::CellHead* h = S::head(v);
    if constexpr (platform::detail::stm::wordVar<A>()) {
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
    platform::detail::stm::lockOutside(h);
    struct Unlock {
      platform::detail::stm::CellHead* h;
      ~Unlock() { platform::detail::stm::unlockOutside(h); }
    } unlock{h};
    return A(S::value(v));
  });
}
template <class A>
[[gnu::always_inline]] inline STM<Unit> writeTVar(const TVar<A>& v, A x) {
  using S = platform::detail::STMAccess;
  if constexpr (platform::detail::stm::wordVar<A>())
    return S::wrap(platform::detail::io::make<Unit, platform::detail::stm::WriteWord>(S::head(v), static_cast<void*>(&S::value(v)),
                                                                   platform::detail::stm::wordBits(x), unsigned(sizeof(A))));
  else
    return S::wrap(platform::detail::io::make<Unit, platform::detail::stm::WriteVar<A>>(v, std::move(x)));
}

// Replaces the variable's contents by f of them, in one step of the
// transaction. modifyTVarStrict is the same update: the value is computed
// before it is stored.
//
//   runIO(atomically(modifyTVar(n, [](Int x) { return x + 1; })));
template <class A, class F>
  requires std::convertible_to<std::invoke_result_t<const std::decay_t<F>&, const A&>, A>
STM<Unit> modifyTVar(const TVar<A>& v, F&& f) {
  using S = platform::detail::STMAccess;
  return S::wrap(platform::detail::io::make<Unit, platform::detail::stm::ModifyVar<A, std::decay_t<F>>>(v, std::forward<F>(f)));
}
template <class A, class F>
  requires std::convertible_to<std::invoke_result_t<const std::decay_t<F>&, const A&>, A>
STM<Unit> modifyTVarStrict(const TVar<A>& v, F&& f) {
  return modifyTVar(v, std::forward<F>(f));
}

// Raises e inside the transaction.
template <class A, class E>
STM<A> throwSTM(E e) {
  return platform::detail::STMAccess::wrap(IO<A>([e = std::move(e)]() -> A { throw e; }));
}

// Runs act; should it raise an E (or one derived from it), its writes are
// undone and the transaction h(e) gives runs instead. Other exceptions, and
// those of the handler's transaction, pass on.
template <class E, class A, class H>
  requires std::same_as<std::decay_t<std::invoke_result_t<const std::decay_t<H>&, const E&>>, STM<A>>
STM<A> catchSTM(const STM<A>& act, H&& h) {
  using S = platform::detail::STMAccess;
  auto body = [act = S::io(act), h = std::decay_t<H>(std::forward<H>(h))](std::size_t mark) {
    return catch_<E>(act, [mark, h](const E& e) {
      return Applicative<TyIO>::seqRight(io([mark] { platform::detail::stm::rollbackTo(mark); }),
                                         S::io(std::invoke(h, e)));
    });
  };
  return S::wrap(Monad<TyIO>::bind(IO<std::size_t>([] { return platform::detail::stm::logMark(); }), std::move(body)));
}

// Binds, maps and sequences build in-place steps; the rest is IO's.
template <>
struct Functor<TySTM> : platform::detail::WrappedIOFunctor<STM, platform::detail::STMAccess> {
  template <class Fn, class A>
  static STM<ResultOf<Fn&, const A&>> fmap(Fn&& f, const STM<A>& m) {
    using B = ResultOf<Fn&, const A&>;
    using S = platform::detail::STMAccess;
    return S::make(platform::detail::io::make<B, platform::detail::stm::MapStep<A, B, std::decay_t<Fn>>>(m, std::forward<Fn>(f)),
                   platform::detail::stm::nestOver(S::depth(m)));
  }
};
template <>
struct Applicative<TySTM> : platform::detail::WrappedIOApplicative<STM, platform::detail::STMAccess> {
  template <class A, class B>
  static STM<B> seqRight(const STM<A>& a, const STM<B>& b) {
    using S = platform::detail::STMAccess;
    const std::uint8_t da = platform::detail::stm::nestOver(S::depth(a)), db = S::depth(b);
    return S::make(platform::detail::io::make<B, platform::detail::stm::ThenStep<A, B>>(a, b),
                   da == 0 || db == 0 ? std::uint8_t(0) : std::max(da, db));
  }
};
template <>
struct Monad<TySTM> : platform::detail::WrappedIOMonad<STM, platform::detail::STMAccess> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const STM<A>& m, Fn&& f) {
    using R = ResultOf<Fn&, const A&>;
    using B = typename R::value_type;
    static_assert(std::is_same_v<R, STM<B>>, "bind: the function must return an STM");
    using S = platform::detail::STMAccess;
    return S::make(platform::detail::io::make<B, platform::detail::stm::BindStep<A, B, std::decay_t<Fn>>>(m, std::forward<Fn>(f)),
                   platform::detail::stm::nestOver(S::depth(m)));
  }
};

}  // namespace strata

// Declared for the libraries that run their own carriers over STM and roll a
// transaction back to a mark (exceptions).
namespace strata::kiln {
using strata::platform::detail::STMAccess;
}  // namespace strata::kiln

namespace strata::kiln::stm {
using strata::platform::detail::stm::logMark;
using strata::platform::detail::stm::rollbackTo;
}  // namespace strata::kiln::stm
