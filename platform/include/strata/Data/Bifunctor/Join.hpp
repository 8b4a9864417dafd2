// Join<P, A> holds a P<A, A>: a bifunctor (two-parameter tag P) with both
// parameters the same, read as a one-parameter type. fmap maps both sides;
// folds and traversals visit both sides in P's order.
//
//   Join<TyCon2<std::pair>, Int> j(std::pair(Int(1), Int(2)));
//   auto k = fmap([](Int x) { return x * 10; }, j);    // (10, 20)
#pragma once

#include "strata/Data/Bifunctor/Wrapped.hpp"

namespace strata {

template <class P, class A>
struct Join {
  App2<P, A, A> runJoin;
  explicit Join(App2<P, A, A> x) : runJoin(std::move(x)) {}
  friend bool operator==(const Join&, const Join&) = default;
};

template <class P>
  requires IsBifunctor<P>
struct Functor<TyCon<Join, P>> : FunctorDefaults<Functor<TyCon<Join, P>>, TyCon<Join, P>> {
  template <class Fn, class A>
  static Join<P, ResultOf<Fn&, const A&>> fmap(Fn&& f, const Join<P, A>& x) {
    return Join<P, ResultOf<Fn&, const A&>>(Bifunctor<P>::bimap(f, f, x.runJoin));
  }
};
template <class P>
  requires IsBifoldable<P>
struct Foldable<TyCon<Join, P>> : FoldableDefaults<Foldable<TyCon<Join, P>>, TyCon<Join, P>> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const Join<P, A>& x) {
    return Bifoldable<P>::bifoldMap(f, f, x.runJoin);
  }
};
template <class P>
  requires IsBitraversable<P>
struct Traversable<TyCon<Join, P>> : TraversableDefaults<Traversable<TyCon<Join, P>>, TyCon<Join, P>> {
  template <class E, class Fn, class A>
  static auto traverse(Fn&& f, const Join<P, A>& x) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return Functor<E>::fmap([](const App2<P, B, B>& y) { return Join<P, B>(y); },
                            Bitraversable<P>::template bitraverse<E>(f, f, x.runJoin));
  }
};

}  // namespace strata
