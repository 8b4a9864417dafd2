// Proxy<A>: no value at all, only the type A. A functor, applicative, monad
// and traversable with nothing inside.
//
//   Proxy<Int> p;
//   Proxy<Bool> q = fmap([](Int) { return true; }, p);
#pragma once

#include "strata/Control/Monad.hpp"
#include "strata/Data/Traversable.hpp"

namespace strata {

// Carries a type through the functor interfaces with no run-time state. The records below use a
// callable only in unevaluated types, to work out the result type, and never call it, so its side
// effects and exceptions do not happen. Any two proxies of one type compare equal.
template <class A>
struct Proxy {
  friend constexpr bool operator==(Proxy, Proxy) { return true; }
  friend constexpr std::strong_ordering operator<=>(Proxy, Proxy) { return std::strong_ordering::equal; }
};

using TyProxy = TyCon<Proxy>;

template <>
struct Functor<TyProxy> : FunctorDefaults<Functor<TyProxy>, TyProxy> {
  template <class Fn, class A>
  static Proxy<ResultOf<Fn&, const A&>> fmap(Fn&&, Proxy<A>) {
    return {};
  }
};
template <>
struct Applicative<TyProxy> : ApplicativeDefaults<Applicative<TyProxy>, TyProxy> {
  template <class A>
  static Proxy<A> pure(A) {
    return {};
  }
  template <class Fn, class A, class B>
  static Proxy<ResultOf<Fn&, const A&, const B&>> liftA2(Fn&&, Proxy<A>, Proxy<B>) {
    return {};
  }
};
template <>
struct Monad<TyProxy> : MonadDefaults<Monad<TyProxy>, TyProxy> {
  // The continuation is not run, as there is no A to give it; its result type alone picks the
  // proxy returned.
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(Proxy<A>, Fn&&) {
    return {};
  }
};
template <>
struct Foldable<TyProxy> : FoldableDefaults<Foldable<TyProxy>, TyProxy> {
  // Behaves as a fold over an empty list: a start value of 5 comes back as 5.
  template <class Fn, class B, class A>
  static B foldr(Fn&&, B z, Proxy<A>) {
    return z;
  }
};
template <>
struct Traversable<TyProxy> : TraversableDefaults<Traversable<TyProxy>, TyProxy> {
  // G appears in no parameter, so callers must name it. The result is pure in G, so no effect of
  // the callable shows.
  template <class G, class Fn, class A>
  static auto traverse(Fn&&, Proxy<A>) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return Applicative<G>::template pure<Proxy<B>>(Proxy<B>{});
  }
};

}  // namespace strata
