// Distributive functors: a structure f of g-values turned inside out into
// one g of f-structures (the dual of a traversal). The outer functor, or
// monad, is read from the argument's type.
//
//   auto f = distribute(List<Function<Int(Int)>>{inc, twice});    // a function to a list
//   List<Int> r = f(5);                                            // [6, 10]
//   Identity<Int> s = cotraverse([](const List<Int>& l) { return sum(l); }, xs);
//
// Interface Distributive<G> (requires Functor<G>), keyed by G's tag:
//   distribute(x)      x: F<G<A>> to G<F<A>>; default collect of the identity
//   collect(h, x)      h: A -> G<B>, x: F<A> to G<F<B>>; default distribute of fmap(h, x)
//   distributeM(x), collectM(h, x)   the same over a monad, mapped with liftM
// Minimal complete definition: distribute or collect; an implementation with
// neither has neither (a call fails to compile rather than loop).
#pragma once

#include <utility>

#include "strata/Data/Tagged.hpp"
#include "strata/Control/Applicative/Backwards.hpp"
#include "strata/Control/Applicative/Wrapped.hpp"
#include "strata/Control/Monad.hpp"
#include "strata/Control/Monad/Trans/Identity.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Data/Complex.hpp"
#include "strata/Data/Functor/Compose.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Functor/Product.hpp"
#include "strata/Data/Functor/Reverse.hpp"
#include "strata/Data/Proxy.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/Kiln/Generics/Forms.hpp"
#include "strata/Kiln/Records.hpp"

