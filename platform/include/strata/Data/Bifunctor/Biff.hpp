// Biff<P, F, G, A, B> holds a P<F<A>, G<B>>: a bifunctor P (two-parameter
// tag) whose sides are wrapped in the functors F and G (tags). Mapping,
// folding and traversing go through P and then through F or G.
//
//   using B = Biff<TyCon2<std::pair>, TyMaybe, TyCon<List>, Int, Int>;
//   B b(std::pair(Just(Int(1)), List<Int>{2, 3}));
//   auto c = bimap(f, g, b);                       // (Just (f 1), [g 2, g 3])
#pragma once

#include "strata/Data/Bifunctor/Wrapped.hpp"

namespace strata {

// Nests one mapping inside another: P's own operation receives lambdas that take a whole F<A> or
// G<B>, and each lambda runs the one-parameter operation of F or G with the caller's function. The
// three two-parameter instances unwrap runBiff and hand it to P; mapping and traversing then wrap
// the result again. With A fixed, the last three instances build on them to make Biff a Functor,
// Foldable and Traversable in B.
template <class P, class F, class G, class A, class B>
struct Biff {
  App2<P, App<F, A>, App<G, B>> runBiff;
  explicit Biff(App2<P, App<F, A>, App<G, B>> x) : runBiff(std::move(x)) {}
  // Deleted, with Biff still usable, when the stored P type has no equality.
  friend bool operator==(const Biff&, const Biff&) = default;
};

template <class P, class F, class G>
  requires IsBifunctor<P> && IsFunctor<F> && IsFunctor<G>
struct Bifunctor<TyCon2<Biff, P, F, G>> : BifunctorDefaults<Bifunctor<TyCon2<Biff, P, F, G>>, TyCon2<Biff, P, F, G>> {
  template <class H, class K, class A, class B>
  static Biff<P, F, G, ResultOf<H&, const A&>, ResultOf<K&, const B&>> bimap(H&& h, K&& k, const Biff<P, F, G, A, B>& x) {
    // The lambdas own h and k, so a P, F or G that keeps its function for later holds no reference
    // into this call.
    return Biff<P, F, G, ResultOf<H&, const A&>, ResultOf<K&, const B&>>(Bifunctor<P>::bimap(
        [h = std::forward<H>(h)](const App<F, A>& fa) { return Functor<F>::fmap(h, fa); },
        [k = std::forward<K>(k)](const App<G, B>& gb) { return Functor<G>::fmap(k, gb); }, x.runBiff));
  }
};
template <class P, class F, class G>
  requires IsBifoldable<P> && IsFoldable<F> && IsFoldable<G>
struct Bifoldable<TyCon2<Biff, P, F, G>>
    : BifoldableDefaults<Bifoldable<TyCon2<Biff, P, F, G>>, TyCon2<Biff, P, F, G>> {
  // The result monoid is read from h alone, so k has to map into the same one. For (Just 1, [2,
  // 3]) with Sum on both sides, F gives Sum 1, G gives Sum 5 and P combines them to Sum 6.
  template <class H, class K, class A, class B>
  static ResultOf<H&, const A&> bifoldMap(H&& h, K&& k, const Biff<P, F, G, A, B>& x) {
    return Bifoldable<P>::bifoldMap([h = std::forward<H>(h)](const App<F, A>& fa) { return Foldable<F>::foldMap(h, fa); },
                                    [k = std::forward<K>(k)](const App<G, B>& gb) { return Foldable<G>::foldMap(k, gb); },
                                    x.runBiff);
  }
};
template <class P, class F, class G>
  requires IsBitraversable<P> && IsTraversable<F> && IsTraversable<G>
struct Bitraversable<TyCon2<Biff, P, F, G>>
    : BitraversableDefaults<Bitraversable<TyCon2<Biff, P, F, G>>, TyCon2<Biff, P, F, G>> {
  template <class E, class H, class K, class A, class B>
  static auto bitraverse(H&& h, K&& k, const Biff<P, F, G, A, B>& x) {
    using C = ArgOf<ResultOf<H&, const A&>>;
    using D = ArgOf<ResultOf<K&, const B&>>;
    // P's bitraverse leaves a P<F<C>, G<D>> inside E, so the Biff can only be rebuilt by an fmap
    // in E.
    return Functor<E>::fmap(
        [](const App2<P, App<F, C>, App<G, D>>& y) { return Biff<P, F, G, C, D>(y); },
        Bitraversable<P>::template bitraverse<E>(
            [h = std::forward<H>(h)](const App<F, A>& fa) { return Traversable<F>::template traverse<E>(h, fa); },
            [k = std::forward<K>(k)](const App<G, B>& gb) { return Traversable<G>::template traverse<E>(k, gb); },
            x.runBiff));
  }
};
// Constraining on the Biff tag reuses the requirements on P, F and G stated above.
template <class P, class F, class G, class A>
  requires IsBifunctor<TyCon2<Biff, P, F, G>>
struct Functor<TyCon<Biff, P, F, G, A>> : platform::detail::FunctorOfSecond<TyCon<Biff, P, F, G, A>, TyCon2<Biff, P, F, G>> {};
template <class P, class F, class G, class A>
  requires IsBifoldable<TyCon2<Biff, P, F, G>>
struct Foldable<TyCon<Biff, P, F, G, A>> : platform::detail::FoldableOfSecond<TyCon<Biff, P, F, G, A>, TyCon2<Biff, P, F, G>> {};
template <class P, class F, class G, class A>
  requires IsBitraversable<TyCon2<Biff, P, F, G>>
struct Traversable<TyCon<Biff, P, F, G, A>>
    : platform::detail::TraversableOfSecond<TyCon<Biff, P, F, G, A>, TyCon2<Biff, P, F, G>> {};

}  // namespace strata
