#include "strata/Control/Monad/STM.hpp"

#include <atomic>
#include <vector>

namespace strata::detail::stm {

std::atomic<std::uint64_t> writeCount{0};

namespace {

// Transactions are short: a thread that finds the lock taken spins a
// little before it sleeps, rather than paying a sleep and a wake-up for a
// lock that frees within a few hundred cycles. 0: free; 1: held; 2: held,
// and a thread may sleep on it.
class CommitLock {
 public:
  void lock() noexcept {
    int free = 0;
    if (!state_.compare_exchange_strong(free, 1, std::memory_order_acquire)) contended();
  }
  void unlock() noexcept {
    if (state_.exchange(0, std::memory_order_release) == 2) state_.notify_one();
  }

 private:
  void contended() noexcept {
    for (int i = 0; i < 200; ++i) {
      int free = 0;
      if (state_.load(std::memory_order_relaxed) == 0 &&
          state_.compare_exchange_weak(free, 1, std::memory_order_acquire))
        return;
      __builtin_ia32_pause();
    }
    while (state_.exchange(2, std::memory_order_acquire) != 0) state_.wait(2, std::memory_order_relaxed);
  }
  std::atomic<int> state_{0};
};
constinit CommitLock commitLock;
CommitLock& globalLock() { return commitLock; }

// One logged write: a word's bits and the function that puts them back, or
// (restore null) a closure for other contents, owned by the entry.
struct Undo {
  void* cell;
  void (*restore)(void*, std::uint64_t) noexcept;
  std::uint64_t bits;
  std::function<void()>* general;
  void run() {
    if (restore) restore(cell, bits);
    else (*general)();
  }
  void forget() noexcept { delete general; }
};

// A thread's log, reused by each of its transactions. The initial-exec
// model reads the thread's slot without a call into the loader: a
// transaction looks at it four times.
struct Log {
  std::vector<Undo> undo;
  // Cells whose last handle went during the transaction: destroyed after it.
  std::vector<std::pair<void*, void (*)(void*) noexcept>> orphans;
  bool wrote = false;
};
__attribute__((tls_model("initial-exec"))) thread_local Log threadLog;
__attribute__((tls_model("initial-exec"))) constinit thread_local Log* current = nullptr;

Log& running() {
  if (!current) error("Control.Monad.STM: a transactional action ran outside atomically");
  return *current;
}

// The first write of a transaction makes the count odd (before it changes
// anything); its end makes it even again (after the last change or undo).
void beforeWrite(Log& log) noexcept {
  if (log.wrote) return;
  log.wrote = true;
  writeCount.store(writeCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
}

}  // namespace

Transaction::Transaction() {
  // A nested transaction on the same thread would wait on itself.
  if (current) error("Control.Monad.STM.atomically: nested transaction");
  globalLock().lock();
  current = &threadLog;
}

// Undoes what is left in the log, then destroys the cells dropped meanwhile
// (a cell's contents may hold the last handle of another: that one joins
// the list), all while the transaction still counts as running, so that no
// drop waits for the lock this thread holds.
Transaction::~Transaction() {
  Log* log = current;
  while (!log->undo.empty()) {
    Undo u = log->undo.back();
    log->undo.pop_back();
    u.run();
    u.forget();
  }
  while (!log->orphans.empty()) {
    auto [cell, destroy] = log->orphans.back();
    log->orphans.pop_back();
    destroy(cell);
  }
  current = nullptr;
  if (log->wrote) {
    log->wrote = false;
    writeCount.store(writeCount.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  }
  globalLock().unlock();
}

void Transaction::commit() noexcept {
  for (Undo& u : current->undo) u.forget();
  current->undo.clear();
}

void logUndo(std::function<void()> undo) {
  Log& log = running();
  beforeWrite(log);
  log.undo.reserve(log.undo.size() + 1);
  log.undo.push_back(Undo{nullptr, nullptr, 0, new std::function<void()>(std::move(undo))});
}

void logUndoWord(void* cell, void (*restore)(void*, std::uint64_t) noexcept, std::uint64_t bits) {
  Log& log = running();
  beforeWrite(log);
  log.undo.push_back(Undo{cell, restore, bits, nullptr});
}

std::size_t logMark() { return running().undo.size(); }

void rollbackTo(std::size_t mark) {
  auto& u = running().undo;
  while (u.size() > mark) {
    Undo last = u.back();
    u.pop_back();
    last.run();
    last.forget();
  }
}

void dropCell(void* cell, void (*destroy)(void*) noexcept) noexcept {
  if (Log* log = current) {
    try {
      log->orphans.emplace_back(cell, destroy);
    } catch (...) {
      // No room to keep it for later: leaked rather than left for a
      // rollback to write into.
    }
    return;
  }
  // A transaction running elsewhere may hold the cell in its log; one that
  // starts later cannot reach it. Waiting for the lock waits for the former.
  globalLock().lock();
  globalLock().unlock();
  destroy(cell);
}

void lockOutside() {
  if (current) error("Control.Monad.STM.readTVarIO: called inside a transaction");
  globalLock().lock();
}
void unlockOutside() noexcept { globalLock().unlock(); }

}  // namespace strata::detail::stm
