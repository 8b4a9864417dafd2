#include "strata/Control/Monad/STM.hpp"

#include <mutex>
#include <vector>

namespace strata::detail::stm {
namespace {

std::mutex& globalLock() {
  static std::mutex m;
  return m;
}

struct Log {
  std::vector<std::function<void()>> undo;
};
thread_local Log* current = nullptr;

Log& running() {
  if (!current) error("Control.Monad.STM: a transactional action ran outside atomically");
  return *current;
}

}  // namespace

Transaction::Transaction() {
  // A nested transaction on the same thread would wait on itself.
  if (current) error("Control.Monad.STM.atomically: nested transaction");
  globalLock().lock();
  current = new Log;
}

Transaction::~Transaction() {
  Log* log = current;
  current = nullptr;
  for (auto it = log->undo.rbegin(); it != log->undo.rend(); ++it) (*it)();
  delete log;
  globalLock().unlock();
}

void Transaction::commit() noexcept { current->undo.clear(); }

void logUndo(std::function<void()> undo) { running().undo.push_back(std::move(undo)); }

std::size_t logMark() { return running().undo.size(); }

void rollbackTo(std::size_t mark) {
  auto& u = running().undo;
  while (u.size() > mark) {
    u.back()();
    u.pop_back();
  }
}

void lockOutside() {
  if (current) error("Control.Monad.STM.readTVarIO: called inside a transaction");
  globalLock().lock();
}
void unlockOutside() noexcept { globalLock().unlock(); }

}  // namespace strata::detail::stm
