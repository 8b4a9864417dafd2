// The optional-result transformer: MaybeT<M, A> is an M action yielding
// Maybe an A; Nothing stops the steps after it and is the Alternative's
// empty.
//
//   MaybeT<TyIO, Int> m = alt(MaybeT<TyIO, Int>{pure<TyIO>(Maybe<Int>())}, pure<TyCon<MaybeT, TyIO>>(Int(2)));
//   IO<Maybe<Int>> r = runMaybeT(m);   // Just 2
#pragma once

#include "strata/Control/Monad/Trans/Except.hpp"
#include "strata/Data/Maybe.hpp"

namespace strata {

template <class M, class A>
struct MaybeT {
  using value_type = A;
  App<M, Maybe<A>> runMaybeT;
};

template <class M, class A>
App<M, Maybe<A>> runMaybeT(const MaybeT<M, A>& m) {
  return m.runMaybeT;
}
template <class M, class A>
  requires IsMonad<M>
MaybeT<M, A> hoistMaybe(const Maybe<A>& x) {
  return {Applicative<M>::template pure<Maybe<A>>(x)};
}
// The inner action changed by f (which may change the monad too).
template <class Fn, class M, class A>
auto mapMaybeT(Fn f, const MaybeT<M, A>& m) {
  using NB = ResultOf<Fn&, const App<M, Maybe<A>>&>;
  return MaybeT<TagOf<NB>, typename ArgOf<NB>::value_type>{std::invoke(f, m.runMaybeT)};
}
// Nothing becomes the error e; an error becomes Nothing.
template <class E, class M, class A>
ExceptT<E, M, A> maybeToExceptT(E e, const MaybeT<M, A>& m) {
  return {Functor<M>::fmap([e](const Maybe<A>& x) { return x ? Either<E, A>(Right(*x)) : Either<E, A>(Left(e)); },
                           m.runMaybeT)};
}
template <class E, class M, class A>
MaybeT<M, A> exceptToMaybeT(const ExceptT<E, M, A>& m) {
  return {Functor<M>::fmap([](const Either<E, A>& x) { return x.isLeft() ? Maybe<A>() : Maybe<A>(x.right()); },
                           m.runExceptT)};
}

namespace platform::detail {
// The inner action giving Nothing, made once per type. g++ 12 reads the
// move of an empty Maybe of a shared callable as a read of its unset value.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
template <class M, class B>
const App<M, Maybe<B>>& nothingIn() {
  static const App<M, Maybe<B>> none = Applicative<M>::template pure<Maybe<B>>(Maybe<B>());
  return none;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}  // namespace platform::detail

template <>
struct MonadTrans<TyTrans<MaybeT>> {
  template <class MA>
  static MaybeT<TagOf<MA>, ArgOf<MA>> lift(const MA& m) {
    using A = ArgOf<MA>;
    return {Functor<TagOf<MA>>::fmap([](const A& a) { return Maybe<A>(a); }, m)};
  }
};

template <class M>
  requires IsFunctor<M>
struct Functor<TyCon<MaybeT, M>> : FunctorDefaults<Functor<TyCon<MaybeT, M>>, TyCon<MaybeT, M>> {
  template <class Fn, class A>
  static MaybeT<M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const MaybeT<M, A>& m) {
    using B = ResultOf<Fn&, const A&>;
    return {Functor<M>::fmap(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const Maybe<A>& x) { return x ? Maybe<B>(std::invoke(f, *x)) : Maybe<B>(); },
        m.runMaybeT)};
  }
};
template <class M>
  requires IsMonad<M>
