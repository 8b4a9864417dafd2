// Composition with at least one contravariant layer. Compose<F, G, A> nests
// two consumers and is covariant in A; ComposeFC puts a functor F around a
// consumer G, ComposeCF a consumer F around a functor G, both consumers of
// A. (strata::Compose, two covariant layers, is the platform's.)
//
//   using PP = contravariant::Compose<TyCon<Predicate>, TyCon<Predicate>, Int>;
//   PP atZero(Predicate<Predicate<Int>>([](Predicate<Int> p) { return p.getPredicate(0); }));
//   PP atOne = fmap([](Int x) { return x + 1; }, atZero);     // applies its argument to 1
//
// Functor of Compose: contravariant F and G. ComposeFC: Contravariant
// (functor F, contravariant G), Functor (both functors), Divisible and
// Decidable (applicative F). ComposeCF: Contravariant (contravariant F,
// functor G), Functor (both functors), Divisible (divisible F, applicative G).
#pragma once

#include "strata/Data/Functor/Contravariant/Divisible.hpp"
#include "strata/SharedFn.hpp"
#include "strata/Kiln/Records.hpp"

namespace strata::contravariant {

template <class F, class G, class A>
struct Compose {
  App<F, App<G, A>> getCompose;
  explicit Compose(App<F, App<G, A>> x) : getCompose(std::move(x)) {}
};
template <class F, class G, class A>
struct ComposeFC {
  App<F, App<G, A>> getComposeFC;
  explicit ComposeFC(App<F, App<G, A>> x) : getComposeFC(std::move(x)) {}
};
template <class F, class G, class A>
struct ComposeCF {
  App<F, App<G, A>> getComposeCF;
  explicit ComposeCF(App<F, App<G, A>> x) : getComposeCF(std::move(x)) {}
};

namespace detail {
// f's fmap of g's fmap of h, the same for both mixed wrappers.
template <template <class...> class W, class F, class G>
struct NestedFunctor : FunctorDefaults<Functor<TyCon<W, F, G>>, TyCon<W, F, G>> {
  template <class Fn, class A>
  static W<F, G, ResultOf<Fn&, const A&>> fmap(Fn&& h, const W<F, G, A>& x) {
    using GA = App<G, A>;
    return W<F, G, ResultOf<Fn&, const A&>>(Functor<F>::fmap(
        [h = std::decay_t<Fn>(std::forward<Fn>(h))](const GA& g) { return Functor<G>::fmap(h, g); },
        strata::kiln::onlyField(x)));
  }
};
}  // namespace detail

}  // namespace strata::contravariant

namespace strata {

template <class F, class G>
  requires IsContravariant<F> && IsContravariant<G>
struct Functor<TyCon<contravariant::Compose, F, G>>
    : FunctorDefaults<Functor<TyCon<contravariant::Compose, F, G>>, TyCon<contravariant::Compose, F, G>> {
  template <class Fn, class A>
  static contravariant::Compose<F, G, ResultOf<Fn&, const A&>> fmap(Fn&& h, const contravariant::Compose<F, G, A>& x) {
    using B = ResultOf<Fn&, const A&>;
    auto inner = [h = std::decay_t<Fn>(std::forward<Fn>(h))](App<G, B> gb) {
      return Contravariant<G>::contramap([h](A a) { return B(std::invoke(h, a)); }, gb);
    };
    return contravariant::Compose<F, G, B>(Contravariant<F>::contramap(inner, x.getCompose));
  }
};

template <class F, class G>
  requires IsFunctor<F> && IsContravariant<G>
struct Contravariant<TyCon<contravariant::ComposeFC, F, G>> {
  template <class Fn, class A>
  static contravariant::ComposeFC<F, G, kiln::ParamOf_t<Fn>> contramap(Fn&& h,
                                                                        const contravariant::ComposeFC<F, G, A>& x) {
    using B = kiln::ParamOf_t<Fn>;
    using GA = App<G, A>;
    return contravariant::ComposeFC<F, G, B>(Functor<F>::fmap(
        [h = std::decay_t<Fn>(std::forward<Fn>(h))](const GA& g) { return Contravariant<G>::contramap(h, g); },
        x.getComposeFC));
  }
};
template <class F, class G>
  requires IsFunctor<F> && IsFunctor<G>
struct Functor<TyCon<contravariant::ComposeFC, F, G>> : contravariant::detail::NestedFunctor<contravariant::ComposeFC, F, G> {};

template <class F, class G>
  requires IsContravariant<F> && IsFunctor<G>
struct Contravariant<TyCon<contravariant::ComposeCF, F, G>> {
  template <class Fn, class A>
  static contravariant::ComposeCF<F, G, kiln::ParamOf_t<Fn>> contramap(Fn&& h,
                                                                        const contravariant::ComposeCF<F, G, A>& x) {
    using B = kiln::ParamOf_t<Fn>;
    return contravariant::ComposeCF<F, G, B>(Contravariant<F>::contramap(
        [h = std::decay_t<Fn>(std::forward<Fn>(h))](App<G, B> g) { return Functor<G>::fmap(h, g); }, x.getComposeCF));
  }
};
template <class F, class G>
  requires IsFunctor<F> && IsFunctor<G>
struct Functor<TyCon<contravariant::ComposeCF, F, G>> : contravariant::detail::NestedFunctor<contravariant::ComposeCF, F, G> {};

}  // namespace strata

