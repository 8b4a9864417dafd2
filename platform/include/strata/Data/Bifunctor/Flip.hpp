// Flip<P, A, B> holds a P<B, A>: the bifunctor P (a two-parameter tag) with
// its parameters swapped, so its first side is P's second. Folds and
// traversals keep P's order of elements.
//
//   Flip<TyCon2<Either>, Int, String> x(Right(Int(3)));   // an Either<String, Int>
//   auto y = first(f, x);                                  // maps the Int
#pragma once

#include "strata/Data/Bifunctor/Wrapped.hpp"

namespace strata {

template <class P, class A, class B>
struct Flip {
  App2<P, B, A> runFlip;
  explicit Flip(App2<P, B, A> x) : runFlip(std::move(x)) {}
  friend bool operator==(const Flip&, const Flip&) = default;
};

template <class P>
  requires IsBifunctor<P>
struct Bifunctor<TyCon2<Flip, P>> : BifunctorDefaults<Bifunctor<TyCon2<Flip, P>>, TyCon2<Flip, P>> {
  template <class H, class K, class A, class B>
  static Flip<P, ResultOf<H&, const A&>, ResultOf<K&, const B&>> bimap(H&& h, K&& k, const Flip<P, A, B>& x) {
    return Flip<P, ResultOf<H&, const A&>, ResultOf<K&, const B&>>(Bifunctor<P>::bimap(k, h, x.runFlip));
  }
};
template <class P>
  requires IsBifoldable<P>
struct Bifoldable<TyCon2<Flip, P>> : BifoldableDefaults<Bifoldable<TyCon2<Flip, P>>, TyCon2<Flip, P>> {
  template <class H, class K, class A, class B>
  static ResultOf<H&, const A&> bifoldMap(H&& h, K&& k, const Flip<P, A, B>& x) {
    return Bifoldable<P>::bifoldMap(k, h, x.runFlip);
  }
};
template <class P>
  requires IsBitraversable<P>
struct Bitraversable<TyCon2<Flip, P>> : BitraversableDefaults<Bitraversable<TyCon2<Flip, P>>, TyCon2<Flip, P>> {
  template <class E, class H, class K, class A, class B>
  static auto bitraverse(H&& h, K&& k, const Flip<P, A, B>& x) {
    using C = ArgOf<ResultOf<H&, const A&>>;
    using D = ArgOf<ResultOf<K&, const B&>>;
    return Functor<E>::fmap([](const App2<P, D, C>& y) { return Flip<P, C, D>(y); },
                            Bitraversable<P>::template bitraverse<E>(k, h, x.runFlip));
  }
};
template <class P, class A>
  requires IsBifunctor<P>
struct Functor<TyCon<Flip, P, A>> : platform::detail::FunctorOfSecond<TyCon<Flip, P, A>, TyCon2<Flip, P>> {};
template <class P, class A>
  requires IsBifoldable<P>
struct Foldable<TyCon<Flip, P, A>> : platform::detail::FoldableOfSecond<TyCon<Flip, P, A>, TyCon2<Flip, P>> {};
template <class P, class A>
  requires IsBitraversable<P>
struct Traversable<TyCon<Flip, P, A>> : platform::detail::TraversableOfSecond<TyCon<Flip, P, A>, TyCon2<Flip, P>> {};

}  // namespace strata