struct Monad<TyCon<MaybeT, M>> : MonadDefaults<Monad<TyCon<MaybeT, M>>, TyCon<MaybeT, M>> {
  // The carrier f() makes, made when the inner action runs.
  template <class Fn>
  static std::invoke_result_t<Fn&> defer(Fn&& f) {
    return {::strata::platform::detail::deferRun<M>([f = std::decay_t<Fn>(std::forward<Fn>(f))] { return std::invoke(f).runMaybeT; })};
  }
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const MaybeT<M, A>& m, Fn&& f) {
    using R = ResultOf<Fn&, const A&>;
    using B = ArgOf<R>;
    return R{Monad<M>::bind(m.runMaybeT, [k = std::decay_t<Fn>(std::forward<Fn>(f))](const Maybe<A>& x) {
      if (x) return std::invoke(k, *x).runMaybeT;
      return platform::detail::nothingIn<M, B>();
    })};
  }
};
template <class M>
  requires IsMonad<M>
struct Applicative<TyCon<MaybeT, M>> : ApplicativeDefaults<Applicative<TyCon<MaybeT, M>>, TyCon<MaybeT, M>> {
  template <class A>
  static MaybeT<M, A> pure(A x) {
    return {Applicative<M>::template pure<Maybe<A>>(Maybe<A>(std::move(x)))};
  }
  // The second operand runs only when the first gives a value.
  template <class Fn, class A, class B>
  static MaybeT<M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const MaybeT<M, A>& a, const MaybeT<M, B>& b) {
    using T = TyCon<MaybeT, M>;
    return ::strata::platform::detail::liftA2ByBind<T, A, B>(std::forward<Fn>(f), a, b);
  }
};
// A failed pattern is Nothing, whatever the inner monad.
template <class M>
  requires IsMonad<M>
struct MonadFail<TyCon<MaybeT, M>> {
  template <class A>
  static MaybeT<M, A> fail_(const String&) {
    return {Applicative<M>::template pure<Maybe<A>>(Maybe<A>())};
  }
};
template <class M>
  requires IsDeferrable<M>
struct Defer<TyCon<MaybeT, M>> : platform::detail::DeferInner<M> {};
template <class M>
  requires IsMonad<M>
struct Alternative<TyCon<MaybeT, M>> : AlternativeDefaults<Alternative<TyCon<MaybeT, M>>, TyCon<MaybeT, M>> {
  using Defaults = AlternativeDefaults<Alternative<TyCon<MaybeT, M>>, TyCon<MaybeT, M>>;
  template <class A>
  static MaybeT<M, A> empty() {
    return {Applicative<M>::template pure<Maybe<A>>(Maybe<A>())};
  }
  // b runs only when a gives Nothing.
  template <class A>
  static MaybeT<M, A> alt(const MaybeT<M, A>& a, const MaybeT<M, A>& b) {
    return {Monad<M>::bind(a.runMaybeT, [b](const Maybe<A>& x) {
      return x ? Applicative<M>::template pure<Maybe<A>>(x) : b.runMaybeT;
    })};
  }
  // Over an inner type that cannot defer, the first run decides.
  template <class A>
  static MaybeT<M, List<A>> some(const MaybeT<M, A>& v) {
    if constexpr (IsDeferrable<M>) {
      return Defaults::some(v);
    } else {
      using R = Maybe<List<A>>;
      return {platform::detail::stopsOnFailure<M, R>(
          v.runMaybeT, [](const Maybe<A>& r) { return r ? Maybe<R>() : Maybe<R>(R()); }, "some")};
    }
  }
  template <class A>
  static MaybeT<M, List<A>> many(const MaybeT<M, A>& v) {
    if constexpr (IsDeferrable<M>) {
      return Defaults::many(v);
    } else {
      using R = Maybe<List<A>>;
      return {platform::detail::stopsOnFailure<M, R>(
          v.runMaybeT, [](const Maybe<A>& r) { return r ? Maybe<R>() : Maybe<R>(R(List<A>())); }, "many")};
    }
  }
};
template <class M>
  requires IsMonad<M>
struct MonadPlus<TyCon<MaybeT, M>> : MonadPlusDefaults<MonadPlus<TyCon<MaybeT, M>>, TyCon<MaybeT, M>> {};
template <class M>
  requires IsMonadIO<M>
