// Taking apart and building a composition of two functors: Composition<O>
// is keyed by the composition's template, decompose gives the nested
// structure and compose wraps it again.
//
//   auto y = Composition<Compose>::decompose(Compose<TyMaybe, TyCon<List>, Int>{...});
#pragma once

#include "strata/Data/Functor/Compose.hpp"

namespace strata::comonad {

template <template <class...> class O>
struct Composition;  // no primary: no implementation

template <>
struct Composition<Compose> {
  template <class F, class G, class X>
  static App<F, App<G, X>> decompose(const Compose<F, G, X>& x) { return x.getCompose; }
  template <class F, class G, class X>
  static Compose<F, G, X> compose(App<F, App<G, X>> y) { return Compose<F, G, X>{std::move(y)}; }
};

}  // namespace strata::comonad
