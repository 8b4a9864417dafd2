// The older error transformer: ErrorT<E, M, A> is an M action yielding
// Either an error E (Left) or a value (Right), as ExceptT, but its error
// type must implement Error: a failed pattern is Left (strMsg message) and
// the Alternative's empty is Left noMsg.
//
//   ErrorT<String, TyIO, Int> m = fail_<TyCon<ErrorT, String, TyIO>, Int>("no");
//   IO<Either<String, Int>> r = runErrorT(m);   // Left "no"
#pragma once

#include "strata/Control/Monad/Trans/Class.hpp"
#include "strata/Control/Monad/Trans/Composed.hpp"
#include "strata/Data/Either.hpp"
#include "strata/System/IO.hpp"

namespace strata {

// Error values made from nothing or from a message. noMsg defaults to
// strMsg of the empty message.
template <class E>
struct Error;  // no primary: no implementation
template <class Self, class E>
struct ErrorDefaults {
  static E noMsg() { return Self::strMsg(String()); }
};
template <class E>
concept IsError = requires(const String& s) {
  { Error<E>::strMsg(s) } -> std::convertible_to<E>;
  { Error<E>::noMsg() } -> std::convertible_to<E>;
};
template <>
struct Error<String> : ErrorDefaults<Error<String>, String> {
  static String strMsg(const String& s) { return s; }
};
template <class E>
  requires IsError<E>
E noMsg() {
  return Error<E>::noMsg();
}
template <class E>
  requires IsError<E>
E strMsg(const String& s) {
  return Error<E>::strMsg(s);
}

template <class E, class M, class A>
struct ErrorT {
  using value_type = A;
  App<M, Either<E, A>> runErrorT;
};

template <class E, class M, class A>
App<M, Either<E, A>> runErrorT(const ErrorT<E, M, A>& m) {
  return m.runErrorT;
}
// The inner action changed by f (which may change the monad, error and value).
template <class Fn, class E, class M, class A>
auto mapErrorT(Fn f, const ErrorT<E, M, A>& m) {
  using NB = ResultOf<Fn&, const App<M, Either<E, A>>&>;
  using X = ArgOf<NB>;
  using NewE = std::decay_t<decltype(std::declval<X>().left())>;
  using B = std::decay_t<decltype(std::declval<X>().right())>;
  return ErrorT<NewE, TagOf<NB>, B>{std::invoke(f, m.runErrorT)};
}

template <class E>
struct MonadTrans<TyTrans<ErrorT, E>> {
  template <class MA>
  static ErrorT<E, TagOf<MA>, ArgOf<MA>> lift(const MA& m) {
    using A = ArgOf<MA>;
    return {Functor<TagOf<MA>>::fmap([](const A& a) { return Either<E, A>(Right(a)); }, m)};
  }
};

template <class E, class M>
  requires IsFunctor<M>
struct Functor<TyCon<ErrorT, E, M>> : FunctorDefaults<Functor<TyCon<ErrorT, E, M>>, TyCon<ErrorT, E, M>> {
  template <class Fn, class A>
  static ErrorT<E, M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const ErrorT<E, M, A>& m) {
    using B = ResultOf<Fn&, const A&>;
    return {Functor<M>::fmap(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const Either<E, A>& x) {
          return x.isLeft() ? Either<E, B>(Left(x.left())) : Either<E, B>(Right(std::invoke(f, x.right())));
        },
        m.runErrorT)};
  }
};
template <class E, class M>
  requires IsMonad<M> && IsError<E>
struct Monad<TyCon<ErrorT, E, M>> : MonadDefaults<Monad<TyCon<ErrorT, E, M>>, TyCon<ErrorT, E, M>> {
  // The carrier f() makes, made when the inner action runs.
  template <class Fn>
  static std::invoke_result_t<Fn&> defer(Fn&& f) {
    return {::strata::platform::detail::deferRun<M>([f = std::decay_t<Fn>(std::forward<Fn>(f))] { return std::invoke(f).runErrorT; })};
  }
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const ErrorT<E, M, A>& m, Fn&& f) {
    using R = ResultOf<Fn&, const A&>;
    using B = ArgOf<R>;
    return R{Monad<M>::bind(m.runErrorT, [k = std::decay_t<Fn>(std::forward<Fn>(f))](const Either<E, A>& x) {
      if (x.isLeft()) return Applicative<M>::template pure<Either<E, B>>(Either<E, B>(Left(x.left())));
      return std::invoke(k, x.right()).runErrorT;
    })};
  }
};
template <class E, class M>
  requires IsMonad<M> && IsError<E>
