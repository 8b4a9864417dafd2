// Composition of two functors: Compose<F, G, A> holds an F of G of A (F and
// G are constructor tags). It is a functor, foldable and traversable when
// both are, an applicative when both are, and an alternative when F is one
// (and G an applicative).
//
//   Compose<TyCon<List>, TyMaybe, Int> c(List<Maybe<Int>>{Just(Int(1)), Nothing});
//   auto d = fmap([](Int x) { return x + 1; }, c);    // [Just 2, Nothing]
#pragma once

#include "strata/Control/Monad.hpp"
#include "strata/Data/Traversable.hpp"

namespace strata {

template <class F, class G, class A>
struct Compose {
  App<F, App<G, A>> getCompose;
  explicit Compose(App<F, App<G, A>> x) : getCompose(std::move(x)) {}
  friend bool operator==(const Compose&, const Compose&) = default;
};

template <class F, class G>
  requires IsFunctor<F> && IsFunctor<G>
struct Functor<TyCon<Compose, F, G>> : FunctorDefaults<Functor<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  template <class Fn, class A>
  static Compose<F, G, ResultOf<Fn&, const A&>> fmap(Fn&& f, const Compose<F, G, A>& c) {
    auto g = std::decay_t<Fn>(std::forward<Fn>(f));
    return Compose<F, G, ResultOf<Fn&, const A&>>(
        Functor<F>::fmap([g](const App<G, A>& ga) { return Functor<G>::fmap(g, ga); }, c.getCompose));
  }
};
template <class F, class G>
  requires IsApplicative<F> && IsApplicative<G>
struct Applicative<TyCon<Compose, F, G>>
    : ApplicativeDefaults<Applicative<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  template <class A>
  static Compose<F, G, A> pure(A x) {
    return Compose<F, G, A>(Applicative<F>::template pure<App<G, A>>(Applicative<G>::template pure<A>(std::move(x))));
  }
  template <class Fn, class A, class B>
  static Compose<F, G, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const Compose<F, G, A>& a,
                                                                 const Compose<F, G, B>& b) {
    auto g = std::decay_t<Fn>(std::forward<Fn>(f));
    return Compose<F, G, ResultOf<Fn&, const A&, const B&>>(Applicative<F>::liftA2(
        [g](const App<G, A>& x, const App<G, B>& y) { return Applicative<G>::liftA2(g, x, y); }, a.getCompose,
        b.getCompose));
  }
};
// Deferred as the outer layer is.
template <class F, class G>
  requires IsDeferrable<F>
struct Defer<TyCon<Compose, F, G>> : platform::detail::DeferInner<F> {};
// Choice is the outer functor's: empty and alt of F over the G values; a
// repetition stops where the outer layer holds no result.
template <class F, class G>
  requires IsAlternative<F> && IsApplicative<G>
struct Alternative<TyCon<Compose, F, G>>
    : AlternativeDefaults<Alternative<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  template <class A>
  static Compose<F, G, A> empty() {
    return Compose<F, G, A>(Alternative<F>::template empty<App<G, A>>());
  }
  template <class A>
  static Compose<F, G, A> alt(const Compose<F, G, A>& a, const Compose<F, G, A>& b) {
    return Compose<F, G, A>(Alternative<F>::alt(a.getCompose, b.getCompose));
  }
  template <class A>
    requires platform::detail::HasStops<Alternative<F>, App<F, App<G, A>>>
  static bool stops(const Compose<F, G, A>& v) {
    return Alternative<F>::stops(v.getCompose);
  }
};
template <class F, class G>
  requires IsFoldable<F> && IsFoldable<G>
struct Foldable<TyCon<Compose, F, G>> : FoldableDefaults<Foldable<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const Compose<F, G, A>& c) {
    auto g = std::decay_t<Fn>(std::forward<Fn>(f));
    return Foldable<F>::foldMap([g](const App<G, A>& ga) { return Foldable<G>::foldMap(g, ga); }, c.getCompose);
  }
  // The elements as the two layers' lists make them, so a right fold whose
  // step keeps its rest reads an endless layer only as far as it goes.
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const Compose<F, G, A>& c) {
    return strata::foldr(std::forward<Fn>(f), std::move(z), toList(c));
  }
  template <class A>
  static List<A> toList(const Compose<F, G, A>& c) {
    return concat(list::map([](const App<G, A>& ga) { return Foldable<G>::toList(ga); },
                            Foldable<F>::toList(c.getCompose)));
  }
};
template <class F, class G>
  requires IsTraversable<F> && IsTraversable<G>
struct Traversable<TyCon<Compose, F, G>>
    : TraversableDefaults<Traversable<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  template <class H, class Fn, class A>
  static auto traverse(Fn&& f, const Compose<F, G, A>& c) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    auto g = std::decay_t<Fn>(std::forward<Fn>(f));
    auto inner = Traversable<F>::template traverse<H>(
        [g](const App<G, A>& ga) { return Traversable<G>::template traverse<H>(g, ga); }, c.getCompose);
    return Functor<H>::fmap([](const App<F, App<G, B>>& x) { return Compose<F, G, B>(x); }, inner);
  }
};

}  // namespace strata
