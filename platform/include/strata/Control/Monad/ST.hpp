// State-thread actions. A state thread is a computation with private mutable
// state that is run to a pure result: runST(f) calls f with a fresh thread
// token, and whatever f creates on that thread must not escape it except as
// an immutable value. Mutable arrays perform their effects directly inside
// the running computation, so an ST action here is the code run by runST;
// IO actions are the same code run on the RealWorld thread.
//
//   Int s = runST([](auto) { auto a = newArray<STUArray<S, Int, Int>>(...); ... });
//   ST<Int> act = st([] { return Int(3); });    // deferred, run by runST(act)
#pragma once

#include <type_traits>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Function.hpp"
#include "strata/System/IO.hpp"

namespace strata {

// The thread of IO actions.
struct RealWorld {};

// A deferred state-thread action; the lazy variant runs its steps only as
// their results are demanded, which for direct effects is the same order.
template <class A>
class ST {
 public:
  using value_type = A;
  template <class F>
    requires(!std::same_as<std::decay_t<F>, ST> && std::invocable<const std::decay_t<F>&>)
  explicit ST(F&& f) : run_(std::forward<F>(f)) {}
  A run() const { return run_(); }

 private:
  Function<A()> run_;
};

template <class F>
auto st(F&& f) {
  return ST<std::invoke_result_t<F&>>(std::forward<F>(f));
}

// Runs a computation on a fresh thread; the tag type names the thread.
template <class F>
  requires std::invocable<F&, RealWorld>
auto runST(F&& f) {
  return std::forward<F>(f)(RealWorld{});
}
template <class A>
A runST(const ST<A>& a) {
  return a.run();
}

// The lazy variant: the same run, results demanded as they are used.
template <class A>
A runSTLazy(const ST<A>& a) {
  return a.run();
}

// A state-thread action of the RealWorld thread, as an IO action.
template <class A>
IO<A> stToIO(ST<A> a) {
  return IO<A>([a = std::move(a)] { return a.run(); });
}

}  // namespace strata
