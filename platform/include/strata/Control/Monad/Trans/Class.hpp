// Monad transformers: a carrier T adds an effect on top of an inner monad M.
// MonadTrans<T>::lift(m) runs an inner action inside the carrier. A
// transformer is named by the tag TyTrans<T, Fixed...> (the carrier template
// with its leading arguments fixed, before M and the element).
//
//   auto m = lift<TyTrans<strict::StateT, Int>>(io([] { return Int(1); }));
//   strict::StateT<Int, TyIO, Int> same = m;
#pragma once

#include <tuple>

#include "strata/Control/Monad.hpp"

namespace strata {

// The transformer T<Fixed..., M, A> as a two-place constructor of M and A.
template <template <class...> class T, class... Fixed>
struct TyTrans {
  template <class M, class A>
  using apply = T<Fixed..., M, A>;
};

template <class T>
struct MonadTrans;  // no primary: no implementation

template <class T, class MA>
  requires IsMonad<TagOf<std::decay_t<MA>>>
auto lift(MA&& m) {
  return MonadTrans<T>::lift(std::forward<MA>(m));
}

// callCC lifted through a transformer T: liftCallCC<T>(cc) turns a callCC
// of the inner monad (an object with call<A>(f), see Cont.hpp) into one of
// the carrier; liftCallCCCurrent<T> is the form whose escape keeps the state
// current where it is called (the state carriers only). Specialised by
// each carrier's header.
template <class T, class CC, bool Current = false>
struct LiftedCallCC;
template <class T, class CC>
LiftedCallCC<T, CC> liftCallCC(CC cc) {
  return {std::move(cc)};
}
template <class T, class CC>
LiftedCallCC<T, CC, true> liftCallCCCurrent(CC cc) {
  return {std::move(cc)};
}

namespace platform::detail {
// The escape of a lifted callCC: make<B>(j, x) builds the carrier action
// that escapes with x through the inner escape j, for any value type B.
template <class J, class Make>
struct LiftedEscape {
  J j;
  Make make;
  template <class B, class X>
  auto to(const X& x) const {
    return make.template operator()<B>(j, x);
  }
  template <class X>
  auto operator()(const X& x) const {
    return to<Unit>(x);
  }
};
template <class J, class Make>
LiftedEscape<J, Make> liftEscape(J j, Make make) {
  return {std::move(j), std::move(make)};
}

// some or many of a carrier over an inner type M that cannot defer: each run
// has the same outcome, so the repetition stops at once where it fails
// (onFailure(outcome) gives the result then) and never ends otherwise,
// which raises the divergence error of `what` when the outcome is known.
template <class M, class R, class Outcome, class FailsTo>
auto stopsOnFailure(const App<M, Outcome>& run, FailsTo onFailure, const char* what) {
  return Monad<M>::bind(run, [onFailure, what](const Outcome& o) -> App<M, R> {
    if (auto r = onFailure(o)) return Applicative<M>::template pure<R>(*r);
    alternativeDiverges(what);
  });
}

// The inner action yielding a (value, state, output) triple.
template <class M, class A, class S, class W>
App<M, std::tuple<A, S, W>> pureTriple(A a, S s, W w) {
  return Applicative<M>::template pure<std::tuple<A, S, W>>(std::tuple<A, S, W>(std::move(a), std::move(s), std::move(w)));
}

// liftA2 of a carrier through its bind: b runs after a, once per result of a.
template <class T, class A, class B, class Fn, class FA, class FB>
auto liftA2ByBind(Fn&& f, const FA& a, const FB& b) {
  return Monad<T>::bind(a, [f = std::decay_t<Fn>(std::forward<Fn>(f)), b](const A& x) {
    return Functor<T>::fmap([f, x](const B& y) { return std::invoke(f, x, y); }, b);
  });
}

// A carrier's run calling the run of the carrier it was built from: over a
// monad that runs later (IO) the call happens inside its loop, so deep
// nesting costs no C++ stack; elsewhere it continues on fresh stack when
// the stack runs out.
template <class M, class Fn>
auto deferRun(Fn&& f) {
  if constexpr (IsMonad<M>)
    return deferM<M>(std::forward<Fn>(f));
  else
    return withStackRoom(f);
}
}  // namespace platform::detail

}  // namespace strata

// Declared for the libraries that write carrier records of their own
// (effectclasses, exceptions, semigroupoids).
namespace strata::kiln {
using strata::platform::detail::liftA2ByBind;
using strata::platform::detail::stopsOnFailure;
using strata::platform::detail::pureTriple;
}  // namespace strata::kiln
