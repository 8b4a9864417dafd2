// Apply and Bind for the monoid wrapper Alt f: f's own operations on the
// unwrapped values, rewrapped.
//
//   auto r = strata::semigroupoids::apply(strata::Alt<TyMaybe, IntFn>(f), strata::Alt<TyMaybe, Int>(x));
#pragma once

#include "Data/Functor/Bind/Class.hpp"
#include "strata/Data/Monoid.hpp"

namespace strata::semigroupoids {

template <class F>
  requires IsApply<F>
struct Apply<TyCon<strata::Alt, F>> : ApplyDefaults<Apply<TyCon<strata::Alt, F>>, TyCon<strata::Alt, F>> {
  template <class G, class A>
  static strata::Alt<F, ResultOf<const G&, const A&>> apply(const strata::Alt<F, G>& ff, const strata::Alt<F, A>& fx) {
    return strata::Alt<F, ResultOf<const G&, const A&>>(Apply<F>::apply(ff.getAlt, fx.getAlt));
  }
  template <class A, class B>
  static strata::Alt<F, B> applyRight(const strata::Alt<F, A>& a, const strata::Alt<F, B>& b) {
    return strata::Alt<F, B>(Apply<F>::applyRight(a.getAlt, b.getAlt));
  }
  template <class A, class B>
  static strata::Alt<F, A> applyLeft(const strata::Alt<F, A>& a, const strata::Alt<F, B>& b) {
    return strata::Alt<F, A>(Apply<F>::applyLeft(a.getAlt, b.getAlt));
  }
  template <class Fn, class A, class B>
  static strata::Alt<F, ResultOf<Fn&, const A&, const B&>> liftF2(Fn&& g, const strata::Alt<F, A>& a, const strata::Alt<F, B>& b) {
    return strata::Alt<F, ResultOf<Fn&, const A&, const B&>>(Apply<F>::liftF2(std::forward<Fn>(g), a.getAlt, b.getAlt));
  }
};
template <class F>
  requires IsBind<F>
struct Bind<TyCon<strata::Alt, F>> : BindDefaults<Bind<TyCon<strata::Alt, F>>, TyCon<strata::Alt, F>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const strata::Alt<F, A>& m, Fn k) {
    using R = ResultOf<Fn&, const A&>;
    return R(Bind<F>::bind(m.getAlt, [k](const A& x) { return std::invoke(k, x).getAlt; }));
  }
};

}  // namespace strata::semigroupoids
