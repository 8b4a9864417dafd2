// Functors: structures whose elements can be mapped. Functor<F> is keyed by
// a constructor tag (TyCon.hpp); fmap(f, x) finds the tag from x's type.
//
//   Maybe<Int> m = fmap([](Int x) { return x + 1; }, Just(Int(2)));   // Just 3
//   auto p = fmap(f, std::pair(1, 2));             // maps the second component
//   auto q = fmapAt<TyCon<Either, String>>(f, e);  // the tag named explicitly
//
// Interface Functor<F>:
//   fmap(f, x)        `<$>`, required
//   mapConst(b, x)    `<$`: every element replaced by b; default fmap of the
//                     constant function
// Minimal complete definition: fmap.
// Laws: fmap(id, x) == x; fmap(f . g, x) == fmap(f, fmap(g, x));
//       mapConst(b, x) == fmap(const b, x).
// Free functions: fmap, fmapAt<F>, mapConst, mapConstR (`$>`, the structure
// first), void_ (elements replaced by unit).
//
// Two families are implemented once here and in the other interface headers
// (Applicative, Monad, Foldable, Traversable): the one-value wrappers (Sum,
// Product, Min, Max, First, Last, Dual, Down and the one-element tuple Solo,
// tag TyCon<W>), and the wrappers of one functor F that add no behaviour of
// their own to an interface (DelegateFunctor<Self, W, F>: Alt, Ap, ...).
// The optional monoids monoid::First and monoid::Last map and combine as the
// Maybe they hold (here and in Applicative).
#pragma once

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Data/Either.hpp"
#include "strata/Function.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Data/List/NonEmpty.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/TyCon.hpp"

namespace strata {

template <class F>
struct Functor;  // no primary: no implementation

namespace platform::detail {
// Element and function types with which the interface concepts probe an
// implementation's member templates.
struct ProbeFn {
  Bool operator()(const Int&) const { return true; }
};
}  // namespace platform::detail

template <class F>
concept IsFunctor = requires(const App<F, Int>& x, platform::detail::ProbeFn f) {
  { Functor<F>::fmap(f, x) } -> std::same_as<App<F, Bool>>;
};

template <class Self, class F>
struct FunctorDefaults {
  template <class B, class FA>
  static App<F, B> mapConst(const B& b, const FA& x) {
    return Self::fmap([b](const auto&) { return b; }, x);
  }
};

template <class Fn, class FA>
  requires IsFunctor<TagOf<FA>>
auto fmap(Fn&& f, const FA& x) {
  return Functor<TagOf<FA>>::fmap(std::forward<Fn>(f), x);
}
template <class F, class Fn, class FA>
  requires IsFunctor<F>
auto fmapAt(Fn&& f, const FA& x) {
  return Functor<F>::fmap(std::forward<Fn>(f), x);
}
template <class B, class FA>
  requires IsFunctor<TagOf<FA>>
auto mapConst(const B& b, const FA& x) {
  return Functor<TagOf<FA>>::mapConst(b, x);
}
template <class FA, class B>
  requires IsFunctor<TagOf<FA>>
auto mapConstR(const FA& x, const B& b) {
  return Functor<TagOf<FA>>::mapConst(b, x);
}
template <class FA>
  requires IsFunctor<TagOf<FA>>
auto void_(const FA& x) {
  return Functor<TagOf<FA>>::mapConst(unit, x);
}

// --- Implementations ------------------------------------------------------------

template <>
struct Functor<TyMaybe> : FunctorDefaults<Functor<TyMaybe>, TyMaybe> {
  template <class Fn, class A>
  static Maybe<ResultOf<Fn&, const A&>> fmap(Fn&& f, const Maybe<A>& x) {
    if (!x) return Nothing;
    return Maybe<ResultOf<Fn&, const A&>>(std::invoke(f, *x));
  }
};

// Maps the elements as their cells are produced.
template <>
struct Functor<TyCon<List>> : FunctorDefaults<Functor<TyCon<List>>, TyCon<List>> {
  template <class Fn, class A>
  static List<ResultOf<Fn&, const A&>> fmap(Fn&& f, const List<A>& xs) {
    return list::map(std::forward<Fn>(f), xs);
  }
};

template <>
struct Functor<TyCon<NonEmpty>> : FunctorDefaults<Functor<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  template <class Fn, class A>
  static NonEmpty<ResultOf<Fn&, const A&>> fmap(Fn&& f, const NonEmpty<A>& xs) {
    using B = ResultOf<Fn&, const A&>;
    B h = std::invoke(f, xs.head());
    return NonEmpty<B>(std::move(h), list::map(std::forward<Fn>(f), xs.tail()));
  }
};

template <class E>
struct Functor<TyCon<Either, E>> : FunctorDefaults<Functor<TyCon<Either, E>>, TyCon<Either, E>> {
  template <class Fn, class A>
  static Either<E, ResultOf<Fn&, const A&>> fmap(Fn&& f, const Either<E, A>& x) {
    if (x.isLeft()) return Left(x.left());
    return Right(std::invoke(f, x.right()));
  }
};

