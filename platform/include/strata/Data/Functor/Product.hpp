// The product of two functors: functor::Product<F, G, A> holds an F of A and
// a G of A side by side (built by Pair(fa, ga)). Every interface works on
// both halves, the F half first.
//
//   auto p = functor::Pair(Just(Int(1)), List<Int>{2, 3});
//   Int n = length(p);                                  // 3
#pragma once

#include "strata/Control/Monad.hpp"
#include "strata/Data/Traversable.hpp"

namespace strata::functor {

// Carries two structures over one element type and runs each operation on both. fmap, pure, liftA2
// and bind keep the halves independent, so neither affects the other's shape. foldMap, toList and
// traverse join them into one result, with fst always on the left. The same function serves both
// halves, so it is passed on as an lvalue or copied, never moved into the first.
template <class F, class G, class A>
struct Product {
  App<F, A> fst;
  App<G, A> snd;
  Product(App<F, A> f, App<G, A> g) : fst(std::move(f)), snd(std::move(g)) {}
  friend bool operator==(const Product&, const Product&) = default;
};

// The constructor Pair.
template <class FA, class GA>
Product<TagOf<FA>, TagOf<GA>, ArgOf<FA>> Pair(FA fa, GA ga) {
  // The element type is read from fa alone, so ga must convert to a G of that same type.
  return {std::move(fa), std::move(ga)};
}

}  // namespace strata::functor

namespace strata {

template <class F, class G>
  requires IsFunctor<F> && IsFunctor<G>
struct Functor<TyCon<functor::Product, F, G>>
    : FunctorDefaults<Functor<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  template <class Fn, class A>
  static functor::Product<F, G, ResultOf<Fn&, const A&>> fmap(Fn&& f, const functor::Product<F, G, A>& p) {
    // Forwarding f here could let the first fmap consume it before the second runs.
    return {Functor<F>::fmap(f, p.fst), Functor<G>::fmap(f, p.snd)};
  }
};
template <class F, class G>
  requires IsApplicative<F> && IsApplicative<G>
struct Applicative<TyCon<functor::Product, F, G>>
    : ApplicativeDefaults<Applicative<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  template <class A>
  static functor::Product<F, G, A> pure(A x) {
    // x is copied into both halves; moving it into the first would leave the second a moved-from
    // value.
    return {Applicative<F>::template pure<A>(x), Applicative<G>::template pure<A>(x)};
  }
  template <class Fn, class A, class B>
  static functor::Product<F, G, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const functor::Product<F, G, A>& a,
                                                                          const functor::Product<F, G, B>& b) {
    // Like is combined only with like: fst with fst, snd with snd. A Nothing in one half leaves
    // the other half's result intact.
    return {Applicative<F>::liftA2(f, a.fst, b.fst), Applicative<G>::liftA2(f, a.snd, b.snd)};
  }
};
template <class F, class G>
  requires IsMonad<F> && IsMonad<G>
struct Monad<TyCon<functor::Product, F, G>>
    : MonadDefaults<Monad<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const functor::Product<F, G, A>& m, Fn&& f) {
    // Each lambda below keeps its own copy, so a bind that runs its step later does not depend on
    // the caller's f.
    auto g = std::decay_t<Fn>(std::forward<Fn>(f));
    // f returns a whole Product, but each half can use only its own side, so the other side is
    // dropped. For Pair(Just 1, [2, 3]), the result for 1 gives its fst, and those for 2 and 3
    // give their snd.
    return {Monad<F>::bind(m.fst, [g](const A& a) { return std::invoke(g, a).fst; }),
            Monad<G>::bind(m.snd, [g](const A& a) { return std::invoke(g, a).snd; })};
  }
};
template <class F, class G>
  requires IsFoldable<F> && IsFoldable<G>
struct Foldable<TyCon<functor::Product, F, G>>
    : FoldableDefaults<Foldable<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const functor::Product<F, G, A>& p) {
    using M = ResultOf<Fn&, const A&>;
    // The argument order of mappend fixes the result for a monoid that does not commute: Just "a"
    // beside ["b", "c"] folds to "abc" under string concatenation.
    return Monoid<M>::mappend(Foldable<F>::foldMap(f, p.fst), Foldable<G>::foldMap(f, p.snd));
  }
  template <class A>
  static List<A> toList(const functor::Product<F, G, A>& p) {
    // Pair(Just 1, [2, 3]) lists as [1, 2, 3].
    return append(Foldable<F>::toList(p.fst), Foldable<G>::toList(p.snd));
  }
};
template <class F, class G>
  requires IsTraversable<F> && IsTraversable<G>
struct Traversable<TyCon<functor::Product, F, G>>
    : TraversableDefaults<Traversable<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  template <class H, class Fn, class A>
  static auto traverse(Fn&& f, const functor::Product<F, G, A>& p) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    // H's liftA2 sequences the F half's effects before the G half's and rebuilds the pair from
    // both results. With Maybe as H, one Nothing from f in either half makes the whole result
    // Nothing.
    return Applicative<H>::liftA2(
        [](const App<F, B>& x, const App<G, B>& y) { return functor::Product<F, G, B>(x, y); },
        Traversable<F>::template traverse<H>(f, p.fst), Traversable<G>::template traverse<H>(f, p.snd));
  }
};

}  // namespace strata
