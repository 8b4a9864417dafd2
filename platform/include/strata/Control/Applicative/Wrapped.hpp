// Applicatives made of other interfaces. WrappedMonad<M, A> holds an M of A
// (M a monad tag) and is the applicative M's monad gives: pure is its unit,
// ap binds the function first, then the value; a MonadPlus gives its choice.
// WrappedArrow<K, B, C> holds an arrow App2<K, B, C> (K an arrow tag) and is
// an applicative over its output C: both arrows get the same input
// (fanout) and their outputs are combined; an ArrowPlus gives its choice.
//
//   WrappedMonad<TyMaybe, Int> m(Just(Int(2)));
//   fmap(f, m).unwrapMonad;                                // Just (f 2)
//   WrappedArrow<TyFunction, Int, Int> inc(Function<Int(Int)>([](Int x) { return x + 1; }));
//   liftA2(std::plus<>{}, inc, inc).unwrapArrow(3);         // 8
#pragma once

#include "strata/Control/Arrow.hpp"

namespace strata {

template <class M, class A>
struct WrappedMonad {
  App<M, A> unwrapMonad;
  explicit WrappedMonad(App<M, A> m) : unwrapMonad(std::move(m)) {}
  friend bool operator==(const WrappedMonad&, const WrappedMonad&) = default;
};
// The constructor, the monad's tag read from the action's type.
template <class MA>
WrappedMonad<TagOf<MA>, ArgOf<MA>> WrapMonad(MA m) {
  return WrappedMonad<TagOf<MA>, ArgOf<MA>>(std::move(m));
}

// Mapping is bind followed by the unit (liftM), not M's own fmap.
template <class M>
  requires IsMonad<M>
struct Functor<TyCon<WrappedMonad, M>> : FunctorDefaults<Functor<TyCon<WrappedMonad, M>>, TyCon<WrappedMonad, M>> {
  template <class Fn, class A>
  static WrappedMonad<M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const WrappedMonad<M, A>& m) {
    using B = ResultOf<Fn&, const A&>;
    return WrappedMonad<M, B>(Monad<M>::bind(m.unwrapMonad, [f = std::decay_t<Fn>(std::forward<Fn>(f))](const A& a) {
      return Applicative<M>::template pure<B>(std::invoke(f, a));
    }));
  }
};
template <class M>
  requires IsMonad<M>
struct Applicative<TyCon<WrappedMonad, M>>
    : ApplicativeDefaults<Applicative<TyCon<WrappedMonad, M>>, TyCon<WrappedMonad, M>> {
  template <class A>
  static WrappedMonad<M, A> pure(A x) {
    return WrappedMonad<M, A>(Applicative<M>::template pure<A>(std::move(x)));
  }
  template <class Fn, class A, class B>
  static WrappedMonad<M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const WrappedMonad<M, A>& a,
                                                                   const WrappedMonad<M, B>& b) {
    using C = ResultOf<Fn&, const A&, const B&>;
    return WrappedMonad<M, C>(Monad<M>::bind(
        a.unwrapMonad, [f = std::decay_t<Fn>(std::forward<Fn>(f)), mb = b.unwrapMonad](const A& x) {
          return Monad<M>::bind(mb, [f, x](const B& y) { return Applicative<M>::template pure<C>(std::invoke(f, x, y)); });
        }));
  }
  template <class A, class B>
  static WrappedMonad<M, B> seqRight(const WrappedMonad<M, A>& a, const WrappedMonad<M, B>& b) {
    return WrappedMonad<M, B>(Monad<M>::then(a.unwrapMonad, b.unwrapMonad));
  }
  // The monad's own list walk where it has one (one loop, or one made as
  // it is read), which agrees with the walk through bind.
  template <class Fn, class A, class B = ArgOf<ResultOf<Fn&, const A&>>>
    requires requires(const List<A>& xs) {
      Applicative<M>::traverseList([](const A&) -> App<M, B> { throw 0; }, xs);
    }
  static auto traverseList(Fn&& f, const List<A>& xs) {
    return WrappedMonad<M, List<B>>(Applicative<M>::traverseList(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const A& x) { return std::invoke(f, x).unwrapMonad; }, xs));
  }
};
template <class M>
  requires IsMonad<M>
struct Monad<TyCon<WrappedMonad, M>> : platform::detail::DelegateMonad<Monad<TyCon<WrappedMonad, M>>, WrappedMonad, M> {};
template <class M>
  requires IsMonadPlus<M>