// The second component; the first is carried along.
template <class X>
struct Functor<TyCon<std::pair, X>> : FunctorDefaults<Functor<TyCon<std::pair, X>>, TyCon<std::pair, X>> {
  template <class Fn, class A>
  static std::pair<X, ResultOf<Fn&, const A&>> fmap(Fn&& f, const std::pair<X, A>& p) {
    return {p.first, std::invoke(f, p.second)};
  }
};

// Functions from R: composition.
template <class R>
struct Functor<TyConFn<R>> : FunctorDefaults<Functor<TyConFn<R>>, TyConFn<R>> {
  template <class Fn, class A>
  static Function<ResultOf<Fn&, const A&>(R)> fmap(Fn&& f, const Function<A(R)>& g) {
    return [f = std::decay_t<Fn>(std::forward<Fn>(f)), g](R r) { return std::invoke(f, g(std::move(r))); };
  }
};

// --- One-value wrappers and wrappers of a functor ------------------------------

template <class F, class A>
struct Alt;  // Data/Monoid.hpp
template <class F, class A>
struct Ap;   // Data/Monoid.hpp

namespace platform::detail {
// W<A> holds exactly one A and nothing else; its interfaces are those of the
// identity functor.
template <template <class...> class W>
inline constexpr bool oneValue = false;
template <> inline constexpr bool oneValue<Sum> = true;
template <> inline constexpr bool oneValue<Product> = true;
template <> inline constexpr bool oneValue<Min> = true;
template <> inline constexpr bool oneValue<Max> = true;
template <> inline constexpr bool oneValue<First> = true;
template <> inline constexpr bool oneValue<Last> = true;
template <> inline constexpr bool oneValue<Dual> = true;
template <> inline constexpr bool oneValue<Down> = true;
template <> inline constexpr bool oneValue<std::tuple> = true;  // Solo: only TyCon<std::tuple> names it

template <template <class...> class W>
concept OneValue = oneValue<W>;

// The one member of a one-member value (a one-value wrapper, or a wrapper
// of a functor: Alt<F, A> holds its App<F, A>).
template <class W>
const auto& onlyField(const W& w) {
  const auto& [x] = w;
  return x;
}
}  // namespace platform::detail

template <template <class...> class W>
  requires platform::detail::OneValue<W>
struct Functor<TyCon<W>> : FunctorDefaults<Functor<TyCon<W>>, TyCon<W>> {
  template <class Fn, class A>
  static W<ResultOf<Fn&, const A&>> fmap(Fn&& f, const W<A>& x) {
    return W<ResultOf<Fn&, const A&>>(std::invoke(f, platform::detail::onlyField(x)));
  }
};

// Arg<E, ·>: the value, the key carried along.
template <class E>
struct Functor<TyCon<Arg, E>> : FunctorDefaults<Functor<TyCon<Arg, E>>, TyCon<Arg, E>> {
  template <class Fn, class A>
  static Arg<E, ResultOf<Fn&, const A&>> fmap(Fn&& f, const Arg<E, A>& x) {
    return {x.arg, std::invoke(f, x.val)};
  }
};

namespace platform::detail {
// A wrapper W<F, A> of one App<F, A> mapped as F maps.
template <class Self, template <class...> class W, class F>
struct DelegateFunctor : FunctorDefaults<Self, TyCon<W, F>> {
  template <class Fn, class A>
  static W<F, ResultOf<Fn&, const A&>> fmap(Fn&& f, const W<F, A>& x) {
    return W<F, ResultOf<Fn&, const A&>>(Functor<F>::fmap(std::forward<Fn>(f), onlyField(x)));
  }
};
}  // namespace platform::detail

template <class F>
struct Functor<TyCon<Alt, F>> : platform::detail::DelegateFunctor<Functor<TyCon<Alt, F>>, Alt, F> {};
template <class F>
struct Functor<TyCon<Ap, F>> : platform::detail::DelegateFunctor<Functor<TyCon<Ap, F>>, Ap, F> {};

namespace platform::detail {
// W<A> holds one Maybe<A> (monoid::First, monoid::Last): mapped as Maybe maps.
template <class Self, template <class> class W>
struct MaybeWrapperFunctor : FunctorDefaults<Self, TyCon<W>> {
  template <class Fn, class A>
  static W<ResultOf<Fn&, const A&>> fmap(Fn&& f, const W<A>& x) {
    return W<ResultOf<Fn&, const A&>>(Functor<TyMaybe>::fmap(std::forward<Fn>(f), onlyField(x)));
  }
};
}  // namespace platform::detail

template <>
struct Functor<TyCon<monoid::First>> : platform::detail::MaybeWrapperFunctor<Functor<TyCon<monoid::First>>, monoid::First> {};
template <>
struct Functor<TyCon<monoid::Last>> : platform::detail::MaybeWrapperFunctor<Functor<TyCon<monoid::Last>>, monoid::Last> {};

}  // namespace strata