struct MonadIO<TyCon<MaybeT, M>> {
  template <class A>
  static MaybeT<M, A> liftIO(const IO<A>& m) {
    return MonadTrans<TyTrans<MaybeT>>::lift(MonadIO<M>::liftIO(m));
  }
};

// The inner catch of m's inner action; a short-circuit result is an
// ordinary result, not caught.
template <class Catch, class M, class A, class Fn>
MaybeT<M, A> liftCatch(Catch catchInner, const MaybeT<M, A>& m, Fn h) {
  return {std::invoke(catchInner, m.runMaybeT, [h](const auto& e) { return std::invoke(h, e).runMaybeT; })};
}
// The inner listen of m's inner action; a short-circuit passes unchanged,
// its output still written.
template <class Listen, class M, class A>
auto liftListen(Listen listenInner, const MaybeT<M, A>& m) {
  using NW = ResultOf<Listen&, const App<M, Maybe<A>>&>;
  using W = typename ArgOf<NW>::second_type;
  return MaybeT<M, std::pair<A, W>>{Functor<M>::fmap(
      [](const std::pair<Maybe<A>, W>& p) {
        if (!p.first) return Maybe<std::pair<A, W>>(std::nullopt);
        return Maybe<std::pair<A, W>>(std::pair<A, W>((*p.first), p.second));
      },
      std::invoke(listenInner, m.runMaybeT))};
}
// The inner pass of m's inner action; a short-circuit passes its output
// through unchanged.
template <class Pass, class M, class A, class W>
MaybeT<M, A> liftPass(Pass passInner, const MaybeT<M, std::pair<A, Function<W(W)>>>& m) {
  using F = Function<W(W)>;
  return {std::invoke(passInner, Functor<M>::fmap(
      [](const Maybe<std::pair<A, F>>& x) {
        if (!x) return std::pair<Maybe<A>, F>(Maybe<A>(std::nullopt), F([](W w) { return w; }));
        return std::pair<Maybe<A>, F>(Maybe<A>((*x).first), (*x).second);
      },
      m.runMaybeT))};
}
template <class CC>
struct LiftedCallCC<TyTrans<MaybeT>, CC> {
  using N = typename CC::monad;
  using monad = TyCon<MaybeT, N>;
  CC cc;
  template <class A, class Fn>
  MaybeT<N, A> call(Fn f) const {
    return {cc.template call<Maybe<A>>([f](const auto& j) {
      auto k = platform::detail::liftEscape(j, []<class B>(const auto& j2, const A& a) {
        return MaybeT<N, B>{j2.template to<Maybe<B>>(Maybe<A>(a))};
      });
      return std::invoke(f, k).runMaybeT;
    })};
  }
};

// Folds, traversals and comparisons through the inner structure.
template <class M>
  requires IsFoldable<M>
struct Foldable<TyCon<MaybeT, M>> : platform::detail::ComposedFoldable<TyCon<MaybeT, M>, M, TyMaybe> {};
template <class M>
  requires IsTraversable<M>
struct Traversable<TyCon<MaybeT, M>> : platform::detail::ComposedTraversable<TyCon<MaybeT, M>, M, TyMaybe> {};
template <class M>
  requires IsEq1<M>
struct Eq1<TyCon<MaybeT, M>> : platform::detail::ComposedEq1<M, TyMaybe> {};
template <class M>
  requires IsOrd1<M>
struct Ord1<TyCon<MaybeT, M>> : platform::detail::ComposedOrd1<M, TyMaybe> {};
template <class M>
  requires IsShow1<M>
struct Show1<TyCon<MaybeT, M>> : platform::detail::ComposedShow1<Show1<TyCon<MaybeT, M>>, TyCon<MaybeT, M>, M, TyMaybe> {
  static constexpr const char* name = "MaybeT";
};
template <class M>
  requires IsContravariant<M>
struct Contravariant<TyCon<MaybeT, M>> : platform::detail::ComposedContravariant<TyCon<MaybeT, M>, M, TyMaybe> {};

}  // namespace strata
