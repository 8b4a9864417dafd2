// The pure exception carrier: CatchT<M, A> carries an exception as the
// result of its inner action (Left of a held exception, Right of the
// value), so code throws, catches and brackets without raising through the
// run-time; over Identity, runCatch gives the outcome as an Either. It
// passes its base's state, environment and output capabilities through.
//
//   using C = TyCon<CatchT, TyIdentity>;
//   auto r = runCatch(catch_(throwM<C, Int>(ErrorCall("x")), [](const ErrorCall&) { return pure<C>(Int(1)); }));
//
// Exceptions the inner action type raises by its own means (IO's) are not
// carried and no operation here sees them: catch and <|> leave them alone,
// and generalBracket leaves at once, without release (bracket in the inner
// type where those must be released for).
#pragma once

#include "strata/Control/Monad/Catch.hpp"
#include "strata/Control/Monad/RWS/Class.hpp"
#include "strata/Control/Monad/Fix.hpp"

namespace strata::exceptions {

template <class M, class A>
struct CatchT {
  using value_type = A;
  App<M, Either<std::exception_ptr, A>> runCatchT;
};
template <class A>
using Catch = CatchT<TyIdentity, A>;

template <class M, class A>
App<M, Either<std::exception_ptr, A>> runCatchT(const CatchT<M, A>& m) {
  return m.runCatchT;
}
template <class A>
Either<std::exception_ptr, A> runCatch(const Catch<A>& m) {
  return m.runCatchT.runIdentity;
}
// f over the inner action; it may change the inner type and the value type.
template <class Fn, class M, class A>
auto mapCatchT(Fn f, const CatchT<M, A>& m) {
  using NB = ResultOf<Fn&, const App<M, Either<std::exception_ptr, A>>&>;
  using B = std::decay_t<decltype(std::declval<ArgOf<NB>>().right())>;
  return CatchT<TagOf<NB>, B>{std::invoke(f, m.runCatchT)};
}

namespace detail {
template <class A>
using Carried = Either<std::exception_ptr, A>;
template <class M, class A>
App<M, Carried<A>> carried(Carried<A> x) {
  return Applicative<M>::template pure<Carried<A>>(std::move(x));
}
// The user errors of fail and empty.
std::exception_ptr emptyException();
std::exception_ptr failException(const String& message);
// mfix's argument demanded while the result is an exception.
[[noreturn]] void emptyMfixArgument();
}  // namespace detail

// The inner listen and pass: a carried exception passes, its output
// still written (listen) or left unchanged (pass).
template <class Listen, class M, class A>
auto liftListen(Listen listenInner, const CatchT<M, A>& m) {
  using NW = ResultOf<Listen&, const App<M, detail::Carried<A>>&>;
  using W = typename ArgOf<NW>::second_type;
  using R = detail::Carried<std::pair<A, W>>;
  return CatchT<M, std::pair<A, W>>{Functor<M>::fmap(
      [](const std::pair<detail::Carried<A>, W>& p) {
        if (p.first.isLeft()) return R(Left(p.first.left()));
        return R(Right(std::pair<A, W>(p.first.right(), p.second)));
      },
      std::invoke(listenInner, m.runCatchT))};
}
template <class Pass, class M, class A, class W>
CatchT<M, A> liftPass(Pass passInner, const CatchT<M, std::pair<A, Function<W(W)>>>& m) {
  using F = Function<W(W)>;
  return {std::invoke(passInner, Functor<M>::fmap(
                                     [](const detail::Carried<std::pair<A, F>>& x) {
                                       if (x.isLeft()) return std::pair<detail::Carried<A>, F>(Left(x.left()), F([](W w) { return w; }));
                                       return std::pair<detail::Carried<A>, F>(Right(x.right().first), x.right().second);
                                     },
                                     m.runCatchT))};
}

}  // namespace strata::exceptions

