#include "strata/StackRoom.hpp"

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <system_error>

namespace strata::detail {

namespace {
// Stacks of the helper threads: large, since each takes over a deep walk.
constexpr std::size_t kFreshStack = std::size_t(256) << 20;

// The lowest address a step may reach before the walk moves to a fresh
// stack: the stack's end plus a reserve of a quarter of it, at most 1 MiB.
thread_local std::uintptr_t stackFloor = 0;

std::uintptr_t floorOf(void* low, std::size_t size) {
  std::size_t reserve = size / 4 < (std::size_t(1) << 20) ? size / 4 : (std::size_t(1) << 20);
  return reinterpret_cast<std::uintptr_t>(low) + reserve;
}

std::uintptr_t currentFloor() {
  if (stackFloor == 0) {
    pthread_attr_t attr;
    void* low = nullptr;
    std::size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstack(&attr, &low, &size);
      pthread_attr_destroy(&attr);
    }
    // An unknown stack never moves (floor 1 is below every address).
    stackFloor = low ? floorOf(low, size) : 1;
  }
  return stackFloor;
}

struct Job {
  void (*body)(void*);
  void* ctx;
};
}  // namespace

bool stackNearlyFull() noexcept {
  auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  return here < currentFloor();
}

void runOnFreshStack(void (*body)(void*), void* ctx) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kFreshStack);
  Job job{body, ctx};
  pthread_t t;
  int rc = pthread_create(
      &t, &attr,
      [](void* p) -> void* {
        auto* j = static_cast<Job*>(p);
        j->body(j->ctx);
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) throw std::system_error(rc, std::generic_category(), "withStackRoom: no thread for a fresh stack");
  pthread_join(t, nullptr);
}

}  // namespace strata::detail