struct Alternative<TyCon<WrappedMonad, M>>
    : AlternativeDefaults<Alternative<TyCon<WrappedMonad, M>>, TyCon<WrappedMonad, M>> {
  template <class A>
  static WrappedMonad<M, A> empty() {
    return WrappedMonad<M, A>(MonadPlus<M>::template mzero<A>());
  }
  template <class A>
  static WrappedMonad<M, A> alt(const WrappedMonad<M, A>& a, const WrappedMonad<M, A>& b) {
    return WrappedMonad<M, A>(MonadPlus<M>::mplus(a.unwrapMonad, b.unwrapMonad));
  }
  // M's own, which knows where it stops: the wrapper has M's effects.
  template <class A>
  static WrappedMonad<M, List<A>> some(const WrappedMonad<M, A>& v) {
    return WrappedMonad<M, List<A>>(Alternative<M>::some(v.unwrapMonad));
  }
  template <class A>
  static WrappedMonad<M, List<A>> many(const WrappedMonad<M, A>& v) {
    return WrappedMonad<M, List<A>>(Alternative<M>::many(v.unwrapMonad));
  }
};
template <class M>
  requires IsMonadPlus<M>
struct MonadPlus<TyCon<WrappedMonad, M>>
    : MonadPlusDefaults<MonadPlus<TyCon<WrappedMonad, M>>, TyCon<WrappedMonad, M>> {};

template <class K, class B, class C>
struct WrappedArrow {
  App2<K, B, C> unwrapArrow;
  explicit WrappedArrow(App2<K, B, C> a) : unwrapArrow(std::move(a)) {}
};
// A wrapped Kleisli arrow is a function, built when it is run.
template <class M, class B>
struct Defer<TyCon<WrappedArrow, TyCon2<Kleisli, M>, B>> {
  using deferrable = void;
  static constexpr bool pure = false;
  template <class Fn>
  static auto make(Fn f) {
    using R = std::invoke_result_t<Fn&>;
    using K = decltype(std::declval<const R&>().unwrapArrow);
    // The reference capture ends with the call.
    return R(K([f](B b) { return withStackRoom([&] { return f().unwrapArrow.runKleisli(std::move(b)); }); }));
  }
};
// The constructor, the arrow's tag read from its type.
template <class KBC>
WrappedArrow<Tag2Of<KBC>, typename TyCon2Of<KBC>::arg1, typename TyCon2Of<KBC>::arg2> WrapArrow(KBC a) {
  return WrappedArrow<Tag2Of<KBC>, typename TyCon2Of<KBC>::arg1, typename TyCon2Of<KBC>::arg2>(std::move(a));
}

template <class K, class B>
  requires IsArrow<K>
struct Functor<TyCon<WrappedArrow, K, B>> : FunctorDefaults<Functor<TyCon<WrappedArrow, K, B>>, TyCon<WrappedArrow, K, B>> {
  template <class Fn, class A>
  static WrappedArrow<K, B, ResultOf<Fn&, const A&>> fmap(Fn&& f, const WrappedArrow<K, B, A>& a) {
    return WrappedArrow<K, B, ResultOf<Fn&, const A&>>(
        Category<K>::compose(Arrow<K>::template arr<A>(std::forward<Fn>(f)), a.unwrapArrow));
  }
};
template <class K, class B>
  requires IsArrow<K>
struct Applicative<TyCon<WrappedArrow, K, B>>
    : ApplicativeDefaults<Applicative<TyCon<WrappedArrow, K, B>>, TyCon<WrappedArrow, K, B>> {
  template <class A>
  static WrappedArrow<K, B, A> pure(A x) {
    return WrappedArrow<K, B, A>(Arrow<K>::template arr<B>([x = std::move(x)](const B&) { return x; }));
  }
  template <class Fn, class X, class Y>
  static WrappedArrow<K, B, ResultOf<Fn&, const X&, const Y&>> liftA2(Fn&& f, const WrappedArrow<K, B, X>& u,
                                                                      const WrappedArrow<K, B, Y>& v) {
    auto both = Arrow<K>::template arr<std::pair<X, Y>>(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const std::pair<X, Y>& p) { return std::invoke(f, p.first, p.second); });
    return WrappedArrow<K, B, ResultOf<Fn&, const X&, const Y&>>(
        Category<K>::compose(both, fanout(u.unwrapArrow, v.unwrapArrow)));
  }
};
template <class K, class B>
  requires IsArrowPlus<K>
struct Alternative<TyCon<WrappedArrow, K, B>>
    : AlternativeDefaults<Alternative<TyCon<WrappedArrow, K, B>>, TyCon<WrappedArrow, K, B>> {
  template <class A>
  static WrappedArrow<K, B, A> empty() {
    return WrappedArrow<K, B, A>(ArrowZero<K>::template zeroArrow<B, A>());
  }
  template <class A>
  static WrappedArrow<K, B, A> alt(const WrappedArrow<K, B, A>& a, const WrappedArrow<K, B, A>& b) {
    return WrappedArrow<K, B, A>(ArrowPlus<K>::arrowPlus(a.unwrapArrow, b.unwrapArrow));
  }
};

}  // namespace strata