namespace strata {

template <>
struct MonadTrans<TyTrans<exceptions::CatchT>> {
  template <class MA>
  static exceptions::CatchT<TagOf<MA>, ArgOf<MA>> lift(const MA& m) {
    using A = ArgOf<MA>;
    return {Functor<TagOf<MA>>::fmap([](const A& a) { return exceptions::detail::Carried<A>(Right(a)); }, m)};
  }
};

template <class M>
  requires IsMonad<M>
struct Functor<TyCon<exceptions::CatchT, M>> : FunctorDefaults<Functor<TyCon<exceptions::CatchT, M>>, TyCon<exceptions::CatchT, M>> {
  template <class Fn, class A>
  static exceptions::CatchT<M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const exceptions::CatchT<M, A>& m) {
    using B = ResultOf<Fn&, const A&>;
    return {Functor<M>::fmap(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const exceptions::detail::Carried<A>& x) {
          if (x.isLeft()) return exceptions::detail::Carried<B>(Left(x.left()));
          return exceptions::detail::Carried<B>(Right(B(std::invoke(f, x.right()))));
        },
        m.runCatchT)};
  }
};
template <class M>
  requires IsMonad<M>
struct Monad<TyCon<exceptions::CatchT, M>> : MonadDefaults<Monad<TyCon<exceptions::CatchT, M>>, TyCon<exceptions::CatchT, M>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const exceptions::CatchT<M, A>& m, Fn&& f) {
    using NB = ResultOf<Fn&, const A&>;
    using B = ArgOf<NB>;
    return {Monad<M>::bind(m.runCatchT, [k = std::decay_t<Fn>(std::forward<Fn>(f))](const exceptions::detail::Carried<A>& x) {
      if (x.isLeft()) return exceptions::detail::carried<M, B>(Left(x.left()));
      return App<M, exceptions::detail::Carried<B>>(std::invoke(k, x.right()).runCatchT);
    })};
  }
};
template <class M>
  requires IsMonad<M>
struct Applicative<TyCon<exceptions::CatchT, M>>
    : ApplicativeDefaults<Applicative<TyCon<exceptions::CatchT, M>>, TyCon<exceptions::CatchT, M>> {
  template <class A>
  static exceptions::CatchT<M, A> pure(A x) {
    return {exceptions::detail::carried<M, A>(Right(std::move(x)))};
  }
  // The first operand's exception stops the second from running.
  template <class Fn, class A, class B>
  static exceptions::CatchT<M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const exceptions::CatchT<M, A>& a,
                                                                           const exceptions::CatchT<M, B>& b) {
    return ::strata::kiln::liftA2ByBind<TyCon<exceptions::CatchT, M>, A, B>(std::forward<Fn>(f), a, b);
  }
};
template <class M>
  requires IsMonad<M>
struct MonadFail<TyCon<exceptions::CatchT, M>> {
  template <class A>
  static exceptions::CatchT<M, A> fail_(const String& message) {
    return {exceptions::detail::carried<M, A>(Left(exceptions::detail::failException(message)))};
  }
};
// <|> drops the first alternative's exception and runs the second; many
// runs its action until the first exception.
template <class M>
  requires IsMonad<M>
struct Alternative<TyCon<exceptions::CatchT, M>>
    : AlternativeDefaults<Alternative<TyCon<exceptions::CatchT, M>>, TyCon<exceptions::CatchT, M>> {
  template <class A>
  static exceptions::CatchT<M, A> empty() {
    return {exceptions::detail::carried<M, A>(Left(exceptions::detail::emptyException()))};
  }
  template <class A>
  static exceptions::CatchT<M, A> alt(const exceptions::CatchT<M, A>& a, const exceptions::CatchT<M, A>& b) {
    return {Monad<M>::bind(a.runCatchT, [b](const exceptions::detail::Carried<A>& x) {
      if (x.isLeft()) return b.runCatchT;
      return exceptions::detail::carried<M, A>(x);
    })};
  }
  template <class A>
  static exceptions::CatchT<M, List<A>> many(const exceptions::CatchT<M, A>& v) {
    return {manyFrom(v, List<A>())};
  }
  template <class A>
  static exceptions::CatchT<M, List<A>> some(const exceptions::CatchT<M, A>& v) {
    return Monad<TyCon<exceptions::CatchT, M>>::bind(v, [v](const A& x) {
      return exceptions::CatchT<M, List<A>>{manyFrom(v, List<A>{x})};
    });
  }

 private:
  // The values so far, last first: each step adds one cell and copies
  // nothing, and a continuation run twice shares what is behind it.
  template <class A>
  static App<M, exceptions::detail::Carried<List<A>>> manyFrom(exceptions::CatchT<M, A> v, List<A> backwards) {
    return Monad<M>::bind(v.runCatchT, [v, backwards](const exceptions::detail::Carried<A>& x) {
      if (x.isLeft()) return exceptions::detail::carried<M, List<A>>(Right(strata::reverse(backwards)));
      List<A> more = cons(x.right(), backwards);
      return deferM<M>([v, more] { return manyFrom(v, more); });
    });
  }
};
template <class M>
  requires IsMonad<M>
