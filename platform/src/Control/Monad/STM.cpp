#include "strata/Control/Monad/STM.hpp"

#include <mutex>
#include <vector>

namespace strata::detail::stm {

std::atomic<std::uint64_t> writeCount{0};

namespace {

std::mutex& globalLock() {
  static std::mutex m;
  return m;
}

// One logged write: a word's bits and the function that puts them back (the
// cell kept alive until the log lets go), or a closure for other contents.
struct Undo {
  std::shared_ptr<void> keep;
  void* cell = nullptr;
  void (*restore)(void*, std::uint64_t) noexcept = nullptr;
  std::uint64_t bits = 0;
  std::function<void()> general;
  void run() {
    if (restore) restore(cell, bits);
    else general();
  }
};

// A thread's log, reused by each of its transactions. The initial-exec
// model reads the thread's slot without a call into the loader: a
// transaction looks at it four times.
struct Log {
  std::vector<Undo> undo;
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

Transaction::~Transaction() {
  Log* log = current;
  current = nullptr;
  for (auto it = log->undo.rbegin(); it != log->undo.rend(); ++it) it->run();
  log->undo.clear();
  if (log->wrote) {
    log->wrote = false;
    writeCount.store(writeCount.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  }
  globalLock().unlock();
}

void Transaction::commit() noexcept { current->undo.clear(); }

void logUndo(std::function<void()> undo) {
  Log& log = running();
  beforeWrite(log);
  log.undo.push_back(Undo{nullptr, nullptr, nullptr, 0, std::move(undo)});
}

void logUndoWord(std::shared_ptr<void> keep, void* cell, void (*restore)(void*, std::uint64_t) noexcept,
                 std::uint64_t bits) {
  Log& log = running();
  beforeWrite(log);
  log.undo.push_back(Undo{std::move(keep), cell, restore, bits, {}});
}

std::size_t logMark() { return running().undo.size(); }

void rollbackTo(std::size_t mark) {
  auto& u = running().undo;
  while (u.size() > mark) {
    u.back().run();
    u.pop_back();
  }
}

void lockOutside() {
  if (current) error("Control.Monad.STM.readTVarIO: called inside a transaction");
  globalLock().lock();
}
void unlockOutside() noexcept { globalLock().unlock(); }

}  // namespace strata::detail::stm
