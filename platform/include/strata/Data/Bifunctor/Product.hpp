// bifunctor::Product<P, Q, A, B> pairs a P<A, B> with a Q<A, B> (P and Q
// two-parameter tags); its constructor is bifunctor::Pair. Every operation
// works on both halves, the P half first.
//
//   auto p = bifunctor::Pair(std::pair(Int(1), Int(2)), Either<Int, Int>(Left(Int(3))));
//   auto q = bimap(f, g, p);            // Pair (f 1, g 2) (Left (f 3))
#pragma once

#include "strata/Data/Bifunctor/Wrapped.hpp"

namespace strata::bifunctor {

// Runs each two-parameter operation once on fst and once on snd with the same two functions, then
// joins the results: mapping builds a new Product, folding uses the monoid's mappend, and
// traversing uses liftA2 of the effect E. Both halves share A and B, so one pair of functions fits
// both. With A fixed, the last three instances build on these to work on the B elements of both
// halves.
template <class P, class Q, class A, class B>
struct Product {
  App2<P, A, B> fst;
  App2<Q, A, B> snd;
  Product(App2<P, A, B> x, App2<Q, A, B> y) : fst(std::move(x)), snd(std::move(y)) {}
  friend bool operator==(const Product&, const Product&) = default;
};

// The constructor Pair.
template <class PAB, class QAB>
Product<Tag2Of<PAB>, Tag2Of<QAB>, typename TyCon2Of<PAB>::arg1, typename TyCon2Of<PAB>::arg2> Pair(PAB x, QAB y) {
  return {std::move(x), std::move(y)};
}

}  // namespace strata::bifunctor

namespace strata {

template <class P, class Q>
  requires IsBifunctor<P> && IsBifunctor<Q>
struct Bifunctor<TyCon2<bifunctor::Product, P, Q>>
    : BifunctorDefaults<Bifunctor<TyCon2<bifunctor::Product, P, Q>>, TyCon2<bifunctor::Product, P, Q>> {
  template <class H, class K, class A, class B>
  static bifunctor::Product<P, Q, ResultOf<H&, const A&>, ResultOf<K&, const B&>> bimap(
      H&& h, K&& k, const bifunctor::Product<P, Q, A, B>& x) {
    // h and k go to both halves as lvalues; forwarding them here could leave them moved-from for
    // the Q half.
    auto y = Bifunctor<P>::bimap(h, k, x.fst);
    return {std::move(y), Bifunctor<Q>::bimap(h, k, x.snd)};
  }
};
template <class P, class Q>
  requires IsBifoldable<P> && IsBifoldable<Q>
struct Bifoldable<TyCon2<bifunctor::Product, P, Q>>
    : BifoldableDefaults<Bifoldable<TyCon2<bifunctor::Product, P, Q>>, TyCon2<bifunctor::Product, P, Q>> {
  template <class H, class K, class A, class B>
  static ResultOf<H&, const A&> bifoldMap(H&& h, K&& k, const bifunctor::Product<P, Q, A, B>& x) {
    using M = ResultOf<H&, const A&>;
    // Folded into a local first because the order of evaluating function arguments is unspecified.
    // The order of mappend's operands matters too: mapping to one-element lists, Pair (1, 2) (Left
    // 3) gives [1, 2] and then [3], so [1, 2, 3].
    M y = Bifoldable<P>::bifoldMap(h, k, x.fst);
    return Monoid<M>::mappend(y, Bifoldable<Q>::bifoldMap(h, k, x.snd));
  }
};
template <class P, class Q>
  requires IsBitraversable<P> && IsBitraversable<Q>
struct Bitraversable<TyCon2<bifunctor::Product, P, Q>>
    : BitraversableDefaults<Bitraversable<TyCon2<bifunctor::Product, P, Q>>, TyCon2<bifunctor::Product, P, Q>> {
  template <class E, class H, class K, class A, class B>
  static auto bitraverse(H&& h, K&& k, const bifunctor::Product<P, Q, A, B>& x) {
    using C = ArgOf<ResultOf<H&, const A&>>;
    using D = ArgOf<ResultOf<K&, const B&>>;
    auto y = Bitraversable<P>::template bitraverse<E>(h, k, x.fst);  // the P half's effects first
    auto z = Bitraversable<Q>::template bitraverse<E>(h, k, x.snd);
    // liftA2 gets y before z to keep that order of effects; the lambda only rebuilds the Product
    // from the two plain results.
    return Applicative<E>::liftA2(
        [](const App2<P, C, D>& u, const App2<Q, C, D>& v) { return bifunctor::Product<P, Q, C, D>(u, v); }, y, z);
  }
};
// A sits in the tag, leaving B as the element type: in Pair (1, 2) (Left 3) only the 2 is an
// element.
template <class P, class Q, class A>
  requires IsBifunctor<TyCon2<bifunctor::Product, P, Q>>
struct Functor<TyCon<bifunctor::Product, P, Q, A>>
    : platform::detail::FunctorOfSecond<TyCon<bifunctor::Product, P, Q, A>, TyCon2<bifunctor::Product, P, Q>> {};
template <class P, class Q, class A>
  requires IsBifoldable<TyCon2<bifunctor::Product, P, Q>>
struct Foldable<TyCon<bifunctor::Product, P, Q, A>>
    : platform::detail::FoldableOfSecond<TyCon<bifunctor::Product, P, Q, A>, TyCon2<bifunctor::Product, P, Q>> {};
template <class P, class Q, class A>
  requires IsBitraversable<TyCon2<bifunctor::Product, P, Q>>
struct Traversable<TyCon<bifunctor::Product, P, Q, A>>
    : platform::detail::TraversableOfSecond<TyCon<bifunctor::Product, P, Q, A>, TyCon2<bifunctor::Product, P, Q>> {};

}  // namespace strata
