// The error capability: an action type M whose actions end with an error of
// the type MonadError<M>::ErrorType and handle such errors. IO's errors are
// IOExceptions (exactly that type: every other exception passes a catch),
// Maybe's the unit value, Either's its left type, the except carriers'
// their error type; every other carrier uses its base's, and what a failed
// action had done inside that carrier (state, output, results) is lost.
//
//   using M = TyCon<ExceptT, String, TyIdentity>;
//   auto m = catchError(throwError<M, Int>(String("no")), [](const String& e) { return pure<M>(Int(e.size())); });
//   Either<String, Int> two = runExcept(m);
//
// Interface MonadError<M> (requires Monad<M>), both operations required:
//   throwError<A>(e)    the action ending with e, of any value type A
//   catchError(x, h)    x, or h(e) run in its place when x ends with e
// Laws: catchError(throwError(e), h) == h(e); catchError(pure(a), h) == pure(a);
//       bind(throwError(e), f) == throwError(e).
#pragma once

#include "strata/Control/Monad/State/Class.hpp"

namespace strata::effectclasses {

template <class M>
struct MonadError;  // no primary: no implementation

template <class M>
concept IsMonadError = IsMonad<M> && requires(const typename MonadError<M>::ErrorType& e) {
  { MonadError<M>::template throwError<Int>(e) } -> std::same_as<App<M, Int>>;
};

template <class M>
using ErrorOf = typename MonadError<M>::ErrorType;

template <class M, class A = Unit>
  requires IsMonadError<M>
App<M, A> throwError(ErrorOf<M> e) {
  return MonadError<M>::template throwError<A>(std::move(e));
}
template <class MA, class H>
  requires IsMonadError<TagOf<MA>>
MA catchError(const MA& x, H h) {
  return MonadError<TagOf<MA>>::catchError(x, std::move(h));
}
// Left e as throwError e, Right a as return a.
template <class M, class A>
  requires IsMonadError<M>
App<M, A> liftEither(const Either<ErrorOf<M>, A>& x) {
  if (x.isLeft()) return MonadError<M>::template throwError<A>(x.left());
  return Applicative<M>::template pure<A>(x.right());
}

// --- Holders of the error -----------------------------------------------------------

namespace detail {
// The IOException p holds, when its own type is IOException; any other
// exception (a kind derived from it included) is raised again as the same
// object.
IOException ownIOException(const std::exception_ptr& p);
}  // namespace detail

template <>
struct MonadError<TyIO> {
  using ErrorType = IOException;
  template <class A>
  static IO<A> throwError(IOException e) {
    return IO<A>([e]() -> A { ioError(e); });
  }
  // Only an exception whose own type is IOException reaches h; any other
  // leaves the handler as the same object.
  template <class A, class H>
  static IO<A> catchError(const IO<A>& x, H h) {
    return catchAll(x, [h](const std::exception_ptr& p) -> IO<A> { return std::invoke(h, detail::ownIOException(p)); });
  }
};
template <>
struct MonadError<TyMaybe> {
  using ErrorType = Unit;
  template <class A>
  static Maybe<A> throwError(Unit) {
    return Nothing;
  }
  template <class A, class H>
  static Maybe<A> catchError(const Maybe<A>& x, H h) {
    if (x) return x;
    return std::invoke(h, unit);
  }
};
template <class E>
struct MonadError<TyCon<Either, E>> {
  using ErrorType = E;
  template <class A>
  static Either<E, A> throwError(E e) {
    return Left(std::move(e));
  }
  template <class A, class H>
  static Either<E, A> catchError(const Either<E, A>& x, H h) {
    if (x.isLeft()) return std::invoke(h, x.left());
    return x;
  }
};
template <class E, class M>
  requires IsMonad<M>
struct MonadError<TyCon<ExceptT, E, M>> {
  using ErrorType = E;
  template <class A>
  static ExceptT<E, M, A> throwError(E e) {
    return throwE<M, A>(std::move(e));
  }
  template <class A, class H>
  static ExceptT<E, M, A> catchError(const ExceptT<E, M, A>& x, H h) {
    return catchE(x, std::move(h));
  }
};
template <class E, class M>
  requires IsMonad<M> && IsError<E>
struct MonadError<TyCon<ErrorT, E, M>> {
  using ErrorType = E;
  template <class A>
  static ErrorT<E, M, A> throwError(E e) {
    return {Applicative<M>::template pure<Either<E, A>>(Either<E, A>(Left(std::move(e))))};
  }
  template <class A, class H>
  static ErrorT<E, M, A> catchError(const ErrorT<E, M, A>& x, H h) {
    return {Monad<M>::bind(x.runErrorT, [h](const Either<E, A>& r) {
      if (r.isLeft()) return App<M, Either<E, A>>(std::invoke(h, r.left()).runErrorT);
      return Applicative<M>::template pure<Either<E, A>>(r);
    })};
  }
};

// --- Carriers that pass the error through ----------------------------------------

namespace detail {
template <class N>
struct BaseCatch {
  template <class X, class H>
  auto operator()(const X& inner, H h) const {
    return MonadError<N>::catchError(inner, std::move(h));
  }
};
// throwError lifted (the base's throw ends the action, so the lifting's
// wrapping is never reached); catchError through the carrier's liftCatch.
template <class T>
struct LiftedError {
  using N = typename Layer<T>::base;
  using ErrorType = ErrorOf<N>;
  template <class A>
  static App<T, A> throwError(ErrorType e) {
    return liftInto<T>(MonadError<N>::template throwError<A>(std::move(e)));
  }
  template <class X, class H>
  static X catchError(const X& x, H h) {
    return liftCatch(BaseCatch<N>{}, x, std::move(h));
  }
};
}  // namespace detail

template <class M>
  requires IsMonadError<M>
struct MonadError<TyCon<IdentityT, M>> : detail::LiftedError<TyCon<IdentityT, M>> {};
template <class M>
  requires IsMonadError<M>
struct MonadError<TyCon<ListT, M>> : detail::LiftedError<TyCon<ListT, M>> {};
template <class M>
  requires IsMonadError<M>
struct MonadError<TyCon<MaybeT, M>> : detail::LiftedError<TyCon<MaybeT, M>> {};
template <class R, class M>
  requires IsMonadError<M>
struct MonadError<TyCon<ReaderT, R, M>> : detail::LiftedError<TyCon<ReaderT, R, M>> {};
template <class S, class M>
  requires IsMonadError<M>
struct MonadError<TyCon<StateT, S, M>> : detail::LiftedError<TyCon<StateT, S, M>> {};
template <class S, class M>
  requires IsMonadError<M>
struct MonadError<TyCon<strict::StateT, S, M>> : detail::LiftedError<TyCon<strict::StateT, S, M>> {};
template <class W, class M>
  requires IsMonadError<M> && IsMonoid<W>
struct MonadError<TyCon<WriterT, W, M>> : detail::LiftedError<TyCon<WriterT, W, M>> {};
template <class W, class M>
  requires IsMonadError<M> && IsMonoid<W>
struct MonadError<TyCon<strict::WriterT, W, M>> : detail::LiftedError<TyCon<strict::WriterT, W, M>> {};
template <class R, class W, class S, class M>
  requires IsMonadError<M> && IsMonoid<W>
struct MonadError<TyCon<RWST, R, W, S, M>> : detail::LiftedError<TyCon<RWST, R, W, S, M>> {};
template <class R, class W, class S, class M>
  requires IsMonadError<M> && IsMonoid<W>
struct MonadError<TyCon<strict::RWST, R, W, S, M>> : detail::LiftedError<TyCon<strict::RWST, R, W, S, M>> {};

}  // namespace strata::effectclasses
