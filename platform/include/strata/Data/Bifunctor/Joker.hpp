// Joker<G, A, B> holds a G<B> (G a functor tag): a bifunctor whose first
// parameter is a phantom. Mapping the second side maps the G; the first
// side's functions are never called.
//
//   Joker<TyMaybe, String, Int> j(Just(Int(2)));
//   auto k = bimap(f, g, j);                        // Just (g 2)
#pragma once

#include "strata/Data/Bifunctor/Wrapped.hpp"

namespace strata {

template <class G, class A, class B>
struct Joker {
  App<G, B> runJoker;
  explicit Joker(App<G, B> x) : runJoker(std::move(x)) {}
  friend bool operator==(const Joker&, const Joker&) = default;
};

template <class G>
  requires IsFunctor<G>
struct Bifunctor<TyCon2<Joker, G>> : BifunctorDefaults<Bifunctor<TyCon2<Joker, G>>, TyCon2<Joker, G>> {
  template <class H, class K, class A, class B>
  static Joker<G, ResultOf<H&, const A&>, ResultOf<K&, const B&>> bimap(H&&, K&& k, const Joker<G, A, B>& x) {
    return Joker<G, ResultOf<H&, const A&>, ResultOf<K&, const B&>>(Functor<G>::fmap(k, x.runJoker));
  }
};
template <class G>
  requires IsFoldable<G>
struct Bifoldable<TyCon2<Joker, G>> : BifoldableDefaults<Bifoldable<TyCon2<Joker, G>>, TyCon2<Joker, G>> {
  template <class H, class K, class A, class B>
  static ResultOf<K&, const B&> bifoldMap(H&&, K&& k, const Joker<G, A, B>& x) {
    return Foldable<G>::foldMap(k, x.runJoker);
  }
};
template <class G>
  requires IsTraversable<G>
struct Bitraversable<TyCon2<Joker, G>> : BitraversableDefaults<Bitraversable<TyCon2<Joker, G>>, TyCon2<Joker, G>> {
  template <class E, class H, class K, class A, class B>
  static auto bitraverse(H&&, K&& k, const Joker<G, A, B>& x) {
    using C = ArgOf<ResultOf<H&, const A&>>;
    using D = ArgOf<ResultOf<K&, const B&>>;
    return Functor<E>::fmap([](const App<G, D>& y) { return Joker<G, C, D>(y); },
                            Traversable<G>::template traverse<E>(k, x.runJoker));
  }
};
template <class G, class A>
  requires IsFunctor<G>
struct Functor<TyCon<Joker, G, A>> : platform::detail::FunctorOfSecond<TyCon<Joker, G, A>, TyCon2<Joker, G>> {};
template <class G, class A>
  requires IsFoldable<G>
struct Foldable<TyCon<Joker, G, A>> : platform::detail::FoldableOfSecond<TyCon<Joker, G, A>, TyCon2<Joker, G>> {};
template <class G, class A>
  requires IsTraversable<G>
struct Traversable<TyCon<Joker, G, A>> : platform::detail::TraversableOfSecond<TyCon<Joker, G, A>, TyCon2<Joker, G>> {};

}  // namespace strata
