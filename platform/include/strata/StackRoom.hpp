// Deep recursion without overflowing the C++ stack. A walk that must recurse
// once per level of a value (a fold whose step forces the rest, a comparison
// or hash of nested layers) calls withStackRoom at each level: it runs the
// step here while the stack has room, and otherwise on a fresh stack segment
// of the same thread, so the depth is bounded by memory, not by the stack the
// caller was given.
//
//   Int depth(const Node& n) {
//     return withStackRoom([&] { return n.child ? 1 + depth(*n.child) : 0; });
//   }
//
// The step stays on the calling thread: its id, masking level, time limit,
// thread-locals and pools are the caller's. Forcing a deferred value (Lazy,
// the deferred parts of a List) already goes through this check.
// While the stack has room the cost is one thread-local load and a compare.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "strata/Control/Exception.hpp"

// The lowest address the current stack segment may reach before a step moves
// to a fresh one. It starts at the top of the address space, so a thread's
// first check takes the slow path, which learns the thread's stack.
extern __thread std::uintptr_t strata_stack_floor __attribute__((tls_model("initial-exec")));

namespace strata {

namespace platform::detail {

inline bool stackNearlyFull() noexcept {
#if defined(__x86_64__)
  std::uintptr_t sp;
  asm("movq %%rsp, %0" : "=r"(sp));
#elif defined(__aarch64__)
  std::uintptr_t sp;
  asm("mov %0, sp" : "=r"(sp));
#else
  auto sp = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
#endif
  return sp < strata_stack_floor;
}

// Runs body(ctx) on a fresh stack segment of this thread, or right here when
// the stack turns out to have room (or is one this thread did not start
// with, whose bounds are unknown). body must not let an exception escape,
// except the thread-cancellation unwind.
void runWithStackRoom(void (*body)(void*), void* ctx);

}  // namespace platform::detail

namespace platform::detail {
// The move to a fresh segment, apart from the check so that the check
// inlines into every caller.
template <class F>
[[gnu::noinline]] std::invoke_result_t<F&> withStackRoomMoved(F& f) {
  using R = std::invoke_result_t<F&>;
  struct Ctx {
    F* f;
    std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result{};
    std::exception_ptr error;
  } ctx{&f, {}, {}};
  detail::runWithStackRoom(
      [](void* p) {
        auto* c = static_cast<Ctx*>(p);
        try {
          if constexpr (std::is_void_v<R>)
            (*c->f)();
          else
            c->result.emplace((*c->f)());
        } catch (...) {
          rethrowIfForcedUnwind();
          c->error = std::current_exception();
        }
      },
      &ctx);
  if (ctx.error) std::rethrow_exception(ctx.error);
  if constexpr (!std::is_void_v<R>) return std::move(*ctx.result);
}
}  // namespace platform::detail

template <class F>
inline std::invoke_result_t<F&> withStackRoom(F&& f) {
  if (!platform::detail::stackNearlyFull()) [[likely]]
    return f();
  return platform::detail::withStackRoomMoved<std::remove_reference_t<F>>(f);
}

}  // namespace strata