struct Applicative<TyCon<ErrorT, E, M>> : ApplicativeDefaults<Applicative<TyCon<ErrorT, E, M>>, TyCon<ErrorT, E, M>> {
  template <class A>
  static ErrorT<E, M, A> pure(A x) {
    return {Applicative<M>::template pure<Either<E, A>>(Either<E, A>(Right(std::move(x))))};
  }
  template <class Fn, class A, class B>
  static ErrorT<E, M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const ErrorT<E, M, A>& a, const ErrorT<E, M, B>& b) {
    using T = TyCon<ErrorT, E, M>;
    return ::strata::platform::detail::liftA2ByBind<T, A, B>(std::forward<Fn>(f), a, b);
  }
};
// A failed pattern is the error strMsg makes of its message.
template <class E, class M>
  requires IsMonad<M> && IsError<E>
struct MonadFail<TyCon<ErrorT, E, M>> {
  template <class A>
  static ErrorT<E, M, A> fail_(const String& s) {
    return {Applicative<M>::template pure<Either<E, A>>(Either<E, A>(Left(Error<E>::strMsg(s))))};
  }
};
// b runs after a's error and its result is the whole result.
template <class E, class M>
  requires IsDeferrable<M>
struct Defer<TyCon<ErrorT, E, M>> : platform::detail::DeferInner<M> {};
template <class E, class M>
  requires IsMonad<M> && IsError<E>
struct Alternative<TyCon<ErrorT, E, M>> : AlternativeDefaults<Alternative<TyCon<ErrorT, E, M>>, TyCon<ErrorT, E, M>> {
  using Defaults = AlternativeDefaults<Alternative<TyCon<ErrorT, E, M>>, TyCon<ErrorT, E, M>>;
  template <class A>
  static ErrorT<E, M, A> empty() {
    return {Applicative<M>::template pure<Either<E, A>>(Either<E, A>(Left(Error<E>::noMsg())))};
  }
  template <class A>
  static ErrorT<E, M, A> alt(const ErrorT<E, M, A>& a, const ErrorT<E, M, A>& b) {
    return {Monad<M>::bind(a.runErrorT, [b](const Either<E, A>& x) {
      return x.isLeft() ? b.runErrorT : Applicative<M>::template pure<Either<E, A>>(x);
    })};
  }
  // Over an inner type that cannot defer, the first run decides.
  template <class A>
  static ErrorT<E, M, List<A>> some(const ErrorT<E, M, A>& v) {
    if constexpr (IsDeferrable<M>) {
      return Defaults::some(v);
    } else {
      using R = Either<E, List<A>>;
      return {platform::detail::stopsOnFailure<M, R>(
          v.runErrorT, [](const Either<E, A>& r) { return r.isLeft() ? Maybe<R>(R(Left(r.left()))) : Maybe<R>(); }, "some")};
    }
  }
  template <class A>
  static ErrorT<E, M, List<A>> many(const ErrorT<E, M, A>& v) {
    if constexpr (IsDeferrable<M>) {
      return Defaults::many(v);
    } else {
      using R = Either<E, List<A>>;
      return {platform::detail::stopsOnFailure<M, R>(
          v.runErrorT, [](const Either<E, A>& r) { return r.isLeft() ? Maybe<R>(R(Right(List<A>()))) : Maybe<R>(); }, "many")};
    }
  }
};
template <class E, class M>
  requires IsMonad<M> && IsError<E>
struct MonadPlus<TyCon<ErrorT, E, M>> : MonadPlusDefaults<MonadPlus<TyCon<ErrorT, E, M>>, TyCon<ErrorT, E, M>> {};
template <class E, class M>
  requires IsMonadIO<M> && IsError<E>
