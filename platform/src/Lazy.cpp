#include "strata/Lazy.hpp"

namespace strata::detail {

Deferred::~Deferred() = default;

void throwLoop() { throw ErrorCall("<<loop>>"); }

void Deferred::forceSlow() {
  const std::thread::id me = std::this_thread::get_id();
  int s = state_.load(std::memory_order_acquire);
  for (;;) {
    switch (s) {
      case kValue:
        return;
      case kFailed:
        std::rethrow_exception(error_);
      case kPending:
        if (!state_.compare_exchange_weak(s, kRunning, std::memory_order_acq_rel,
                                          std::memory_order_acquire))
          continue;
        owner_.store(me, std::memory_order_relaxed);
        try {
          compute();
          s = kValue;
        } catch (...) {
          try {
            rethrowIfForcedUnwind();
          } catch (...) {
            // A cancelled thread leaves the value to be computed by the
            // next one that asks.
            owner_.store(std::thread::id(), std::memory_order_relaxed);
            state_.store(kPending, std::memory_order_release);
            state_.notify_all();
            throw;
          }
          error_ = std::current_exception();
          s = kFailed;
        }
        state_.store(s, std::memory_order_release);
        state_.notify_all();
        continue;
      default:  // kRunning
        // The owner is written once, by the thread that won the race; this
        // thread sees its own id only if it is that thread.
        if (owner_.load(std::memory_order_relaxed) == me) throwLoop();
        state_.wait(kRunning, std::memory_order_acquire);
        s = state_.load(std::memory_order_acquire);
        continue;
    }
  }
}

}  // namespace strata::detail
