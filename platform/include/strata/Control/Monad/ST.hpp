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

namespace strata {

// The thread of IO actions.
struct RealWorld {};

template <class A>
class ST;
namespace detail {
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
  friend struct detail::STAccess;
  explicit ST(IO<A> a) noexcept : act_(std::move(a)) {}
  IO<A> act_;
};

using TyST = TyCon<ST>;

namespace detail {
struct STAccess {
  template <class A>
  static const IO<A>& io(const ST<A>& s) noexcept {
    return s.act_;
  }
  template <class A>
  static ST<A> st(IO<A> a) noexcept {
    return ST<A>(std::move(a));
  }
  // f's ST result as the IO the engine runs.
  template <class F>
  static auto unwrapping(F f) {
    return [f = std::move(f)](const auto&... x) { return io(std::invoke(f, x...)); };
  }
};
}  // namespace detail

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
  return detail::STAccess::io(a);
}

template <>
struct Functor<TyST> : FunctorDefaults<Functor<TyST>, TyST> {
  template <class Fn, class A>
  static ST<ResultOf<Fn&, const A&>> fmap(Fn&& f, const ST<A>& m) {
    using S = detail::STAccess;
    return S::st(Functor<TyIO>::fmap(std::forward<Fn>(f), S::io(m)));
  }
};
template <>
struct Applicative<TyST> : ApplicativeDefaults<Applicative<TyST>, TyST> {
  template <class A>
  static ST<A> pure(A x) {
    return detail::STAccess::st(Applicative<TyIO>::pure(std::move(x)));
  }
  template <class Fn, class A, class B>
  static ST<ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const ST<A>& a, const ST<B>& b) {
    using S = detail::STAccess;
    return S::st(Applicative<TyIO>::liftA2(std::forward<Fn>(f), S::io(a), S::io(b)));
  }
  template <class A, class B>
  static ST<B> seqRight(const ST<A>& a, const ST<B>& b) {
    using S = detail::STAccess;
    return S::st(Applicative<TyIO>::seqRight(S::io(a), S::io(b)));
  }
  template <class A>
  static ST<Unit> replicate_(Int n, const ST<A>& m) {
    using S = detail::STAccess;
    return S::st(Applicative<TyIO>::replicate_(n, S::io(m)));
  }
  template <class Fn, class A>
  static ST<Unit> traverseList_(Fn&& f, const List<A>& xs) {
    using S = detail::STAccess;
    return S::st(Applicative<TyIO>::traverseList_(S::unwrapping(std::decay_t<Fn>(std::forward<Fn>(f))), xs));
  }
  template <class Fn, class A>
  static auto traverseList(Fn&& f, const List<A>& xs) {
    using S = detail::STAccess;
    return S::st(Applicative<TyIO>::traverseList(S::unwrapping(std::decay_t<Fn>(std::forward<Fn>(f))), xs));
  }
};
template <>
struct Monad<TyST> : MonadDefaults<Monad<TyST>, TyST> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const ST<A>& m, Fn&& f) {
    using S = detail::STAccess;
    return S::st(Monad<TyIO>::bind(S::io(m), S::unwrapping(std::decay_t<Fn>(std::forward<Fn>(f)))));
  }
  template <class A, class B>
  static ST<B> then(const ST<A>& m, const ST<B>& k) {
    return Applicative<TyST>::seqRight(m, k);
  }
  template <class Fn>
  static auto defer(Fn&& f) {
    using S = detail::STAccess;
    return S::st(deferIO(S::unwrapping(std::decay_t<Fn>(std::forward<Fn>(f)))));
  }
};

}  // namespace strata
