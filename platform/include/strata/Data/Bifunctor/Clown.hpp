// Clown<F, A, B> holds an F<A> (F a functor tag): a bifunctor whose second
// parameter is a phantom. Mapping the first side maps the F; the second side
// has no values, so mapping, folding and traversing it touch nothing.
//
//   Clown<TyCon<List>, Int, String> c(List<Int>{1, 2});
//   auto d = bimap(f, g, c);                         // [f 1, f 2]; g is not called
#pragma once

#include "strata/Data/Bifunctor/Wrapped.hpp"

namespace strata {

template <class F, class A, class B>
struct Clown {
  App<F, A> runClown;
  explicit Clown(App<F, A> x) : runClown(std::move(x)) {}
  friend bool operator==(const Clown&, const Clown&) = default;
};

template <class F>
  requires IsFunctor<F>
struct Bifunctor<TyCon2<Clown, F>> : BifunctorDefaults<Bifunctor<TyCon2<Clown, F>>, TyCon2<Clown, F>> {
  template <class H, class K, class A, class B>
  static Clown<F, ResultOf<H&, const A&>, ResultOf<K&, const B&>> bimap(H&& h, K&&, const Clown<F, A, B>& x) {
    return Clown<F, ResultOf<H&, const A&>, ResultOf<K&, const B&>>(Functor<F>::fmap(h, x.runClown));
  }
};
template <class F>
  requires IsFoldable<F>
struct Bifoldable<TyCon2<Clown, F>> : BifoldableDefaults<Bifoldable<TyCon2<Clown, F>>, TyCon2<Clown, F>> {
  template <class H, class K, class A, class B>
  static ResultOf<H&, const A&> bifoldMap(H&& h, K&&, const Clown<F, A, B>& x) {
    return Foldable<F>::foldMap(h, x.runClown);
  }
};
template <class F>
  requires IsTraversable<F>
struct Bitraversable<TyCon2<Clown, F>> : BitraversableDefaults<Bitraversable<TyCon2<Clown, F>>, TyCon2<Clown, F>> {
  template <class E, class H, class K, class A, class B>
  static auto bitraverse(H&& h, K&&, const Clown<F, A, B>& x) {
    using C = ArgOf<ResultOf<H&, const A&>>;
    using D = ArgOf<ResultOf<K&, const B&>>;
    return Functor<E>::fmap([](const App<F, C>& y) { return Clown<F, C, D>(y); },
                            Traversable<F>::template traverse<E>(h, x.runClown));
  }
};
template <class F, class A>
  requires IsFunctor<F>
struct Functor<TyCon<Clown, F, A>> : platform::detail::FunctorOfSecond<TyCon<Clown, F, A>, TyCon2<Clown, F>> {};
template <class F, class A>
  requires IsFoldable<F>
struct Foldable<TyCon<Clown, F, A>> : platform::detail::FoldableOfSecond<TyCon<Clown, F, A>, TyCon2<Clown, F>> {};
template <class F, class A>
  requires IsTraversable<F>
struct Traversable<TyCon<Clown, F, A>> : platform::detail::TraversableOfSecond<TyCon<Clown, F, A>, TyCon2<Clown, F>> {};

}  // namespace strata