namespace strata::contravariant {

template <class F, class G>
  requires IsApplicative<F> && IsDivisible<G>
struct Divisible<TyCon<ComposeFC, F, G>> {
  using contravariant = Contravariant<TyCon<ComposeFC, F, G>>;
  // x's effects come before y's.
  template <class Fn, class B, class C>
  static ComposeFC<F, G, InputOf<Fn>> divide(Fn&& s, const ComposeFC<F, G, B>& x, const ComposeFC<F, G, C>& y) {
    return ComposeFC<F, G, InputOf<Fn>>(
        detail::liftInner<F, G, detail::DivideOp<G>>(std::decay_t<Fn>(s), x.getComposeFC, y.getComposeFC));
  }
  template <class A>
  static ComposeFC<F, G, A> conquer() {
    return ComposeFC<F, G, A>(Applicative<F>::pure(Divisible<G>::template conquer<A>()));
  }
};
template <class F, class G>
  requires IsApplicative<F> && IsDecidable<G>
struct Decidable<TyCon<ComposeFC, F, G>> {
  using divisible = Divisible<TyCon<ComposeFC, F, G>>;
  template <class A, class Fn>
  static ComposeFC<F, G, A> lose(Fn&& f) {
    return ComposeFC<F, G, A>(Applicative<F>::pure(Decidable<G>::template lose<A>(std::forward<Fn>(f))));
  }
  template <class Fn, class B, class C>
  static ComposeFC<F, G, InputOf<Fn>> choose(Fn&& s, const ComposeFC<F, G, B>& x, const ComposeFC<F, G, C>& y) {
    return ComposeFC<F, G, InputOf<Fn>>(
        detail::liftInner<F, G, detail::ChooseOp<G>>(std::decay_t<Fn>(s), x.getComposeFC, y.getComposeFC));
  }
};

// F splits each G-structure into the structures of first and of second
// parts, h mapped over it once and shared by both sides.
template <class F, class G>
  requires IsDivisible<F> && IsApplicative<G>
struct Divisible<TyCon<ComposeCF, F, G>> {
  using contravariant = Contravariant<TyCon<ComposeCF, F, G>>;
  template <class Fn, class B, class C>
  static ComposeCF<F, G, InputOf<Fn>> divide(Fn&& s, const ComposeCF<F, G, B>& x, const ComposeCF<F, G, C>& y) {
    using A = InputOf<Fn>;
    using BC = std::pair<B, C>;
    // A lazy G maps later, after k's call and maybe k itself are gone: the
    // mapping shares h with k.
    auto k = [h = shareFn(std::forward<Fn>(s))](App<G, A> z) {
      auto t = Functor<G>::fmap([h](const A& a) { return BC(h(a)); }, z);
      return std::pair<App<G, B>, App<G, C>>(Functor<G>::fmap([](const BC& p) { return p.first; }, t),
                                             Functor<G>::fmap([](const BC& p) { return p.second; }, t));
    };
    return ComposeCF<F, G, A>(Divisible<F>::divide(k, x.getComposeCF, y.getComposeCF));
  }
  template <class A>
  static ComposeCF<F, G, A> conquer() {
    return ComposeCF<F, G, A>(Divisible<F>::template conquer<App<G, A>>());
  }
};

}  // namespace strata::contravariant
