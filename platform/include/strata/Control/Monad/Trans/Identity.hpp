// The identity transformer: IdentityT<M, A> wraps an M action and adds no
// effect; every interface is the inner monad's.
//
//   IdentityT<TyMaybe, Int> m{Just(Int(1))};
//   Maybe<Int> r = runIdentityT(strata::bind(m, [](Int x) { return IdentityT<TyMaybe, Int>{Just(x + 1)}; }));
#pragma once

#include "strata/Control/Monad/Trans/Class.hpp"
#include "strata/Control/Monad/Trans/Composed.hpp"
#include "strata/System/IO.hpp"

namespace strata {

// Holds one inner action and nothing else. Having M and A as parameters of the wrapper lets the
// functions below deduce both from an argument, where App<M, A> alone need not reveal them.
template <class M, class A>
struct IdentityT {
  using value_type = A;
  // The only member: the many `return {action};` statements below fill it by aggregate
  // initialisation, so a member placed before it or a constructor would change what they mean.
  App<M, A> runIdentityT;
};

template <class M, class A>
App<M, A> runIdentityT(const IdentityT<M, A>& m) {
  return m.runIdentityT;
}
// The inner action changed by f.
template <class Fn, class M, class A>
auto mapIdentityT(Fn&& f, const IdentityT<M, A>& m) {
  using NB = ResultOf<Fn&, const App<M, A>&>;
  // f runs here, not when the action runs. TagOf and ArgOf split its result type, so f may change
  // the monad as well as the value type.
  return IdentityT<TagOf<NB>, ArgOf<NB>>{std::invoke(f, m.runIdentityT)};
}

template <>
struct MonadTrans<TyTrans<IdentityT>> {
  template <class MA>
  static IdentityT<TagOf<MA>, ArgOf<MA>> lift(const MA& m) {
    // Wrapping is enough, with no fmap as in ListT or MaybeT, because the value type stays A.
    return {m};
  }
};

template <class M>
  requires IsFunctor<M>
struct Functor<TyCon<IdentityT, M>> : FunctorDefaults<Functor<TyCon<IdentityT, M>>, TyCon<IdentityT, M>> {
  template <class Fn, class A>
  static IdentityT<M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const IdentityT<M, A>& m) {
    return {Functor<M>::fmap(std::forward<Fn>(f), m.runIdentityT)};
  }
};
template <class M>
  requires IsApplicative<M>
struct Applicative<TyCon<IdentityT, M>>
    : ApplicativeDefaults<Applicative<TyCon<IdentityT, M>>, TyCon<IdentityT, M>> {
  template <class A>
  static IdentityT<M, A> pure(A x) {
    return {Applicative<M>::template pure<A>(std::move(x))};
  }
  // Goes to M's own liftA2 rather than through bind, so M need only be an applicative and its way
  // of combining two actions is kept.
  template <class Fn, class A, class B>
  static IdentityT<M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const IdentityT<M, A>& a,
                                                                 const IdentityT<M, B>& b) {
    return {Applicative<M>::liftA2(std::forward<Fn>(f), a.runIdentityT, b.runIdentityT)};
  }
};
template <class M>
  requires IsMonad<M>
struct Monad<TyCon<IdentityT, M>> : MonadDefaults<Monad<TyCon<IdentityT, M>>, TyCon<IdentityT, M>> {
  // The carrier f() makes, made when the inner action runs.
  template <class Fn>
  static std::invoke_result_t<Fn&> defer(Fn&& f) {
    // f is copied into the closure because it may be called after defer has returned. The closure
    // strips the wrapper, as deferRun<M> works on M's actions.
    return {::strata::platform::detail::deferRun<M>([f = std::decay_t<Fn>(std::forward<Fn>(f))] { return std::invoke(f).runIdentityT; })};
  }
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const IdentityT<M, A>& m, Fn&& f) {
    using R = ResultOf<Fn&, const A&>;
    // M's bind expects a continuation returning an M action, so the lambda unwraps what f returns
    // and R{...} wraps the whole again. With m = Just(1) and f giving IdentityT{Just(x + 1)}, the
    // lambda returns Just(2) and the result is IdentityT{Just(2)}. The stored copy of f is called
    // as const, so f must allow that.
    return R{Monad<M>::bind(m.runIdentityT,
                            [f = std::decay_t<Fn>(std::forward<Fn>(f))](const A& a) { return std::invoke(f, a).runIdentityT; })};
  }
};
template <class M>
  requires IsMonadFail<M>
struct MonadFail<TyCon<IdentityT, M>> {
  template <class A>
  static IdentityT<M, A> fail_(const String& s) {
    // The message reaches M's own failure; MaybeT and ListT instead drop it and give their empty
    // result.
    return {MonadFail<M>::template fail_<A>(s)};
  }
};
template <class M>
  requires IsDeferrable<M>
struct Defer<TyCon<IdentityT, M>> : platform::detail::DeferInner<M> {};
// Choice and emptiness are M's, so M need not be a monad: over TyMaybe, alt of Nothing and Just(2)
// holds Just(2).
template <class M>
  requires IsAlternative<M>
struct Alternative<TyCon<IdentityT, M>>
    : AlternativeDefaults<Alternative<TyCon<IdentityT, M>>, TyCon<IdentityT, M>> {
  template <class A>
  static IdentityT<M, A> empty() {
    return {Alternative<M>::template empty<A>()};
  }
  template <class A>
  static IdentityT<M, A> alt(const IdentityT<M, A>& a, const IdentityT<M, A>& b) {
    return {Alternative<M>::alt(a.runIdentityT, b.runIdentityT)};
  }
  template <class A>
  static IdentityT<M, List<A>> some(const IdentityT<M, A>& v) {
    // Repetition is left to M, so whether and when it stops is decided by M's some and many; no
    // IsDeferrable branch is needed here.
    return {Alternative<M>::some(v.runIdentityT)};
  }
  template <class A>
  static IdentityT<M, List<A>> many(const IdentityT<M, A>& v) {
    return {Alternative<M>::many(v.runIdentityT)};
  }
};
template <class M>
  requires IsMonadPlus<M>
