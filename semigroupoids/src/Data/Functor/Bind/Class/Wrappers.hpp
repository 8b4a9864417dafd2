// Apply and Bind for the monoid wrapper Alt f (f's own operations on the
// unwrapped values, rewrapped) and for the monoid First and Last over
// optional values (Maybe's, on the wrapped values; the platform gives them
// no map, so their Functor and Applicative are here too).
//
//   auto r = strata::semigroupoids::apply(strata::Alt<TyMaybe, IntFn>(f), strata::Alt<TyMaybe, Int>(x));
//   auto b = strata::semigroupoids::bind(monoid::First<Int>(Just(Int(1))), k);
#pragma once

#include "Data/Functor/Bind/Class.hpp"
#include "strata/Data/Monoid.hpp"

namespace strata {
namespace detail {
// Lifts Maybe's operations to the wrappers First and Last by taking out the wrapped Maybe with
// onlyField, calling Maybe's own record and wrapping the result again. Four shared bases hold that
// code, two for the platform's Functor and Applicative and two for Apply and Bind, and short
// specialisations tie them to each wrapper. Alt gets the same treatment over any F that has the
// needed record, through its getAlt field. The monoid rule of a wrapper plays no part: values are
// combined as Maybe or F combines them.
template <class Self, template <class> class W>
struct MaybeWrapperFunctor : FunctorDefaults<Self, TyCon<W>> {
  template <class Fn, class A>
  static W<ResultOf<Fn&, const A&>> fmap(Fn&& f, const W<A>& x) {
    // An empty wrapper stays empty and f is not called, as with Maybe itself.
    return W<ResultOf<Fn&, const A&>>(Functor<TyMaybe>::fmap(std::forward<Fn>(f), onlyField(x)));
  }
};
template <class Self, template <class> class W>
struct MaybeWrapperApplicative : ApplicativeDefaults<Self, TyCon<W>> {
  template <class A>
  static W<A> pure(A x) {
    // The value is moved into a full Maybe, so pure never yields an empty wrapper.
    return W<A>(Maybe<A>(std::move(x)));
  }
  template <class Fn, class A, class B>
  static W<ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const W<A>& a, const W<B>& b) {
    // Both sides must hold a value for f to run. First does not pick the first value here: two
    // full wrappers give f of both.
    return W<ResultOf<Fn&, const A&, const B&>>(Applicative<TyMaybe>::liftA2(std::forward<Fn>(f), onlyField(a), onlyField(b)));
  }
};
}  // namespace detail
// The specialisation passes itself as Self, so that the inherited defaults can call back into this
// record.
template <>
struct Functor<TyCon<monoid::First>> : detail::MaybeWrapperFunctor<Functor<TyCon<monoid::First>>, monoid::First> {};
template <>
struct Functor<TyCon<monoid::Last>> : detail::MaybeWrapperFunctor<Functor<TyCon<monoid::Last>>, monoid::Last> {};
template <>
struct Applicative<TyCon<monoid::First>> : detail::MaybeWrapperApplicative<Applicative<TyCon<monoid::First>>, monoid::First> {};
template <>
struct Applicative<TyCon<monoid::Last>> : detail::MaybeWrapperApplicative<Applicative<TyCon<monoid::Last>>, monoid::Last> {};
}  // namespace strata

namespace strata::semigroupoids {

namespace detail {
template <class Self, template <class> class W>
struct MaybeWrapperApply : ApplyDefaults<Self, TyCon<W>> {
  template <class Fn, class A, class B>
  static W<ResultOf<Fn&, const A&, const B&>> liftF2(Fn&& g, const W<A>& a, const W<B>& b) {
    // The same steps as the platform's liftA2, but through Maybe's Apply record.
    return W<ResultOf<Fn&, const A&, const B&>>(Apply<TyMaybe>::liftF2(std::forward<Fn>(g), strata::detail::onlyField(a), strata::detail::onlyField(b)));
  }
};
template <class Self, template <class> class W>
struct MaybeWrapperBind : BindDefaults<Self, TyCon<W>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const W<A>& m, Fn k) {
    using R = ResultOf<Fn&, const A&>;
    // k returns a wrapper while Maybe's bind expects a Maybe, so the lambda strips the wrapper
    // from k's result and R puts it back at the end. With First(Just 1) and a k giving First(Just
    // 2), the lambda yields Just 2 and the result is First(Just 2). On an empty m, k is not
    // called.
    return R(Bind<TyMaybe>::bind(strata::detail::onlyField(m), [k](const A& x) { return strata::detail::onlyField(std::invoke(k, x)); }));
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

// The constraint keeps this record absent when F has no Apply, so a check for Apply on Alt answers
// for F as well.
template <class F>
  requires IsApply<F>
struct Apply<TyCon<strata::Alt, F>> : ApplyDefaults<Apply<TyCon<strata::Alt, F>>, TyCon<strata::Alt, F>> {
  template <class G, class A>
  static strata::Alt<F, ResultOf<const G&, const A&>> apply(const strata::Alt<F, G>& ff, const strata::Alt<F, A>& fx) {
    return strata::Alt<F, ResultOf<const G&, const A&>>(Apply<F>::apply(ff.getAlt, fx.getAlt));
  }
  // Forwarded by name, as is applyLeft, so that F's own version is used and not one derived from
  // the defaults.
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
    // g goes to F untouched, since the wrapper adds no effect of its own.
    return strata::Alt<F, ResultOf<Fn&, const A&, const B&>>(Apply<F>::liftF2(std::forward<Fn>(g), a.getAlt, b.getAlt));
  }
};
template <class F>
  requires IsBind<F>
struct Bind<TyCon<strata::Alt, F>> : BindDefaults<Bind<TyCon<strata::Alt, F>>, TyCon<strata::Alt, F>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const strata::Alt<F, A>& m, Fn k) {
    using R = ResultOf<Fn&, const A&>;
    // k yields an Alt, but F's bind needs the bare F value, so getAlt is taken inside the lambda
    // and the whole result is rewrapped as R.
    return R(Bind<F>::bind(m.getAlt, [k](const A& x) { return std::invoke(k, x).getAlt; }));
  }
};

}  // namespace strata::semigroupoids
