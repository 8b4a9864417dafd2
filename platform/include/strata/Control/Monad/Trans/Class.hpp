// Monad transformers: a carrier T adds an effect on top of an inner monad M.
// MonadTrans<T>::lift(m) runs an inner action inside the carrier. A
// transformer is named by the tag TyTrans<T, Fixed...> (the carrier template
// with its leading arguments fixed, before M and the element).
//
//   auto m = lift<TyTrans<strict::StateT, Int>>(io([] { return Int(1); }));
//   strict::StateT<Int, TyIO, Int> same = m;
#pragma once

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
  requires IsMonad<TagOf<MA>>
auto lift(const MA& m) {
  return MonadTrans<T>::lift(m);
}

namespace detail {
// A carrier's run calling the run of the carrier it was built from: over a
// monad that runs later (IO) the call happens inside its loop, so deep
// nesting costs no C++ stack.
template <class M, class Fn>
auto deferRun(Fn&& f) {
  if constexpr (IsMonad<M>)
    return deferM<M>(std::forward<Fn>(f));
  else
    return std::invoke(f);
}
}  // namespace detail

}  // namespace strata
