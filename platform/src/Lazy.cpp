#include "strata/Lazy.hpp"

#include <sys/single_threaded.h>

#include "strata/StackRoom.hpp"

namespace strata::platform::detail {

void throwLoop() { throw ErrorCall("<<loop>>"); }

namespace {

// The shared computations this thread is running, innermost first: a thread
// that finds one of these running is waiting for itself.
struct Running {
  const void* self;
  Running* outer;
};
// Initial-exec: a first force of a shared value marks and unmarks it, and
// the general model's lookup cost a tenth of that force.
__attribute__((tls_model("initial-exec"))) thread_local Running* running = nullptr;

bool runningHere(const void* self) noexcept {
  for (const Running* r = running; r; r = r->outer)
    if (r->self == self) return true;
  return false;
}

// Publishes the end of a run (or, for a cancelled one, its return to pending)
// and wakes the threads that wait for it: none while the process has one
// thread, whatever the claim was.
[[gnu::noinline]] void settleShared(std::atomic<std::uint8_t>& state, std::uint8_t to) noexcept {
  if (state.exchange(to, std::memory_order_acq_rel) == kWaited) state.notify_all();
}
inline void settle(std::atomic<std::uint8_t>& state, std::uint8_t to, bool shared) noexcept {
  if (!shared || __libc_single_threaded) [[likely]] {
    state.store(to, std::memory_order_release);
    return;
  }
  settleShared(state, to);
}

// Marks a shared computation as running on this thread for its run (an
// unshared one is reached by nobody else, so it needs no mark).
class RunningMark {
 public:
  RunningMark(const void* self, bool shared) noexcept : on_(shared) {
    if (on_) {
      frame_ = {self, running};
      running = &frame_;
    }
  }
  ~RunningMark() {
    if (on_) running = frame_.outer;
  }
  RunningMark(const RunningMark&) = delete;
  RunningMark& operator=(const RunningMark&) = delete;

 private:
  bool on_;
  Running frame_{};
};

// Inside the handler of what a claimed run raised: keeps the exception,
// or, for a cancelled thread, leaves the value to the next one that asks.
[[gnu::noinline]] std::uint8_t failedRun(std::atomic<std::uint8_t>& state, void* self, const DeferredKind& kind,
                                         bool shared) {
  try {
    rethrowIfForcedUnwind();
  } catch (...) {
    settle(state, kPending, shared);
    throw;
  }
  kind.fail(self, std::current_exception());
  settle(state, kFailed, shared);
  return kFailed;
}

// Runs a computation this thread has claimed; the state it ends in.
std::uint8_t runClaimed(std::atomic<std::uint8_t>& state, void* self, const DeferredKind& kind, bool shared) {
  RunningMark mark(self, shared);
  try {
    kind.run(self);
  } catch (...) {
    return failedRun(state, self, kind, shared);
  }
  settle(state, kDone, shared);
  return kDone;
}

// Every force but the common first one: the claim by compare-and-swap,
// the waits, a fresh stack segment.
[[gnu::noinline]] void forceGeneral(std::atomic<std::uint8_t>& state, void* self, const DeferredKind& kind,
                                    bool shared) {
  std::uint8_t s = state.load(std::memory_order_acquire);
  for (;;) {
    switch (s) {
      case kDone:
        return;
      case kFailed:
        kind.rethrow(self);
        __builtin_unreachable();
      case kPending:
        if (shared && !__libc_single_threaded) {
          if (!state.compare_exchange_weak(s, kRunning, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        } else {
          state.store(kRunning, std::memory_order_relaxed);
        }
        // A computation that forces another nests a frame per level: a chain
        // a million deep continues on fresh stack segments.
        s = withStackRoom([&] { return runClaimed(state, self, kind, shared); });
        continue;
      default:  // kRunning, kWaited
        // Nobody else reaches an unshared computation: running means this
        // thread is inside it.
        if (!shared || runningHere(self)) throwLoop();
        if (s == kRunning &&
            !state.compare_exchange_weak(s, kWaited, std::memory_order_acq_rel, std::memory_order_acquire))
          continue;
        state.wait(kWaited, std::memory_order_acquire);
        s = state.load(std::memory_order_acquire);
        continue;
    }
  }
}

}  // namespace

void forceDeferred(std::atomic<std::uint8_t>& state, void* self, const DeferredKind& kind, bool shared) {
  // The common first force: claimed with plain stores, run on this stack,
  // marked as running here whether shared or not (the mark is cheaper than
  // the test).
  if (__builtin_expect(state.load(std::memory_order_acquire) == kPending &&
                           (!shared || __libc_single_threaded) && !stackNearlyFull(),
                       1)) {
    state.store(kRunning, std::memory_order_relaxed);
    Running frame{self, running};
    running = &frame;
    try {
      kind.run(self);
    } catch (...) {
      running = frame.outer;
      failedRun(state, self, kind, shared);
      kind.rethrow(self);
    }
    running = frame.outer;
    settle(state, kDone, shared);
    return;
  }
  forceGeneral(state, self, kind, shared);
}

}  // namespace strata::platform::detail
