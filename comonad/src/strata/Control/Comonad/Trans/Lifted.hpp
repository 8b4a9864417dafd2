// What the capability classes (environment, store, traced) share: the
// transformers they have instances for, and the base of an instance that
// carries a capability through a transformer layer without one of its own,
// reading the comonad under the layer.
//
//   template <class S, class W> requires IsComonadEnv<W>
//   struct ComonadEnv<TyCon<StoreT, S, W>> : detail::LiftedEnv<TyCon<StoreT, S, W>, W> {};
#pragma once

#include "strata/Control/Comonad/Trans/Env.hpp"
#include "strata/Control/Comonad/Trans/Store.hpp"
#include "strata/Control/Comonad/Trans/Traced.hpp"

namespace strata::comonad::detail {

// The layer TW's own comonad is the record of the capability passed through it.
template <class TW>
struct Lifted {
  using comonadRecord = Comonad<TW>;
};

// The value under x's outermost layer (a reference where the layer holds it).
template <class TWA>
decltype(auto) under(const TWA& x) {
  return ComonadTrans<typename TransOf<TWA>::type>::lower(x);
}

}  // namespace strata::comonad::detail