namespace strata::distributive {

template <class G>
struct Distributive;  // no primary: no implementation

namespace detail {
// Probes of three arguments: an implementation's own distribute or collect
// hides them, and no implementation takes three, so probing never
// instantiates one.
template <class I>
concept KeepsDistribute = requires {
  { I::distribute(DefaultProbe{}, DefaultProbe{}, DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsCollect = requires {
  { I::collect(DefaultProbe{}, DefaultProbe{}, DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
struct Same {
  template <class X>
  const X& operator()(const X& x) const {
    return x;
  }
};
// The monad's own mapping: bind, then return.
template <class H, class MA>
auto liftM(H&& h, const MA& x) {
  using M = TagOf<MA>;
  using B = ResultOf<H&, const ArgOf<MA>&>;
  return Monad<M>::bind(x, [h = std::decay_t<H>(std::forward<H>(h))](const ArgOf<MA>& a) {
    return Applicative<M>::template pure<B>(B(std::invoke(h, a)));
  });
}
}  // namespace detail

template <class Self, class G>
struct DistributiveDefaults {
  static KeepsDefault distribute(DefaultProbe, DefaultProbe, DefaultProbe);
  static KeepsDefault collect(DefaultProbe, DefaultProbe, DefaultProbe);

  // Each default exists only where the implementation gives the other, so
  // one that gives neither has no distribute or collect at all.
  template <class FGA>
    requires(!detail::KeepsCollect<Self>)
  static auto distribute(const FGA& x) {
    return Self::collect(detail::Same{}, x);
  }
  template <class H, class FA>
    requires(!detail::KeepsDistribute<Self>)
  static auto collect(H&& h, const FA& x) {
    return Self::distribute(Functor<TagOf<FA>>::fmap(std::forward<H>(h), x));
  }
  // The monad seen as a functor whose mapping is liftM.
  template <class MGA>
  static auto distributeM(const MGA& x) {
    using M = TagOf<MGA>;
    using A = ArgOf<ArgOf<MGA>>;
    return Functor<G>::fmap([](const WrappedMonad<M, A>& w) { return w.unwrapMonad; },
                            Self::distribute(WrappedMonad<M, ArgOf<MGA>>(x)));
  }
  template <class H, class MA>
  static auto collectM(H&& h, const MA& x) {
    return Self::distributeM(detail::liftM(std::forward<H>(h), x));
  }
};

template <class G>
concept IsDistributive = IsFunctor<G> && requires(const List<App<G, Int>>& x) {
  { Distributive<G>::distribute(x) } -> std::same_as<App<G, List<Int>>>;
};

// -- free functions ---------------------------------------------------------------

template <class FGA>
auto distribute(const FGA& x) {
  return Distributive<TagOf<ArgOf<FGA>>>::distribute(x);
}
template <class H, class FA>
auto collect(H&& h, const FA& x) {
  using G = TagOf<ResultOf<H&, const ArgOf<FA>&>>;
  return Distributive<G>::collect(std::forward<H>(h), x);
}
template <class MGA>
auto distributeM(const MGA& x) {
  return Distributive<TagOf<ArgOf<MGA>>>::distributeM(x);
}
template <class H, class MA>
auto collectM(H&& h, const MA& x) {
  using G = TagOf<ResultOf<H&, const ArgOf<MA>&>>;
  return Distributive<G>::collectM(std::forward<H>(h), x);
}
// h applied inside: fmap(h, distribute(x)).
template <class H, class FGA>
auto cotraverse(H&& h, const FGA& x) {
  using G = TagOf<ArgOf<FGA>>;
  return Functor<G>::fmap(std::forward<H>(h), Distributive<G>::distribute(x));
}
template <class H, class MGA>
auto comapM(H&& h, const MGA& x) {
  using G = TagOf<ArgOf<MGA>>;
  return Functor<G>::fmap(std::forward<H>(h), Distributive<G>::distributeM(x));
}

// -- implementations -----------------------------------------------------------------
// The functions handed to a container's fmap or collect hold copies of what
// they use: a container may map on demand, after the call has returned
// (lists do). A record built from its components' exists only where theirs
// do, so IsDistributive answers false (not a hard error) for the others.

namespace detail {
// Types holding exactly one value: wrap(fmap(unwrap, x)).
template <template <class...> class W>
inline constexpr bool single = false;
template <> inline constexpr bool single<Identity> = true;
template <> inline constexpr bool single<Dual> = true;
template <> inline constexpr bool single<Sum> = true;
template <> inline constexpr bool single<Product> = true;
template <> inline constexpr bool single<Min> = true;
template <> inline constexpr bool single<Max> = true;
template <> inline constexpr bool single<First> = true;
template <> inline constexpr bool single<Last> = true;
template <> inline constexpr bool single<generics::Par1> = true;

// A wrapper W<F, ·> of one functor F: collect runs F's and wraps.
template <template <class...> class W, class F>
struct DelegateCollect {
  template <class H, class FA>
  static auto collect(H&& h, const FA& x) {
    auto inner = Distributive<F>::collect(
        [h](const ArgOf<FA>& a) { return ::strata::kiln::onlyField(std::invoke(h, a)); }, x);
    return W<F, ArgOf<decltype(inner)>>(std::move(inner));
  }
};
}  // namespace detail

template <template <class...> class W>
  requires detail::single<W>
struct Distributive<TyCon<W>> : DistributiveDefaults<Distributive<TyCon<W>>, TyCon<W>> {
  template <class H, class FA>
  static auto collect(H&& h, const FA& x) {
    auto inner = Functor<TagOf<FA>>::fmap(
        [h](const ArgOf<FA>& a) { return ::strata::kiln::onlyField(std::invoke(h, a)); }, x);
    return W<decltype(inner)>{std::move(inner)};
  }
};

template <class S>
struct Distributive<TyCon<tagged::Tagged, S>> : DistributiveDefaults<Distributive<TyCon<tagged::Tagged, S>>, TyCon<tagged::Tagged, S>> {
  template <class H, class FA>
  static auto collect(H&& h, const FA& x) {
    auto inner = Functor<TagOf<FA>>::fmap([h](const ArgOf<FA>& a) { return std::invoke(h, a).unTagged; }, x);
    return tagged::Tagged<S, decltype(inner)>(std::move(inner));
  }
};

// Proxy and U1 hold nothing: the argument is never examined.
template <>
struct Distributive<TyProxy> : DistributiveDefaults<Distributive<TyProxy>, TyProxy> {
  template <class FGA>
  static Proxy<App<TagOf<FGA>, ArgOf<ArgOf<FGA>>>> distribute(const FGA&) {
    return {};
  }
  template <class H, class FA>
  static Proxy<App<TagOf<FA>, ArgOf<ResultOf<H&, const ArgOf<FA>&>>>> collect(H&&, const FA&) {
    return {};
  }
  template <class MGA>
  static auto distributeM(const MGA& x) {
    return distribute(x);
  }
  template <class H, class MA>
  static auto collectM(H&& h, const MA& x) {
    return collect(std::forward<H>(h), x);
  }
};
template <>
struct Distributive<generics::TyU1> : DistributiveDefaults<Distributive<generics::TyU1>, generics::TyU1> {
  template <class FGA>
  static generics::U1 distribute(const FGA&) {
    return {};
  }
  template <class H, class FA>
  static generics::U1 collect(H&&, const FA&) {
    return {};
  }
  template <class MGA>
  static generics::U1 distributeM(const MGA&) {
    return {};
  }
  template <class H, class MA>
  static generics::U1 collectM(H&&, const MA&) {
    return {};
  }
};

// Functions from E: at an e, every element applied to e.
template <class E>
struct Distributive<TyConFn<E>> : DistributiveDefaults<Distributive<TyConFn<E>>, TyConFn<E>> {
  template <class FGA>
  static auto distribute(const FGA& x) {
    using F = TagOf<FGA>;
    using A = ResultOf<const ArgOf<FGA>&, const E&>;
    return Function<App<F, A>(E)>(
        [x](const E& e) { return Functor<F>::fmap([e](const ArgOf<FGA>& g) { return g(e); }, x); });
  }
  template <class H, class FA>
  static auto collect(H&& h, const FA& x) {
    using F = TagOf<FA>;
    using B = ResultOf<const ResultOf<H&, const ArgOf<FA>&>&, const E&>;
    return Function<App<F, B>(E)>([h = std::decay_t<H>(std::forward<H>(h)), x](const E& e) {
      return Functor<F>::fmap([h, e](const ArgOf<FA>& a) { return std::invoke(h, a)(e); }, x);
    });
  }
};

// ReaderT<E, G>: given an environment, G's collect of running each reader.
template <class E, class G>
  requires IsDistributive<G>
struct Distributive<TyCon<ReaderT, E, G>>
    : DistributiveDefaults<Distributive<TyCon<ReaderT, E, G>>, TyCon<ReaderT, E, G>> {
  template <class FGA>
  static auto distribute(const FGA& x) {
    using F = TagOf<FGA>;
    using A = ArgOf<ArgOf<FGA>>;
    return ReaderT<E, G, App<F, A>>{[x](E e) {
      return Distributive<G>::collect([e](const ArgOf<FGA>& r) { return r.runReaderT(e); }, x);
    }};
  }
  template <class H, class FA>
  static auto collect(H&& h, const FA& x) {
    using F = TagOf<FA>;
    using B = ArgOf<ResultOf<H&, const ArgOf<FA>&>>;
    return ReaderT<E, G, App<F, B>>{[h = std::decay_t<H>(std::forward<H>(h)), x](E e) {
      return Distributive<G>::collect([h, e](const ArgOf<FA>& a) { return std::invoke(h, a).runReaderT(e); }, x);
    }};
  }
};

// Wrappers of one functor: the inner collect, wrapped.
template <class G>
  requires IsDistributive<G>
struct Distributive<TyCon<IdentityT, G>> : DistributiveDefaults<Distributive<TyCon<IdentityT, G>>, TyCon<IdentityT, G>> {
  template <class H, class FA>
  static auto collect(H&& h, const FA& x) {
    auto inner = Distributive<G>::collect([h](const ArgOf<FA>& a) { return std::invoke(h, a).runIdentityT; }, x);
    return IdentityT<G, ArgOf<decltype(inner)>>{std::move(inner)};
  }
};
template <class F>
  requires IsDistributive<F>
struct Distributive<TyCon<Backwards, F>> : DistributiveDefaults<Distributive<TyCon<Backwards, F>>, TyCon<Backwards, F>>,
                                           detail::DelegateCollect<Backwards, F> {
  using detail::DelegateCollect<Backwards, F>::collect;
};
template <class F>
  requires IsDistributive<F>
struct Distributive<TyCon<Reverse, F>> : DistributiveDefaults<Distributive<TyCon<Reverse, F>>, TyCon<Reverse, F>>,
                                         detail::DelegateCollect<Reverse, F> {
  using detail::DelegateCollect<Reverse, F>::collect;
};
template <class M>
  requires IsDistributive<M> && IsMonad<M>
struct Distributive<TyCon<WrappedMonad, M>>
    : DistributiveDefaults<Distributive<TyCon<WrappedMonad, M>>, TyCon<WrappedMonad, M>>,
      detail::DelegateCollect<WrappedMonad, M> {
  using detail::DelegateCollect<WrappedMonad, M>::collect;
};
template <class G>
  requires IsDistributive<G>
struct Distributive<generics::TyRec1<G>> : DistributiveDefaults<Distributive<generics::TyRec1<G>>, generics::TyRec1<G>> {
  template <class H, class FA>
  static auto collect(H&& h, const FA& x) {
    auto inner = Distributive<G>::collect([h](const ArgOf<FA>& a) { return std::invoke(h, a).unRec1; }, x);
    return generics::Rec1<decltype(inner)>{std::move(inner)};
  }
};
template <class Kind, class Meta, class I>
  requires IsDistributive<I>
struct Distributive<generics::TyM1<Kind, Meta, I>>
    : DistributiveDefaults<Distributive<generics::TyM1<Kind, Meta, I>>, generics::TyM1<Kind, Meta, I>> {
  template <class H, class FA>
  static auto collect(H&& h, const FA& x) {
    auto inner = Distributive<I>::collect([h](const ArgOf<FA>& a) { return std::invoke(h, a).unM1; }, x);
    return generics::M1<Kind, Meta, decltype(inner)>{std::move(inner)};
  }
};

// Compositions: the outer collect, then the inner distribute in each place.
template <class F, class G>
  requires IsDistributive<F> && IsDistributive<G>
struct Distributive<TyCon<Compose, F, G>> : DistributiveDefaults<Distributive<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  template <class H, class FA>
  static auto collect(H&& h, const FA& x) {
    auto outer = Distributive<F>::collect([h](const ArgOf<FA>& a) { return std::invoke(h, a).getCompose; }, x);
    auto both = Functor<F>::fmap([](const auto& y) { return Distributive<G>::distribute(y); }, outer);
    using B = ArgOf<ArgOf<ArgOf<decltype(both)>>>;
    return Compose<F, G, App<TagOf<FA>, B>>(std::move(both));
  }
};
template <class F, class I>
  requires IsDistributive<F> && IsDistributive<I>
struct Distributive<generics::TyComp1<F, I>>
    : DistributiveDefaults<Distributive<generics::TyComp1<F, I>>, generics::TyComp1<F, I>> {
  template <class H, class FA>
  static auto collect(H&& h, const FA& x) {
    auto outer = Distributive<F>::collect([h](const ArgOf<FA>& a) { return std::invoke(h, a).unComp1; }, x);
    auto both = Functor<F>::fmap([](const auto& y) { return Distributive<I>::distribute(y); }, outer);
    return generics::Comp1<decltype(both)>{std::move(both)};
  }
};

// Products: x mapped with h once, each side collected from it with its
// part's selection (x is mapped once per side).
template <class F, class G>
  requires IsDistributive<F> && IsDistributive<G>
struct Distributive<TyCon<functor::Product, F, G>>
    : DistributiveDefaults<Distributive<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  template <class FGA>
  static auto distribute(const FGA& x) {
    using A = ArgOf<ArgOf<FGA>>;
    using FA = App<TagOf<FGA>, A>;
    return functor::Product<F, G, FA>(
        Distributive<F>::collect([](const ArgOf<FGA>& p) { return p.fst; }, x),
        Distributive<G>::collect([](const ArgOf<FGA>& p) { return p.snd; }, x));
  }
};
template <class L, class R>
  requires IsDistributive<L> && IsDistributive<R>
struct Distributive<generics::TyProduct<L, R>>
    : DistributiveDefaults<Distributive<generics::TyProduct<L, R>>, generics::TyProduct<L, R>> {
  template <class FGA>
  static auto distribute(const FGA& x) {
    auto first = Distributive<L>::collect([](const ArgOf<FGA>& p) { return p.first; }, x);
    auto second = Distributive<R>::collect([](const ArgOf<FGA>& p) { return p.second; }, x);
    return generics::Product<decltype(first), decltype(second)>{std::move(first), std::move(second)};
  }
};

// The real parts' mapping first, then the imaginary parts'.
template <>
struct Distributive<TyCon<Complex>> : DistributiveDefaults<Distributive<TyCon<Complex>>, TyCon<Complex>> {
  template <class FGA>
  static auto distribute(const FGA& x) {
    using F = TagOf<FGA>;
    auto re = Functor<F>::fmap([](const ArgOf<FGA>& c) { return c.realPart; }, x);
    auto im = Functor<F>::fmap([](const ArgOf<FGA>& c) { return c.imagPart; }, x);
    return Complex<decltype(re)>(std::move(re), std::move(im));
  }
};

// A list of Int functions and of complex numbers, compiled once in
// libstrata-distributive.
extern template auto Distributive<TyConFn<Int>>::distribute(const List<Function<Int(Int)>>&);
extern template auto Distributive<TyCon<Complex>>::distribute(const List<Complex<Double>>&);

// The representation forms distribute as the types they stand for.
template <class G>
  requires generics::isForm<G>
struct GDistributive : Distributive<G> {};

}  // namespace strata::distributive
