// State-thread actions. A state thread is a computation with private mutable
// state that is run to a pure result: runST(f) calls f with a fresh thread
// token, and whatever f creates on that thread must not escape it except as
// an immutable value. Mutable arrays perform their effects directly inside
// the running computation, so an ST action here is the code run by runST;
// IO actions are the same code run on the RealWorld thread. An ST<A> value
// is a deferred action on the engine of IO, with the same combinators and
// the same constant-stack run.
//
//   Int s = runST([](auto) { auto a = newArray<STUArray<S, Int, Int>>(...); ... });
//   ST<Int> act = st([] { return Int(3); });    // deferred, run by runST(act)
//   ST<Int> four = bind(act, [](Int x) { return st([x] { return x + 1; }); });
#pragma once

#include <type_traits>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/System/IO.hpp"
#include "strata/System/IO/Wrapped.hpp"

namespace strata {

// The thread of IO actions.
struct RealWorld {};

template <class A>
class ST;
namespace platform::detail {
struct STAccess;
}

// A deferred state-thread action; the lazy variant runs its steps only as
// their results are demanded, which for direct effects is the same order.
template <class A>
class ST {
 public:
  using value_type = A;
  template <class F>
    requires(!std::same_as<std::decay_t<F>, ST> && std::invocable<const std::decay_t<F>&> &&
             std::convertible_to<std::invoke_result_t<const std::decay_t<F>&>, A>)
  explicit ST(F&& f) : act_(std::forward<F>(f)) {}
  A run() const { return runIO(act_); }

 private:
  friend struct platform::detail::STAccess;
  explicit ST(IO<A> a) noexcept : act_(std::move(a)) {}
  IO<A> act_;
};

using TyST = TyCon<ST>;

namespace platform::detail {
struct STAccess {
  template <class A>
  static const IO<A>& io(const ST<A>& s) noexcept {
    return s.act_;
  }
  template <class A>
  static ST<A> wrap(IO<A> a) noexcept {
    return ST<A>(std::move(a));
  }
};
}  // namespace platform::detail

template <class F>
auto st(F&& f) {
  return ST<std::decay_t<std::invoke_result_t<const std::decay_t<F>&>>>(std::forward<F>(f));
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
IO<A> stToIO(const ST<A>& a) {
  return platform::detail::STAccess::io(a);
}

template <>
struct Functor<TyST> : platform::detail::WrappedIOFunctor<ST, platform::detail::STAccess> {};
template <>
struct Applicative<TyST> : platform::detail::WrappedIOApplicative<ST, platform::detail::STAccess> {};
template <>
struct Monad<TyST> : platform::detail::WrappedIOMonad<ST, platform::detail::STAccess> {};

}  // namespace strata

// Declared for the libraries that run their own carriers over ST (exceptions).
namespace strata::kiln {
using strata::platform::detail::STAccess;
}  // namespace strata::kiln