struct MonadPlus<TyCon<exceptions::CatchT, M>> : MonadPlusDefaults<MonadPlus<TyCon<exceptions::CatchT, M>>, TyCon<exceptions::CatchT, M>> {};
template <class M>
  requires IsMonadIO<M>
struct MonadIO<TyCon<exceptions::CatchT, M>> {
  template <class A>
  static exceptions::CatchT<M, A> liftIO(const IO<A>& m) {
    return MonadTrans<TyTrans<exceptions::CatchT>>::lift(MonadIO<M>::liftIO(m));
  }
};
// f gets the value of the result, demanded only when f looks at it.
template <class M>
  requires IsMonadFix<M>
struct MonadFix<TyCon<exceptions::CatchT, M>> {
  using isMonadFix = void;
  template <class A, class F>
  static exceptions::CatchT<M, A> mfix(F f) {
    using R = exceptions::detail::Carried<A>;
    return {MonadFix<M>::template mfix<R>([f](Lazy<R> r) {
      Lazy<A> a = lazy([r]() -> A {
        const R& x = r.force();
        if (x.isLeft()) exceptions::detail::emptyMfixArgument();
        return x.right();
      });
      return App<M, R>(std::invoke(f, a).runCatchT);
    })};
  }
};
// Only the values: a carried exception counts as nothing.
template <class M>
  requires IsFoldable<M>
struct Foldable<TyCon<exceptions::CatchT, M>> : FoldableDefaults<Foldable<TyCon<exceptions::CatchT, M>>, TyCon<exceptions::CatchT, M>> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const exceptions::CatchT<M, A>& m) {
    using R = ResultOf<Fn&, const A&>;
    return Foldable<M>::foldMap(
        [f = std::forward<Fn>(f)](const exceptions::detail::Carried<A>& x) { return x.isLeft() ? Monoid<R>::mempty() : R(std::invoke(f, x.right())); },
        m.runCatchT);
  }
};

// A carried exception becomes pure of itself, the function not called for
// it; the values go through f in the inner container's order.
template <class M>
  requires IsTraversable<M>
struct Traversable<TyCon<exceptions::CatchT, M>>
    : TraversableDefaults<Traversable<TyCon<exceptions::CatchT, M>>, TyCon<exceptions::CatchT, M>> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const exceptions::CatchT<M, A>& m) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    using CB = exceptions::detail::Carried<B>;
    auto each = [f = std::decay_t<Fn>(std::forward<Fn>(f))](const exceptions::detail::Carried<A>& x) -> App<G, CB> {
      if (x.isLeft()) return Applicative<G>::template pure<CB>(CB(Left(x.left())));
      return Functor<G>::fmap([](const B& b) { return CB(Right(b)); }, std::invoke(f, x.right()));
    };
    return Functor<G>::fmap([](const App<M, CB>& y) { return exceptions::CatchT<M, B>{y}; },
                            Traversable<M>::template traverse<G>(each, m.runCatchT));
  }
};

}  // namespace strata

namespace strata::effectclasses::detail {
template <class M>
struct Layer<TyCon<exceptions::CatchT, M>> {
  using trans = TyTrans<exceptions::CatchT>;
  using base = M;
  template <class Fn, class X>
  static auto mapInner(Fn f, const X& x) {
    return App<TyCon<exceptions::CatchT, M>, typename X::value_type>{std::invoke(f, x.runCatchT)};
  }
};
}  // namespace strata::effectclasses::detail

