// The identity functor: Identity<A> wraps one A and adds no effect. It is
// the applicative in which traverse is fmap.
//
//   Identity<Int> i = fmap([](Int x) { return x * 2; }, Identity(Int(4)));   // Identity 8
//   Int v = i.runIdentity;
#pragma once

#include "strata/Control/Monad.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/StackRoom.hpp"

namespace strata {

// Applies functions directly to one stored value, so each interface comes down to a single use of
// runIdentity. fmap and liftA2 wrap the result again, foldMap and bind hand back what the function
// returned, and traverse does its wrapping inside G through G's fmap.
template <class A>
struct Identity {
  A runIdentity;
  constexpr explicit Identity(A x) : runIdentity(std::move(x)) {}
  friend bool operator==(const Identity&, const Identity&) = default;
  friend auto operator<=>(const Identity&, const Identity&) = default;
};
// Identity(Int(4)) deduces Identity<Int>. An Identity passed as the argument is copied, not
// nested, so nesting needs the type spelled out.
template <class A>
Identity(A) -> Identity<A>;

using TyIdentity = TyCon<Identity>;

template <>
struct Functor<TyIdentity> : FunctorDefaults<Functor<TyIdentity>, TyIdentity> {
  template <class Fn, class A>
  static Identity<ResultOf<Fn&, const A&>> fmap(Fn&& f, const Identity<A>& x) {
    return Identity<ResultOf<Fn&, const A&>>(std::invoke(f, x.runIdentity));
  }
};
template <>
struct Applicative<TyIdentity> : ApplicativeDefaults<Applicative<TyIdentity>, TyIdentity> {
  template <class A>
  static Identity<A> pure(A x) {
    return Identity<A>(std::move(x));
  }
  template <class Fn, class A, class B>
  static Identity<ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const Identity<A>& a, const Identity<B>& b) {
    return Identity<ResultOf<Fn&, const A&, const B&>>(std::invoke(f, a.runIdentity, b.runIdentity));
  }
};
template <>
struct Monad<TyIdentity> : MonadDefaults<Monad<TyIdentity>, TyIdentity> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const Identity<A>& m, Fn&& f) {
    // f already returns a monadic value, so its result is not wrapped again.
    return platform::detail::continueWith(f, m.runIdentity);
  }
};
template <>
struct Foldable<TyIdentity> : FoldableDefaults<Foldable<TyIdentity>, TyIdentity> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const Identity<A>& x) {
    // One element needs neither mempty nor mappend, so the result is f's value itself.
    return std::invoke(f, x.runIdentity);
  }
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const Identity<A>& x) {
    // The step takes its rest as a Lazy<B>, so the finished z is wrapped first.
    return std::invoke(f, x.runIdentity, Lazy<B>::ready(std::move(z)));
  }
  template <class A>
  static Int length(const Identity<A>&) {
    return 1;
  }
};
template <>
struct Traversable<TyIdentity> : TraversableDefaults<Traversable<TyIdentity>, TyIdentity> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const Identity<A>& x) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    // There is one effect and nothing to combine, so G's Functor is enough: if f gives Just 8, the
    // result is Just (Identity 8).
    return Functor<G>::fmap([](const B& b) { return Identity<B>(b); }, std::invoke(f, x.runIdentity));
  }
};

}  // namespace strata
