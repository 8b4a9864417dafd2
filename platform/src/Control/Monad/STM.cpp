#include "strata/Control/Monad/STM.hpp"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <mutex>
#include <vector>

namespace strata::platform::detail::stm {

Conflict::~Conflict() = default;

namespace {

static_assert(std::endian::native == std::endian::little, "the lock state is the low half of the lock word");
constexpr std::uint64_t kState = kLockState;

// The lock state's half of the word, which a waiter sleeps on.
std::uint32_t* stateWord(CellHead* c) noexcept { return reinterpret_cast<std::uint32_t*>(&c->word); }

// Variables are held for well under a microsecond: a waiter spins a little
// before it sleeps, rather than paying a sleep and a wake-up per handover,
// and looks at the word less often the longer it waits (each look takes the
// line from the holder, whose next write must take it back). A bounded
// waiter (one that holds other variables) never sleeps: it gives up,
// false, so that its transaction can let go and run again.
bool lockSlow(CellHead* c, bool bounded) noexcept {
  const int spins = bounded ? 400 : 100;
  for (int i = 0, pauses = 1; i < spins; pauses = pauses < 64 ? 2 * pauses : pauses) {
    for (int p = 0; p < pauses; ++p, ++i) __builtin_ia32_pause();
    if ((c->word.load(std::memory_order_relaxed) & kState) == 0 && tryLock(c)) return true;
  }
  if (bounded) return false;
  for (;;) {
    std::uint64_t w = c->word.load(std::memory_order_relaxed);
    const std::uint64_t state = w & kState;
    if (state == 0) {
      // Taken as "waited on": others may still sleep on it.
      if (c->word.compare_exchange_weak(w, (w & ~kState) | 2, std::memory_order_acquire, std::memory_order_relaxed))
        return true;
      continue;
    }
    if (state == 1 &&
        !c->word.compare_exchange_weak(w, (w & ~kState) | 2, std::memory_order_relaxed, std::memory_order_relaxed))
      continue;
    syscall(SYS_futex, stateWord(c), FUTEX_WAIT_PRIVATE, 2u, nullptr, nullptr, 0);
  }
}

void lockWaiting(CellHead* c) noexcept {
  if (!tryLock(c)) lockSlow(c, false);
}

// Transactions that run on IO's machine may run a handler of the user's
// between their steps, which must never see a Conflict: such a transaction
// is never run again, and there is one at a time, so every wait cycle holds
// a transaction that can give up.
std::mutex serialLock;

void runUndo(const Undo& u) {
  if (u.general) (*u.general)();
  else storeBits(u.value, u.bits, u.width);
}

// The thread's log; its destruction at the thread's end leaves threadLog null.
struct ThreadLog {
  Log log;
  ~ThreadLog() { threadLog = nullptr; }
};
thread_local ThreadLog threadLogObject;

Log& running() {
  if (!current) outsideTransaction();
  return *current;
}

// A transaction run again waits a while first, longer each time, so that
// two that keep meeting fall out of step.
void backOff(Log& log, int attempt) noexcept {
  if (log.seed == 0) log.seed = std::uint32_t(reinterpret_cast<std::uintptr_t>(&log) >> 4) | 1;
  log.seed ^= log.seed << 13;
  log.seed ^= log.seed >> 17;
  log.seed ^= log.seed << 5;
  const std::uint32_t most = 16u << std::min(attempt, 8);
  for (std::uint32_t i = log.seed % most; i > 0; --i) __builtin_ia32_pause();
}

}  // namespace

constinit __attribute__((tls_model("initial-exec"))) thread_local Log* current = nullptr;
constinit __attribute__((tls_model("initial-exec"))) thread_local Log* threadLog = nullptr;

void wake(CellHead* c) noexcept { syscall(SYS_futex, stateWord(c), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0); }

void nestedTransaction() { error("Control.Monad.STM.atomically: nested transaction"); }
void outsideTransaction() { error("Control.Monad.STM: a transactional action ran outside atomically"); }

Log& beginSlow(bool serial, int attempt) {
  Log* log = threadLog;
  if (!log) log = threadLog = &threadLogObject.log;
  if (attempt > 0) backOff(*log, attempt);
  if (serial) serialLock.lock();
  log->serial = serial;
  log->spread = serial;
  current = log;
  return *log;
}

void becomeSerial() {
  Log& log = running();
  if (log.serial) return;
  if (!serialLock.try_lock()) throw Conflict(true);
  log.serial = true;
  log.spread = true;
}

namespace {
void releaseHeld(Log& log) noexcept {
  releaseOne(log);
  for (CellHead* c : log.held) {
    c->owner.store(nullptr, std::memory_order_relaxed);
    const bool wrote = c->dirty;
    c->dirty = false;
    unlock(c, wrote);
  }
  log.held.clear();
}
}  // namespace

// Undoes or forgets the log, lets go of the variables, then destroys the
// cells dropped meanwhile (one may hold the last handle of another: that
// one joins the list) while the transaction still counts as running.
void finishSlow(Log& running, bool commit) noexcept {
  Log* log = &running;
  while (!log->undo.empty()) {
    Undo u = log->undo.back();
    log->undo.pop_back();
    if (!commit) runUndo(u);
    delete u.general;
  }
  // The first variable's bits before its first write come before any the
  // vector holds.
  if (!commit && log->oneSaved) storeBits(log->oneValue, log->oneBits, log->oneWidth);
  releaseHeld(*log);
  log->spread = false;
  if (log->serial) {
    log->serial = false;
    serialLock.unlock();
  }
  while (!log->orphans.empty()) {
    CellHead* c = log->orphans.back();
    log->orphans.pop_back();
    // Another transaction may still hold it; none can reach it anew.
    lockWaiting(c);
    c->destroy(c);
  }
  current = nullptr;
}

// Takes a variable the transaction does not hold: as its first, or into
// the vector (room first: a lock taken must be recorded).
void accessSlow(Log& log, CellHead* c) {
  if (!log.one) {
    // Waits unbounded: it holds nothing.
    if (!tryLock(c) && !lockSlow(c, false)) throw Conflict(false);
    log.one = c;
    return;
  }
  if (log.held.size() == log.held.capacity()) log.held.reserve(log.held.size() * 2 + 8);
  if (!tryLock(c) && !lockSlow(c, !log.serial)) throw Conflict(false);
  c->owner.store(&log, std::memory_order_relaxed);
  log.held.push_back(c);
  log.spread = true;
}

void logUndo(std::function<void()> undo) {
  Log& log = running();
  log.undo.reserve(log.undo.size() + 1);
  log.undo.push_back(Undo{nullptr, 0, 0, new std::function<void()>(std::move(undo))});
  log.spread = true;
}

std::size_t logMark() { return running().undo.size(); }

void rollbackTo(std::size_t mark) {
  auto& u = running().undo;
  while (u.size() > mark) {
    Undo last = u.back();
    u.pop_back();
    runUndo(last);
    delete last.general;
  }
}

void dropCell(CellHead* c) noexcept {
  if (Log* log = current) {
    try {
      log->orphans.push_back(c);
      log->spread = true;
    } catch (...) {
      // No room to keep it for later: leaked rather than left for a
      // rollback to write into.
    }
    return;
  }
  // A transaction elsewhere may hold it, having logged it; waiting for the
  // lock waits for that one.
  lockWaiting(c);
  c->destroy(c);
}

constinit __attribute__((tls_model("initial-exec"))) thread_local CellHead* owedRelease = nullptr;
constinit __attribute__((tls_model("initial-exec"))) thread_local bool owingOpen = false;

namespace {
void payRelease(CellHead* c) noexcept {
  if (strata::platform::detail::countRelease(c->refs)) dropCell(c);
}
// Pays the thread's owed release when the thread ends; after that the
// thread owes none (closed).
constinit __attribute__((tls_model("initial-exec"))) thread_local bool owingClosed = false;
struct OwedPayer {
  bool armed = false;
  ~OwedPayer() {
    owingOpen = false;
    owingClosed = true;
    if (CellHead* c = owedRelease) {
      owedRelease = nullptr;
      payRelease(c);
    }
  }
};
thread_local OwedPayer owedPayer;
}  // namespace

void oweRelease(CellHead* c) noexcept {
  if (!owingOpen) {
    if (owingClosed) {
      payRelease(c);
      return;
    }
    owedPayer.armed = true;
    owingOpen = true;
  }
  CellHead* old = owedRelease;
  owedRelease = c;
  if (old) payRelease(old);
}

void lockOutside(CellHead* c) {
  if (current) error("Control.Monad.STM.readTVarIO: called inside a transaction");
  lockWaiting(c);
}
void unlockOutside(CellHead* c) noexcept { unlock(c, false); }

}  // namespace strata::platform::detail::stm