namespace strata::effectclasses {
template <class M>
  requires IsMonadState<M>
struct MonadState<TyCon<exceptions::CatchT, M>>
    : detail::LiftedState<MonadState<TyCon<exceptions::CatchT, M>>, TyCon<exceptions::CatchT, M>> {};
template <class M>
  requires IsMonadReader<M>
struct MonadReader<TyCon<exceptions::CatchT, M>>
    : detail::LiftedReader<MonadReader<TyCon<exceptions::CatchT, M>>, TyCon<exceptions::CatchT, M>> {};
template <class M>
  requires IsMonadWriter<M>
struct MonadWriter<TyCon<exceptions::CatchT, M>>
    : detail::LiftedWriter<MonadWriter<TyCon<exceptions::CatchT, M>>, TyCon<exceptions::CatchT, M>> {};
template <class M>
  requires IsMonadRWS<M>
struct MonadRWS<TyCon<exceptions::CatchT, M>> : MonadRWSComponents<TyCon<exceptions::CatchT, M>> {};
}  // namespace strata::effectclasses

namespace strata::exceptions {

namespace detail {
template <class M>
struct Run<TyCon<CatchT, M>> {
  template <class A, class G>
  static CatchT<M, A> build(G g) {
    return {g([](const auto& x) { return x.runCatchT; })};
  }
};
}  // namespace detail

template <class M>
  requires IsMonad<M>
struct MonadThrow<TyCon<CatchT, M>> {
  template <class A, class E>
  static CatchT<M, A> throwM(E e) {
    return {detail::carried<M, A>(Left(detail::toSome(e)))};
  }
};
template <class M>
  requires IsMonad<M>
struct MonadCatch<TyCon<CatchT, M>> {
  using isMonadCatch = void;
  template <class E, class A, class H>
  static CatchT<M, A> catch_(const CatchT<M, A>& act, H h) {
    return {Monad<M>::bind(act.runCatchT, [h](const detail::Carried<A>& x) {
      if (x.isLeft())
        if (Maybe<E> v = detail::fromSome<E>(x.left())) return App<M, detail::Carried<A>>(std::invoke(h, *v).runCatchT);
      return detail::carried<M, A>(x);
    })};
  }
};
// Nothing is masked: restore is the identity. Over an inner type that can
// bracket, the guarded step is the inner one, so release also runs when
// the inner type raises; a carried exception of use reaches release as
// that exception.
template <class M>
  requires IsMonad<M>
struct MonadMask<TyCon<CatchT, M>> {
  using isMonadMask = void;
  template <class F>
  static auto mask(F f) {
    return std::invoke(f, detail::IdentityRestore{});
  }
  template <class F>
  static auto uninterruptibleMask(F f) {
    return std::invoke(f, detail::IdentityRestore{});
  }
  template <class R, class Rel, class Use>
  static auto generalBracket(const CatchT<M, R>& acquire, Rel release, Use use) {
    using B = ArgOf<ResultOf<Use&, const R&>>;
    using C = ArgOf<ResultOf<Rel&, const R&, const ExitCase<B>&>>;
    using P = std::pair<B, C>;
    using detail::Carried;
    return CatchT<M, P>{Monad<M>::bind(acquire.runCatchT, [release, use](const Carried<R>& ea) {
      if (ea.isLeft()) return detail::carried<M, P>(Left(ea.left()));
      R r = ea.right();
      return Monad<M>::bind(std::invoke(use, r).runCatchT, [release, r](const Carried<B>& eb) {
        ExitCase<B> ec = eb.isLeft() ? ExitCase<B>(ExitCaseException(eb.left())) : ExitCaseSuccess(eb.right());
        return Functor<M>::fmap(
            [eb](const Carried<C>& c) {
              if (c.isLeft()) return Carried<P>(Left(c.left()));
              if (eb.isLeft()) return Carried<P>(Left(eb.left()));
              return Carried<P>(Right(P(eb.right(), c.right())));
            },
            std::invoke(release, r, ec).runCatchT);
      });
    })};
  }
};

}  // namespace strata::exceptions
