// Deep recursion without overflowing the C++ stack. A walk that must recurse
// once per level of a value (a fold whose algebra forces its children, a
// comparison or hash of nested layers) calls withStackRoom at each level: it
// runs the step here while the thread's stack has room, and otherwise on a
// fresh, larger stack of a helper thread that the caller waits for, so the
// depth is bounded by memory, not by the stack the caller was given.
//
//   Int depth(const Node& n) {
//     return withStackRoom([&] { return n.child ? 1 + depth(*n.child) : 0; });
//   }
//
// The step keeps the caller's masking level; its result or exception is
// handed back to the caller's thread.
#pragma once

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "strata/Control/Exception.hpp"

namespace strata {

namespace detail {
// Whether the calling thread has used its stack down to the reserve kept
// for the step that asks.
bool stackNearlyFull() noexcept;
// Runs body(ctx) on a new thread with a large stack and waits for it.
void runOnFreshStack(void (*body)(void*), void* ctx);
}  // namespace detail

template <class F>
std::invoke_result_t<F&> withStackRoom(F&& f) {
  using R = std::invoke_result_t<F&>;
  if (!detail::stackNearlyFull()) return f();
  struct Ctx {
    std::remove_reference_t<F>* f;
    MaskingState mask;
    std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result{};
    std::exception_ptr error;
  } ctx{&f, detail::maskingLevel(), {}, {}};
  detail::runOnFreshStack(
      [](void* p) {
        auto* c = static_cast<Ctx*>(p);
        detail::setMaskingLevel(c->mask);
        try {
          if constexpr (std::is_void_v<R>)
            (*c->f)();
          else
            c->result.emplace((*c->f)());
        } catch (...) {
          c->error = std::current_exception();
        }
      },
      &ctx);
  if (ctx.error) std::rethrow_exception(ctx.error);
  if constexpr (!std::is_void_v<R>) return std::move(*ctx.result);
}

}  // namespace strata
