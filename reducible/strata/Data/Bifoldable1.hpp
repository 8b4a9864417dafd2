// Folds over two-parameter structures that always hold at least one value of
// either parameter: both kinds of value mapped into a Semigroup and
// combined, left values on the left, with no starting value.
//
//   List<Int> l = reducible::bifoldMap1(single, single, std::pair(1, 2));  // [1, 2]
//   Int x = reducible::bifold1(Either<Int, Int>(Left(Int(7))));            // 7
//
// Interface Bifoldable1<P> (requires Bifoldable<P>, keyed by a TyCon2 tag):
//   bifold1(p)               default: bifoldMap1 with the identity twice
//   bifoldMap1(f, g, p)      required
// Law: bifoldMap1(f, g, p) agrees with bifoldMap(f, g, p) under a monoid.
// Also here: Foldable1 of Join and Joker, and Bifoldable1 of the bifunctor
// wrappers, each folding what it wraps through the components' own non-empty
// folds.
#pragma once

#include "strata/Data/Foldable1.hpp"
#include "strata/Data/Bifoldable.hpp"
#include "strata/Data/Bifunctor/Biff.hpp"
#include "strata/Data/Bifunctor/Clown.hpp"
#include "strata/Data/Bifunctor/Flip.hpp"
#include "strata/Data/Bifunctor/Join.hpp"
#include "strata/Data/Bifunctor/Joker.hpp"
#include "strata/Data/Bifunctor/Product.hpp"
#include "strata/Data/Bifunctor/Tannen.hpp"
#include "strata/Data/Bifunctor/Wrapped.hpp"
#include "strata/Data/Functor/Const.hpp"

namespace strata::reducible {

// Left undefined so that a tag without a specialization makes IsBifoldable1 false. A
// specialization supplies bifoldMap1 and inherits bifold1 from Bifoldable1Defaults; the free
// functions select it through Tag2Of of the argument's type.
template <class P>
struct Bifoldable1;  // no primary: no implementation

namespace detail {
// Gives the concept check a Semigroup to map into. First counts as rightLazy, so checking an
// implementation compiles the deferring branch of combineRight.
struct ProbeFirst {
  First<Int> operator()(const Int& x) const { return First<Int>(x); }
};
// a <> g(), g run only when the semigroup needs its right operand.
template <class M, class Rhs>
M combineRight(const M& a, Rhs&& rhs) {
  // For a deferring semigroup, rhs is stored in the Lazy and may run after the caller has
  // returned, so it must own what it captures. Otherwise it runs here, once.
  if constexpr (rightLazy<M>)
    return sappendLazy(a, Lazy<M>::delay(std::forward<Rhs>(rhs)));
  else
    return Semigroup<M>::sappend(a, rhs());
}
}  // namespace detail

// Probes bifoldMap1 alone, with both parameters Int, and requires exactly First<Int> back. Where
// an implementation returns auto, deducing that type instantiates its body, so an error inside
// stops compilation instead of making the concept false.
template <class P>
concept IsBifoldable1 = IsBifoldable<P> && requires(const App2<P, Int, Int>& p) {
  { Bifoldable1<P>::bifoldMap1(detail::ProbeFirst{}, detail::ProbeFirst{}, p) } -> std::same_as<First<Int>>;
};

template <class Self, class P>
struct Bifoldable1Defaults {
  template <class PAB>
  static auto bifold1(const PAB& p) {
    // Where both parameters are folded they must hold the same semigroup: a pair of lists ([1],
    // [2]) gives [1, 2]. Id returns by value, so it hands on copies rather than references into p.
    return Self::bifoldMap1(Id{}, Id{}, p);
  }