struct MonadIO<TyCon<ErrorT, E, M>> {
  template <class A>
  static ErrorT<E, M, A> liftIO(const IO<A>& m) {
    return MonadTrans<TyTrans<ErrorT, E>>::lift(MonadIO<M>::liftIO(m));
  }
};

// The inner catch of m's inner action; a short-circuit result is an
// ordinary result, not caught.
template <class Catch, class E, class M, class A, class Fn>
ErrorT<E, M, A> liftCatch(Catch catchInner, const ErrorT<E, M, A>& m, Fn h) {
  return {std::invoke(catchInner, m.runErrorT, [h](const auto& e) { return std::invoke(h, e).runErrorT; })};
}
// The inner listen of m's inner action; a short-circuit passes unchanged,
// its output still written.
template <class Listen, class E, class M, class A>
auto liftListen(Listen listenInner, const ErrorT<E, M, A>& m) {
  using NW = ResultOf<Listen&, const App<M, Either<E, A>>&>;
  using W = typename ArgOf<NW>::second_type;
  return ErrorT<E, M, std::pair<A, W>>{Functor<M>::fmap(
      [](const std::pair<Either<E, A>, W>& p) {
        if (p.first.isLeft()) return Either<E, std::pair<A, W>>(Left(p.first.left()));
        return Either<E, std::pair<A, W>>(Right(std::pair<A, W>(p.first.right(), p.second)));
      },
      std::invoke(listenInner, m.runErrorT))};
}
// The inner pass of m's inner action; a short-circuit passes its output
// through unchanged.
template <class Pass, class E, class M, class A, class W>
ErrorT<E, M, A> liftPass(Pass passInner, const ErrorT<E, M, std::pair<A, Function<W(W)>>>& m) {
  using F = Function<W(W)>;
  return {std::invoke(passInner, Functor<M>::fmap(
      [](const Either<E, std::pair<A, F>>& x) {
        if (x.isLeft()) return std::pair<Either<E, A>, F>(Either<E, A>(Left(x.left())), F([](W w) { return w; }));
        return std::pair<Either<E, A>, F>(Either<E, A>(Right(x.right().first)), x.right().second);
      },
      m.runErrorT))};
}
template <class E, class CC>
struct LiftedCallCC<TyTrans<ErrorT, E>, CC> {
  using N = typename CC::monad;
  using monad = TyCon<ErrorT, E, N>;
  CC cc;
  template <class A, class Fn>
  ErrorT<E, N, A> call(Fn f) const {
    return {cc.template call<Either<E, A>>([f](const auto& j) {
      auto k = platform::detail::liftEscape(j, []<class B>(const auto& j2, const A& a) {
        return ErrorT<E, N, B>{j2.template to<Either<E, B>>(Either<E, A>(Right(a)))};
      });
      return std::invoke(f, k).runErrorT;
    })};
  }
};

// Folds, traversals and comparisons through the inner structure.
template <class E, class M>
  requires IsFoldable<M>
struct Foldable<TyCon<ErrorT, E, M>> : platform::detail::ComposedFoldable<TyCon<ErrorT, E, M>, M, TyCon<Either, E>> {};
template <class E, class M>
  requires IsTraversable<M>
struct Traversable<TyCon<ErrorT, E, M>> : platform::detail::ComposedTraversable<TyCon<ErrorT, E, M>, M, TyCon<Either, E>> {};
template <class E, class M>
  requires IsEq1<M>
struct Eq1<TyCon<ErrorT, E, M>> : platform::detail::ComposedEq1<M, TyCon<Either, E>> {};
template <class E, class M>
  requires IsOrd1<M>
struct Ord1<TyCon<ErrorT, E, M>> : platform::detail::ComposedOrd1<M, TyCon<Either, E>> {};
template <class E, class M>
  requires IsShow1<M>
struct Show1<TyCon<ErrorT, E, M>> : platform::detail::ComposedShow1<Show1<TyCon<ErrorT, E, M>>, TyCon<ErrorT, E, M>, M, TyCon<Either, E>> {
  static constexpr const char* name = "ErrorT";
};
template <class E, class M>
  requires IsContravariant<M>
struct Contravariant<TyCon<ErrorT, E, M>> : platform::detail::ComposedContravariant<TyCon<ErrorT, E, M>, M, TyCon<Either, E>> {};

}  // namespace strata
