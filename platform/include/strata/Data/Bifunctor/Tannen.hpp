// Tannen<F, P, A, B> holds an F<P<A, B>>: a functor F (tag) outside a
// bifunctor P (two-parameter tag). Every operation goes through F and then
// through P at each of F's elements, in F's order.
//
//   Tannen<TyCon<List>, TyCon2<std::pair>, Int, Int> t(List<std::pair<Int, Int>>{{1, 2}, {3, 4}});
//   auto u = bimap(f, g, t);                        // [(f 1, g 2), (f 3, g 4)]
#pragma once

#include "strata/Data/Bifunctor/Wrapped.hpp"

namespace strata {

template <class F, class P, class A, class B>
struct Tannen {
  App<F, App2<P, A, B>> runTannen;
  explicit Tannen(App<F, App2<P, A, B>> x) : runTannen(std::move(x)) {}
  friend bool operator==(const Tannen&, const Tannen&) = default;
};

template <class F, class P>
  requires IsFunctor<F> && IsBifunctor<P>
struct Bifunctor<TyCon2<Tannen, F, P>> : BifunctorDefaults<Bifunctor<TyCon2<Tannen, F, P>>, TyCon2<Tannen, F, P>> {
  template <class H, class K, class A, class B>
  static Tannen<F, P, ResultOf<H&, const A&>, ResultOf<K&, const B&>> bimap(H&& h, K&& k, const Tannen<F, P, A, B>& x) {
    // F's fmap may keep its function (a lazy F), so the inner map holds copies.
    return Tannen<F, P, ResultOf<H&, const A&>, ResultOf<K&, const B&>>(Functor<F>::fmap(
        [h = std::decay_t<H>(h), k = std::decay_t<K>(k)](const App2<P, A, B>& p) { return Bifunctor<P>::bimap(h, k, p); },
        x.runTannen));
  }
};
template <class F, class P>
  requires IsFoldable<F> && IsBifoldable<P>
struct Bifoldable<TyCon2<Tannen, F, P>>
    : BifoldableDefaults<Bifoldable<TyCon2<Tannen, F, P>>, TyCon2<Tannen, F, P>> {
  template <class H, class K, class A, class B>
  static ResultOf<H&, const A&> bifoldMap(H&& h, K&& k, const Tannen<F, P, A, B>& x) {
    return Foldable<F>::foldMap([h = std::forward<H>(h), k = std::forward<K>(k)](const App2<P, A, B>& p) {
      return Bifoldable<P>::bifoldMap(h, k, p);
    }, x.runTannen);
  }
};
template <class F, class P>
  requires IsTraversable<F> && IsBitraversable<P>
struct Bitraversable<TyCon2<Tannen, F, P>>
    : BitraversableDefaults<Bitraversable<TyCon2<Tannen, F, P>>, TyCon2<Tannen, F, P>> {
  template <class E, class H, class K, class A, class B>
  static auto bitraverse(H&& h, K&& k, const Tannen<F, P, A, B>& x) {
    using C = ArgOf<ResultOf<H&, const A&>>;
    using D = ArgOf<ResultOf<K&, const B&>>;
    return Functor<E>::fmap(
        [](const App<F, App2<P, C, D>>& y) { return Tannen<F, P, C, D>(y); },
        Traversable<F>::template traverse<E>(
            // A lazy E may run F's steps later: the step owns h and k.
            [h = std::forward<H>(h), k = std::forward<K>(k)](const App2<P, A, B>& p) {
              return Bitraversable<P>::template bitraverse<E>(h, k, p);
            },
            x.runTannen));
  }
};
template <class F, class P, class A>
  requires IsBifunctor<TyCon2<Tannen, F, P>>
struct Functor<TyCon<Tannen, F, P, A>> : platform::detail::FunctorOfSecond<TyCon<Tannen, F, P, A>, TyCon2<Tannen, F, P>> {};
template <class F, class P, class A>
  requires IsBifoldable<TyCon2<Tannen, F, P>>
struct Foldable<TyCon<Tannen, F, P, A>> : platform::detail::FoldableOfSecond<TyCon<Tannen, F, P, A>, TyCon2<Tannen, F, P>> {};
template <class F, class P, class A>
  requires IsBitraversable<TyCon2<Tannen, F, P>>
struct Traversable<TyCon<Tannen, F, P, A>>
    : platform::detail::TraversableOfSecond<TyCon<Tannen, F, P, A>, TyCon2<Tannen, F, P>> {};

}  // namespace strata
