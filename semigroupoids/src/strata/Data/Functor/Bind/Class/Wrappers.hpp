// Apply and Bind for the monoid First and Last over optional values:
// Maybe's, on the wrapped values (their Functor and Applicative are the
// platform's).
//
//   auto b = strata::semigroupoids::bind(monoid::First<Int>(Just(Int(1))), k);
#pragma once

#include "strata/Data/Functor/Bind/Class.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Kiln/Records.hpp"

namespace strata::semigroupoids {

namespace detail {
template <class Self, template <class> class W>
struct MaybeWrapperApply : ApplyDefaults<Self, TyCon<W>> {
  template <class Fn, class A, class B>
  static W<ResultOf<Fn&, const A&, const B&>> liftF2(Fn&& g, const W<A>& a, const W<B>& b) {
    return W<ResultOf<Fn&, const A&, const B&>>(Apply<TyMaybe>::liftF2(std::forward<Fn>(g), strata::kiln::onlyField(a), strata::kiln::onlyField(b)));
  }
};
template <class Self, template <class> class W>
struct MaybeWrapperBind : BindDefaults<Self, TyCon<W>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const W<A>& m, Fn k) {
    using R = ResultOf<Fn&, const A&>;
    return R(Bind<TyMaybe>::bind(strata::kiln::onlyField(m), [k](const A& x) { return strata::kiln::onlyField(std::invoke(k, x)); }));
  }
};
}  // namespace detail
template <>
struct Apply<TyCon<monoid::First>> : detail::MaybeWrapperApply<Apply<TyCon<monoid::First>>, monoid::First> {};
template <>
struct Apply<TyCon<monoid::Last>> : detail::MaybeWrapperApply<Apply<TyCon<monoid::Last>>, monoid::Last> {};
template <>
struct Bind<TyCon<monoid::First>> : detail::MaybeWrapperBind<Bind<TyCon<monoid::First>>, monoid::First> {};
template <>
struct Bind<TyCon<monoid::Last>> : detail::MaybeWrapperBind<Bind<TyCon<monoid::Last>>, monoid::Last> {};

}  // namespace strata::semigroupoids
