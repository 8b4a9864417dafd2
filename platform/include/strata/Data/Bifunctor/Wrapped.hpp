// WrappedBifunctor<P, A, B> holds a P<A, B> (P a two-parameter tag) and
// gives it the one-parameter interfaces over its second parameter (Functor,
// Foldable, Traversable), beside P's own Bifunctor, Bifoldable and
// Bitraversable. The other bifunctor wrappers get theirs the same way.
//
//   WrappedBifunctor<TyCon2<Either>, String, Int> w(Right(Int(2)));
//   auto v = fmap([](Int x) { return x + 1; }, w);   // wraps Right 3
#pragma once

#include "strata/Data/Bitraversable.hpp"
#include "strata/Data/Traversable.hpp"

namespace strata {

namespace platform::detail {
// Functor, Foldable and Traversable of the one-parameter tag F over the
// second parameter of the bifunctor P, whose values App2<P, A, B> are
// App<F, B>: map, fold and traverse B and pass the first parameter through.
template <class F, class P>
struct FunctorOfSecond : FunctorDefaults<Functor<F>, F> {
  template <class Fn, class PAB>
  static auto fmap(Fn&& f, const PAB& x) {
    return Bifunctor<P>::second(std::forward<Fn>(f), x);
  }
};
template <class F, class P>
struct FoldableOfSecond : FoldableDefaults<Foldable<F>, F> {
  template <class Fn, class PAB>
  static auto foldMap(Fn&& f, const PAB& x) {
    using M = ResultOf<Fn&, const ArgOf<PAB>&>;
    return Bifoldable<P>::bifoldMap([](const auto&) { return Monoid<M>::mempty(); }, std::forward<Fn>(f), x);
  }
};
template <class F, class P>
struct TraversableOfSecond : TraversableDefaults<Traversable<F>, F> {
  template <class H, class Fn, class PAB>
  static auto traverse(Fn&& f, const PAB& x) {
    using A = typename TyCon2Of<PAB>::arg1;
    return Bitraversable<P>::template bitraverse<H>(
        [](const A& a) { return Applicative<H>::template pure<A>(a); }, std::forward<Fn>(f), x);
  }
};
}  // namespace platform::detail

template <class P, class A, class B>
struct WrappedBifunctor {
  App2<P, A, B> unwrapBifunctor;
  explicit WrappedBifunctor(App2<P, A, B> x) : unwrapBifunctor(std::move(x)) {}
  friend bool operator==(const WrappedBifunctor&, const WrappedBifunctor&) = default;
};

template <class P>
  requires IsBifunctor<P>
struct Bifunctor<TyCon2<WrappedBifunctor, P>>
    : BifunctorDefaults<Bifunctor<TyCon2<WrappedBifunctor, P>>, TyCon2<WrappedBifunctor, P>> {
  template <class F, class G, class A, class B>
  static auto bimap(F&& f, G&& g, const WrappedBifunctor<P, A, B>& w) {
    auto x = Bifunctor<P>::bimap(std::forward<F>(f), std::forward<G>(g), w.unwrapBifunctor);
    using X = decltype(x);
    return WrappedBifunctor<P, typename TyCon2Of<X>::arg1, typename TyCon2Of<X>::arg2>(std::move(x));
  }
};
template <class P>
  requires IsBifoldable<P>
struct Bifoldable<TyCon2<WrappedBifunctor, P>>
    : BifoldableDefaults<Bifoldable<TyCon2<WrappedBifunctor, P>>, TyCon2<WrappedBifunctor, P>> {
  template <class F, class G, class A, class B>
  static auto bifoldMap(F&& f, G&& g, const WrappedBifunctor<P, A, B>& w) {
    return Bifoldable<P>::bifoldMap(std::forward<F>(f), std::forward<G>(g), w.unwrapBifunctor);
  }
};
template <class P>
  requires IsBitraversable<P>
struct Bitraversable<TyCon2<WrappedBifunctor, P>>
    : BitraversableDefaults<Bitraversable<TyCon2<WrappedBifunctor, P>>, TyCon2<WrappedBifunctor, P>> {
  template <class H, class F, class G, class A, class B>
  static auto bitraverse(F&& f, G&& g, const WrappedBifunctor<P, A, B>& w) {
    using C = ArgOf<ResultOf<F&, const A&>>;
    using D = ArgOf<ResultOf<G&, const B&>>;
    return Functor<H>::fmap([](const App2<P, C, D>& x) { return WrappedBifunctor<P, C, D>(x); },
                            Bitraversable<P>::template bitraverse<H>(std::forward<F>(f), std::forward<G>(g),
                                                                     w.unwrapBifunctor));
  }
};
template <class P, class A>
  requires IsBifunctor<P>
struct Functor<TyCon<WrappedBifunctor, P, A>>
    : platform::detail::FunctorOfSecond<TyCon<WrappedBifunctor, P, A>, TyCon2<WrappedBifunctor, P>> {};
template <class P, class A>
  requires IsBifoldable<P>
struct Foldable<TyCon<WrappedBifunctor, P, A>>
    : platform::detail::FoldableOfSecond<TyCon<WrappedBifunctor, P, A>, TyCon2<WrappedBifunctor, P>> {};
template <class P, class A>
  requires IsBitraversable<P>
struct Traversable<TyCon<WrappedBifunctor, P, A>>
    : platform::detail::TraversableOfSecond<TyCon<WrappedBifunctor, P, A>, TyCon2<WrappedBifunctor, P>> {};

}  // namespace strata
