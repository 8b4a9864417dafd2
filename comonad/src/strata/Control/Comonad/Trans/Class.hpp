// Comonad transformers: lower removes a transformer's layer, giving the
// inner comonad's value. Keyed by the transformer's tag (TyTrans).
//
//   App<TyIdentity, Int> i = comonad::lower(comonad::env(Int(1), Int(5)));   // Identity 5
#pragma once

#include "strata/Control/Comonad.hpp"
#include "strata/Control/Monad/Trans/Class.hpp"

namespace strata::comonad {

template <class T>
struct ComonadTrans;  // no primary: lower(x) -> the inner value

// The transformer tag of a transformed value.
template <class TWA>
struct TransOf {};  // no transformer layer
template <class TWA>
concept Transformed = requires { typename TransOf<TWA>::type; };
template <class W, class A>
struct TransOf<IdentityT<W, A>> {
  using type = TyTrans<IdentityT>;
};

template <class TWA>
  requires Transformed<TWA>
auto lower(const TWA& x) {
  return ComonadTrans<typename TransOf<TWA>::type>::lower(x);
}

template <>
struct ComonadTrans<TyTrans<IdentityT>> {
  template <class W, class A>
  static App<W, A> lower(const IdentityT<W, A>& x) { return x.runIdentityT; }
};

}  // namespace strata::comonad
