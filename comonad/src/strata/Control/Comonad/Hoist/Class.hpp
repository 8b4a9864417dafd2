// Exchanging the inner comonad of a transformer: cohoist(h, x) keeps the
// layer and applies h (a transformation that works at every element type)
// to the inner value.
//
//   auto y = comonad::cohoist<TyIdentity>([](const auto& ne) { return Identity(ne.head()); }, x);
#pragma once

#include "strata/Control/Comonad/Trans/Class.hpp"

namespace strata::comonad {

template <class T>
struct ComonadHoist;  // no primary: cohoist<V>(h, x) -> the layer over V

// V is the tag of the new inner comonad.
template <class V, class H, class TWA>
  requires Transformed<TWA>
auto cohoist(H&& h, const TWA& x) {
  return ComonadHoist<typename TransOf<TWA>::type>::template cohoist<V>(std::forward<H>(h), x);
}

template <>
struct ComonadHoist<TyTrans<IdentityT>> {
  template <class V, class H, class W, class A>
  static IdentityT<V, A> cohoist(H&& h, const IdentityT<W, A>& x) {
    return {std::invoke(h, x.runIdentityT)};
  }
};

}  // namespace strata::comonad