struct MonadPlus<TyCon<IdentityT, M>> : MonadPlusDefaults<MonadPlus<TyCon<IdentityT, M>>, TyCon<IdentityT, M>> {};
template <class M>
  requires IsMonadIO<M>
struct MonadIO<TyCon<IdentityT, M>> {
  template <class A>
  static IdentityT<M, A> liftIO(const IO<A>& m) {
    return {MonadIO<M>::liftIO(m)};
  }
};

// The inner catch (catchInner(action, handler)) of m's inner action.
template <class Catch, class M, class A, class Fn>
IdentityT<M, A> liftCatch(Catch catchInner, const IdentityT<M, A>& m, Fn h) {
  // catchInner knows only inner actions, so the handler is wrapped to return one. The generic
  // parameter accepts whatever error type catchInner passes.
  return {std::invoke(catchInner, m.runIdentityT, [h](const auto& e) { return std::invoke(h, e).runIdentityT; })};
}
// Turns a callCC for N into one for IdentityT over N. It exposes `monad` just as it reads
// CC::monad, so the result can serve as the CC of a further layer.
template <class CC>
struct LiftedCallCC<TyTrans<IdentityT>, CC> {
  using N = typename CC::monad;
  using monad = TyCon<IdentityT, N>;
  CC cc;
  template <class A, class Fn>
  IdentityT<N, A> call(Fn f) const {
    return {cc.template call<A>([f](const auto& j) {
      // j escapes in N; k does the same but returns a wrapped action, which is what f's steps are
      // made of. B is the type expected where the escape is used, independent of the value type A.
      // The value goes to j unchanged, whereas MaybeT must first make it a Maybe.
      auto k = platform::detail::liftEscape(j, []<class B>(const auto& j2, const A& a) { return IdentityT<N, B>{j2.template to<B>(a)}; });
      return std::invoke(f, k).runIdentityT;
    })};
  }
};

// Every container and consumer interface is the inner one's.
template <class M>
  requires IsFoldable<M>
struct Foldable<TyCon<IdentityT, M>> : FoldableDefaults<Foldable<TyCon<IdentityT, M>>, TyCon<IdentityT, M>> {
  template <class Fn, class A>
  static auto foldMap(Fn&& f, const IdentityT<M, A>& x) {
    return Foldable<M>::foldMap(std::forward<Fn>(f), x.runIdentityT);
  }
};
template <class M>
  requires IsTraversable<M>
struct Traversable<TyCon<IdentityT, M>> : TraversableDefaults<Traversable<TyCon<IdentityT, M>>, TyCon<IdentityT, M>> {
  template <class H, class Fn, class A>
  static auto traverse(Fn&& f, const IdentityT<M, A>& x) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    // The inner traverse gives an M structure inside H, so the wrapper has to be put back under H
    // with fmap. If f turns 1 into the list 1, 10, then IdentityT{Just(1)} becomes a list of
    // IdentityT{Just(1)} and IdentityT{Just(10)}.
    return Functor<H>::fmap([](const App<M, B>& y) { return IdentityT<M, B>{y}; },
                            Traversable<M>::template traverse<H>(std::forward<Fn>(f), x.runIdentityT));
  }
};
template <class M>
  requires IsEq1<M>
struct Eq1<TyCon<IdentityT, M>> {
  template <class Eq, class A, class B>
  static Bool liftEq(const Eq& eq, const IdentityT<M, A>& a, const IdentityT<M, B>& b) {
    return Eq1<M>::liftEq(eq, a.runIdentityT, b.runIdentityT);
  }
};
template <class M>
  requires IsOrd1<M>
struct Ord1<TyCon<IdentityT, M>> {
  template <class Cmp, class A, class B>
  static Ordering liftCompare(const Cmp& cmp, const IdentityT<M, A>& a, const IdentityT<M, B>& b) {
    return Ord1<M>::liftCompare(cmp, a.runIdentityT, b.runIdentityT);
  }
};
template <class M>
  requires IsShow1<M>
struct Show1<TyCon<IdentityT, M>> : Show1Defaults<Show1<TyCon<IdentityT, M>>, TyCon<IdentityT, M>> {
  template <class Sp, class Sl, class A>
  static void liftShowsPrec(const Sp& sp, const Sl& sl, Int d, const IdentityT<M, A>& x, String& out) {
    // Constructor application binds at 10, so parentheses are needed from d = 11 up. The inner
    // value is shown at 11 for the same reason: Just 1 prints as IdentityT (Just 1).
    platform::detail::showParenIn(d > 10, out, [&] {
      out += "IdentityT ";
      Show1<M>::liftShowsPrec(sp, sl, 11, x.runIdentityT, out);
    });
  }
};
template <class M>
  requires IsContravariant<M>
struct Contravariant<TyCon<IdentityT, M>> {
  // f runs opposite to fmap's: it takes the new element type, read from its parameter, and returns
  // an A for the existing x.
  template <class Fn, class A>
  static IdentityT<M, platform::detail::ParamOf_t<Fn>> contramap(Fn&& f, const IdentityT<M, A>& x) {
    return {Contravariant<M>::contramap(std::forward<Fn>(f), x.runIdentityT)};
  }
};

}  // namespace strata
