// The continuation capability: callCC in ContT and in every carrier stacked
// over an action type that has it. The block gets an escape k: k(v) (an
// action of value Unit) or k.to<B>(v) (of any value type B) ends the block
// at once with v. An escape keeps the state current where it is called,
// drops the output the block wrote, and runs in the environment the block
// started with.
//
//   using M = TyCon<strict::StateT, Int, TyCon<ContT, std::pair<Int, Int>, TyIdentity>>;
//   auto m = callCC<M, Int>([](auto k) { return strata::then(put<M>(Int(5)), k.template to<Int>(Int(1))); });
//
// Interface MonadCont<M> (requires Monad<M>), no default:
//   callCC<A>(f)   f(k) run; its value, or the value k was called with
// Law: callCC(k -> pure(a)) == pure(a); callCC(k -> k(a) >> x) == pure(a).
#pragma once

#include "strata/Control/Monad/State/Class.hpp"

namespace strata::effectclasses {

template <class M>
struct MonadCont;  // no primary: no implementation

template <class M>
concept IsMonadCont = IsMonad<M> && requires { typename MonadCont<M>::isMonadCont; };

template <class M, class A, class Fn>
  requires IsMonadCont<M>
App<M, A> callCC(Fn f) {
  return MonadCont<M>::template callCC<A>(std::move(f));
}

template <class R, class M>
struct MonadCont<TyCon<ContT, R, M>> {
  using isMonadCont = void;
  template <class A, class Fn>
  static ContT<R, M, A> callCC(Fn f) {
    return ContCallCC<R, M>{}.template call<A>(std::move(f));
  }
};

namespace detail {
// The base's callCC as the object a carrier's liftCallCC takes.
template <class N>
struct BaseCallCC {
  using monad = N;
  template <class A, class Fn>
  App<N, A> call(Fn f) const {
    return MonadCont<N>::template callCC<A>(std::move(f));
  }
};
// Current: the escape passes on the state current at its call site.
template <class T, bool Current = false>
struct LiftedCont {
  using isMonadCont = void;
  using N = typename Layer<T>::base;
  template <class A, class Fn>
  static App<T, A> callCC(Fn f) {
    using Trans = typename Layer<T>::trans;
    if constexpr (Current)
      return liftCallCCCurrent<Trans>(BaseCallCC<N>{}).template call<A>(std::move(f));
    else
      return liftCallCC<Trans>(BaseCallCC<N>{}).template call<A>(std::move(f));
  }
};
}  // namespace detail

template <class E, class M>
  requires IsMonadCont<M> && IsError<E>
struct MonadCont<TyCon<ErrorT, E, M>> : detail::LiftedCont<TyCon<ErrorT, E, M>> {};
template <class E, class M>
  requires IsMonadCont<M>
struct MonadCont<TyCon<ExceptT, E, M>> : detail::LiftedCont<TyCon<ExceptT, E, M>> {};
template <class M>
  requires IsMonadCont<M>
struct MonadCont<TyCon<IdentityT, M>> : detail::LiftedCont<TyCon<IdentityT, M>> {};
template <class M>
  requires IsMonadCont<M>
struct MonadCont<TyCon<ListT, M>> : detail::LiftedCont<TyCon<ListT, M>> {};
template <class M>
  requires IsMonadCont<M>
struct MonadCont<TyCon<MaybeT, M>> : detail::LiftedCont<TyCon<MaybeT, M>> {};
template <class R, class M>
  requires IsMonadCont<M>
struct MonadCont<TyCon<ReaderT, R, M>> : detail::LiftedCont<TyCon<ReaderT, R, M>> {};
template <class S, class M>
  requires IsMonadCont<M>
struct MonadCont<TyCon<StateT, S, M>> : detail::LiftedCont<TyCon<StateT, S, M>, true> {};
template <class S, class M>
  requires IsMonadCont<M>
struct MonadCont<TyCon<strict::StateT, S, M>> : detail::LiftedCont<TyCon<strict::StateT, S, M>, true> {};
template <class W, class M>
  requires IsMonadCont<M> && IsMonoid<W>
struct MonadCont<TyCon<WriterT, W, M>> : detail::LiftedCont<TyCon<WriterT, W, M>> {};
template <class W, class M>
  requires IsMonadCont<M> && IsMonoid<W>
struct MonadCont<TyCon<strict::WriterT, W, M>> : detail::LiftedCont<TyCon<strict::WriterT, W, M>> {};
template <class R, class W, class S, class M>
  requires IsMonadCont<M> && IsMonoid<W>
struct MonadCont<TyCon<RWST, R, W, S, M>> : detail::LiftedCont<TyCon<RWST, R, W, S, M>, true> {};
template <class R, class W, class S, class M>
  requires IsMonadCont<M> && IsMonoid<W>
struct MonadCont<TyCon<strict::RWST, R, W, S, M>> : detail::LiftedCont<TyCon<strict::RWST, R, W, S, M>, true> {};

}  // namespace strata::effectclasses