 private:
  using Id = detail::Id;
};

template <class PAB>
  requires IsBifoldable1<Tag2Of<PAB>>
auto bifold1(const PAB& p) {
  return Bifoldable1<Tag2Of<PAB>>::bifold1(p);
}
template <class F, class G, class PAB>
  requires IsBifoldable1<Tag2Of<PAB>>
auto bifoldMap1(F&& f, G&& g, const PAB& p) {
  return Bifoldable1<Tag2Of<PAB>>::bifoldMap1(std::forward<F>(f), std::forward<G>(g), p);
}

// --- Base types --------------------------------------------------------------

template <>
struct Bifoldable1<TyCon2<Arg>> : Bifoldable1Defaults<Bifoldable1<TyCon2<Arg>>, TyCon2<Arg>> {
  // M comes from f alone; g's result must convert to it.
  template <class F, class G, class A, class B>
  static ResultOf<F&, const A&> bifoldMap1(F&& f, G&& g, const Arg<A, B>& x) {
    using M = ResultOf<F&, const A&>;
    // f runs now, while g and the value are copied into the lambda because the right operand may
    // be evaluated later. The copy of g is const there, so g must be callable as const.
    return detail::combineRight(M(std::invoke(f, x.arg)), [g, b = x.val]() -> M { return std::invoke(g, b); });
  }
};
template <>
struct Bifoldable1<TyCon2<Either>> : Bifoldable1Defaults<Bifoldable1<TyCon2<Either>>, TyCon2<Either>> {
  template <class F, class G, class A, class B>
  static ResultOf<F&, const A&> bifoldMap1(F&& f, G&& g, const Either<A, B>& e) {
    using M = ResultOf<F&, const A&>;
    // Just one function runs and nothing is appended. Converting both branches to M gives the
    // conditional a single type, so Right(5) yields M(g(5)).
    return e.isLeft() ? M(std::invoke(f, e.left())) : M(std::invoke(g, e.right()));
  }
};
template <>
struct Bifoldable1<TyCon2<std::pair>> : Bifoldable1Defaults<Bifoldable1<TyCon2<std::pair>>, TyCon2<std::pair>> {
  template <class F, class G, class A, class B>
  static ResultOf<F&, const A&> bifoldMap1(F&& f, G&& g, const std::pair<A, B>& p) {
    using M = ResultOf<F&, const A&>;
    // Copies g and the second value for the same reason as Arg does; a semigroup satisfied by its
    // left operand can leave g uncalled.
    return detail::combineRight(M(std::invoke(f, p.first)), [g, b = p.second]() -> M { return std::invoke(g, b); });
  }
};
// Triples to five-tuples: the last two components.
template <class... X>
  requires(sizeof...(X) >= 1 && sizeof...(X) <= 3)
struct Bifoldable1<TyCon2<std::tuple, X...>>
    : Bifoldable1Defaults<Bifoldable1<TyCon2<std::tuple, X...>>, TyCon2<std::tuple, X...>> {
  template <class F, class G, class A, class B>
  static ResultOf<F&, const A&> bifoldMap1(F&& f, G&& g, const std::tuple<X..., A, B>& t) {
    using M = ResultOf<F&, const A&>;
    // The index of the first folded component, which equals the number of leading ones skipped: in
    // a four-tuple n is 2, so f gets component 2 and g component 3.
    constexpr std::size_t n = sizeof...(X);
    return detail::combineRight(M(std::invoke(f, std::get<n>(t))),
                                [g, b = std::get<n + 1>(t)]() -> M { return std::invoke(g, b); });
  }
};
template <>
struct Bifoldable1<TyCon2<Const>> : Bifoldable1Defaults<Bifoldable1<TyCon2<Const>>, TyCon2<Const>> {
  template <class F, class G, class A, class B>
  static ResultOf<F&, const A&> bifoldMap1(F&& f, G&&, const Const<A, B>& c) {
    // Const stores no B, so g is ignored.
    return std::invoke(f, c.getConst);
  }
};
template <>
struct Bifoldable1<TyCon2<tagged::Tagged>>
    : Bifoldable1Defaults<Bifoldable1<TyCon2<tagged::Tagged>>, TyCon2<tagged::Tagged>> {
  // The result type is taken from G here, unlike the other base types, because S is only a tag and
  // f never runs.
  template <class F, class G, class S, class B>
  static ResultOf<G&, const B&> bifoldMap1(F&&, G&& g, const tagged::Tagged<S, B>& x) {
    return std::invoke(g, x.unTagged);
  }
};

// --- Bifunctor wrappers ------------------------------------------------------

template <class P, class F, class G>
  requires IsBifoldable1<P> && IsFoldable1<F> && IsFoldable1<G>
struct Bifoldable1<TyCon2<Biff, P, F, G>> : Bifoldable1Defaults<Bifoldable1<TyCon2<Biff, P, F, G>>, TyCon2<Biff, P, F, G>> {
  template <class H, class K, class A, class B>
  static auto bifoldMap1(H&& h, K&& k, const Biff<P, F, G, A, B>& x) {
    // Shared ownership lets P's fold copy or defer the two lambdas without copying the callables
    // or outliving them.
    auto hp = detail::share(std::forward<H>(h));
    auto kp = detail::share(std::forward<K>(k));
    // P treats each inner structure as one value, and its image is that structure's own fold. Over
    // a pair, ([1, 2], [3]) mapped to singletons gives [1, 2] <> [3] = [1, 2, 3].
    return Bifoldable1<P>::bifoldMap1([hp](const App<F, A>& fa) { return Foldable1<F>::foldMap1(*hp, fa); },
                                      [kp](const App<G, B>& gb) { return Foldable1<G>::foldMap1(*kp, gb); }, x.runBiff);
  }
};
template <class F>
  requires IsFoldable1<F>
struct Bifoldable1<TyCon2<Clown, F>> : Bifoldable1Defaults<Bifoldable1<TyCon2<Clown, F>>, TyCon2<Clown, F>> {
  template <class H, class K, class A, class B>
  static auto bifoldMap1(H&& h, K&&, const Clown<F, A, B>& x) {
    // The wrapped structure holds A values only, so the second function is dropped.
    return Foldable1<F>::foldMap1(std::forward<H>(h), x.runClown);
  }
};
template <class P>
  requires IsBifoldable1<P>
struct Bifoldable1<TyCon2<Flip, P>> : Bifoldable1Defaults<Bifoldable1<TyCon2<Flip, P>>, TyCon2<Flip, P>> {
  template <class H, class K, class A, class B>
  static auto bifoldMap1(H&& h, K&& k, const Flip<P, A, B>& x) {
    // The functions are swapped because runFlip stores its parameters the other way round. The
    // combining order stays P's: a wrapped pair (1, 2) gives k(1) <> h(2).
    return Bifoldable1<P>::bifoldMap1(std::forward<K>(k), std::forward<H>(h), x.runFlip);
  }
};
template <class G>
  requires IsFoldable1<G>
struct Bifoldable1<TyCon2<Joker, G>> : Bifoldable1Defaults<Bifoldable1<TyCon2<Joker, G>>, TyCon2<Joker, G>> {
  template <class H, class K, class A, class B>
  static auto bifoldMap1(H&&, K&& k, const Joker<G, A, B>& x) {
    // The mirror of Clown: the elements are B values, so the first function is dropped.
    return Foldable1<G>::foldMap1(std::forward<K>(k), x.runJoker);
  }
};
template <class P, class Q>
  requires IsBifoldable1<P> && IsBifoldable1<Q>
struct Bifoldable1<TyCon2<bifunctor::Product, P, Q>>
    : Bifoldable1Defaults<Bifoldable1<TyCon2<bifunctor::Product, P, Q>>, TyCon2<bifunctor::Product, P, Q>> {
  template <class H, class K, class A, class B>
  static auto bifoldMap1(H&& h, K&& k, const bifunctor::Product<P, Q, A, B>& x) {
    using M = ResultOf<H&, const A&>;
    // h and k are passed as lvalues, since forwarding could leave them moved-from before the
    // second component uses them.
    M a = Bifoldable1<P>::bifoldMap1(h, k, x.fst);
    // The lambda owns copies of both functions and of snd, as it may be deferred. Pairs (1, 2) and
    // (3, 4) mapped to singletons give [1, 2] <> [3, 4].
    return detail::combineRight(a, [h, k, y = x.snd]() -> M { return Bifoldable1<Q>::bifoldMap1(h, k, y); });
  }
};
template <class F, class P>
  requires IsFoldable1<F> && IsBifoldable1<P>
struct Bifoldable1<TyCon2<Tannen, F, P>> : Bifoldable1Defaults<Bifoldable1<TyCon2<Tannen, F, P>>, TyCon2<Tannen, F, P>> {
  template <class H, class K, class A, class B>
  static auto bifoldMap1(H&& h, K&& k, const Tannen<F, P, A, B>& x) {
    // One shared pair serves each P inside F, including those a lazy fold reaches only after this
    // call returns.
    auto hk = detail::share2(std::forward<H>(h), std::forward<K>(k));
    // F's order is the outer one, P's the inner: a non-empty list of pairs (1, 2), (3, 4) folds as
    // 1, 2, 3, 4.
    return Foldable1<F>::foldMap1(
        [hk](const App2<P, A, B>& p) { return Bifoldable1<P>::bifoldMap1(hk->first, hk->second, p); }, x.runTannen);
  }
};
template <class P>
  requires IsBifoldable1<P>
struct Bifoldable1<TyCon2<WrappedBifunctor, P>>
    : Bifoldable1Defaults<Bifoldable1<TyCon2<WrappedBifunctor, P>>, TyCon2<WrappedBifunctor, P>> {
  template <class H, class K, class A, class B>
  static auto bifoldMap1(H&& h, K&& k, const WrappedBifunctor<P, A, B>& x) {
    // The wrapper adds no values, so order and laziness are those of P.
    return Bifoldable1<P>::bifoldMap1(std::forward<H>(h), std::forward<K>(k), x.unwrapBifunctor);
  }
};

// Joker<G, X, ·> holds one G-structure of its elements.
template <class G, class X>
  requires IsFoldable1<G>
struct Foldable1<TyCon<Joker, G, X>> : detail::DelegateFoldable1<Foldable1<TyCon<Joker, G, X>>, TyCon<Joker, G, X>, G> {};

// Both sides of P, which hold the same element type.
template <class P>
  requires IsBifoldable1<P>
struct Foldable1<TyCon<Join, P>> : Foldable1Defaults<Foldable1<TyCon<Join, P>>, TyCon<Join, P>> {
  // Defining foldMap1 alone is enough: Foldable1Defaults derives the other folds, and its strict
  // directional ones gather the elements in a Rope and loop over it.
  template <class Fn, class A>
  static auto foldMap1(Fn&& f, const Join<P, A>& x) {
    // f serves both sides, so it is passed as an lvalue; forwarding it twice could hand the second
    // side a moved-from callable.
    return Bifoldable1<P>::bifoldMap1(f, f, x.runJoin);
  }
};

}  // namespace strata::reducible
