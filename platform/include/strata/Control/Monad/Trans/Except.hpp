// The exception transformer: ExceptT<E, M, A> is an M action yielding
// Either an error E (Left) or a value (Right); a Left stops the steps after
// it. Except<E, A> runs over Identity.
//
//   ExceptT<String, TyIO, Int> m = throwE<TyIO, Int>(String("no"));
//   IO<Either<String, Int>> r = runExceptT(catchE(m, [](const String& e) { return pure<TyCon<ExceptT, String, TyIO>>(Int(e.size())); }));
#pragma once

#include "strata/Control/Monad/Trans/Class.hpp"
#include "strata/Control/Monad/Trans/Composed.hpp"
#include "strata/Control/Monad/Trans/OverIO.hpp"
#include "strata/Data/Either.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/System/IO.hpp"

namespace strata {

template <class E, class M, class A>
struct ExceptT {
  using value_type = A;
  App<M, Either<E, A>> runExceptT;
};
template <class E, class A>
using Except = ExceptT<E, TyIdentity, A>;

namespace platform::detail::overio {
// The exception carrier over a stack over IO: no input of its own; a step
// whose value is a Left ends the run with it.
template <class E, class M, class A>
  requires OverIO<App<M, Either<E, A>>>
struct Flat<ExceptT<E, M, A>> {
  using FI = Flat<App<M, Either<E, A>>>;
  using In = typename FI::In;
  using Out = typename FI::Out;
  using Keep = typename FI::Keep;
  using Layer = typename FI::Layer;
  using value = A;
  template <class B>
  using With = ExceptT<E, M, B>;
  static const io::NodeBase* nodeOf(const ExceptT<E, M, A>& t) noexcept { return FI::nodeOf(t.runExceptT); }
  static LayerValue<App<M, Either<E, A>>> toLayer(A&& a) { return FI::toLayer(Either<E, A>(Right(std::move(a)))); }
  using Post = typename FI::Post;
  // A step's Right goes on as its value; a Left is the step's output.
  struct NowPath {
    static constexpr bool kStops = true;
    typename FI::NowPath inner;
    bool resolve(const ExceptT<E, M, A>& t) noexcept { return inner.resolve(t.runExceptT); }
    std::uint8_t joins() const noexcept { return inner.joins(); }
    template <class OnValue>
    [[gnu::always_inline]] bool step(In& in, Post& post, OnValue&& onValue, std::optional<Out>& general) const {
      bool right = true;
      const bool done = inner.step(
          in, post,
          [&](Either<E, A>&& x) __attribute__((always_inline)) {
            if (x.isRight()) [[likely]] {
              onValue(std::move(const_cast<A&>(x.right())));
              return;
            }
            right = false;
            In copy(in);
            general.emplace(FI::finishPost(std::move(x), std::move(copy), std::move(post)));
          },
          general);
      return done && right;
    }
  };
  static Keep keep(const In& in) { return FI::keep(in); }
  static Post emptyPost() { return FI::emptyPost(); }
  static Out finish(A&& a, In&& in) { return FI::finish(Either<E, A>(Right(std::move(a))), std::move(in)); }
  static Out finishPost(A&& a, In&& in, Post&& post) {
    return FI::finishPost(Either<E, A>(Right(std::move(a))), std::move(in), std::move(post));
  }
  // The writers below this carrier keep their outputs through a Left.
  static void addPost(Post&& post, Out& o) { FI::addPost(std::move(post), o); }
  static A* valueIn(Out& o) noexcept {
    Either<E, A>* x = FI::valueIn(o);
    return x && x->isRight() ? &const_cast<A&>(x->right()) : nullptr;
  }
  template <class B, class Go, class Stop>
  [[gnu::always_inline]] static auto split(Out&& o, Keep&& k, Go&& go, Stop&& stop) {
    return FI::template split<Either<E, B>>(
        std::move(o), std::move(k),
        [&](Either<E, A>&& x, In&& i, Post&& post) __attribute__((always_inline)) {
          // x is the step's own output: its sides move on (a copy of a value
          // the step has just stored stalls on reading it back whole).
          if (x.isRight()) return go(std::move(const_cast<A&>(x.right())), std::move(i), std::move(post));
          return stop(Flat<App<M, Either<E, B>>>::finishPost(
              Either<E, B>(Left(std::move(const_cast<E&>(x.left())))), std::move(i), std::move(post)));
        },
        stop);
  }
  template <class OnValue>
  static io::Next run(io::Machine& mc, const ExceptT<E, M, A>& t, In&& in, io::Owner own, int nest, OnValue&& onValue) {
    return FI::run(mc, t.runExceptT, std::move(in), std::move(own), nest, std::forward<OnValue>(onValue));
  }
  template <class OnValue>
  static io::Next runTemp(io::Machine& mc, ExceptT<E, M, A>&& t, In&& in, int nest, OnValue&& onValue) {
    return FI::runTemp(mc, std::move(t.runExceptT), std::move(in), nest, std::forward<OnValue>(onValue));
  }
  template <class N, class... X>
  static ExceptT<E, M, A> make(X&&... x) {
    return {FI::template make<N>(std::forward<X>(x)...)};
  }
};
}  // namespace platform::detail::overio

template <class E, class M, class A>
App<M, Either<E, A>> runExceptT(const ExceptT<E, M, A>& m) {
  return m.runExceptT;
}
template <class E, class A>
Either<E, A> runExcept(const Except<E, A>& m) {
  return m.runExceptT.runIdentity;
}
template <class M = TyIdentity, class E, class A>
  requires IsMonad<M>
ExceptT<E, M, A> except(const Either<E, A>& x) {
  return {Applicative<M>::template pure<Either<E, A>>(x)};
}
template <class M, class A, class E>
  requires IsMonad<M>
ExceptT<E, M, A> throwE(E e) {
  return {Applicative<M>::template pure<Either<E, A>>(Either<E, A>(Left(std::move(e))))};
}
// m, or on its error e the carrier h(e) makes (whose error type may differ).
template <class E, class M, class A, class Fn>
auto catchE(const ExceptT<E, M, A>& m, Fn h) {
  using R = ResultOf<Fn&, const E&>;
  using NewE = std::decay_t<decltype(std::declval<ArgOf<decltype(std::declval<R>().runExceptT)>>().left())>;
  return ExceptT<NewE, M, A>{Monad<M>::bind(m.runExceptT, [h](const Either<E, A>& x) {
    if (x.isLeft()) return std::invoke(h, x.left()).runExceptT;
    return Applicative<M>::template pure<Either<NewE, A>>(Either<NewE, A>(Right(x.right())));
  })};
}
// The inner action changed by f (which may change the monad too).
template <class Fn, class E, class M, class A>
auto mapExceptT(Fn f, const ExceptT<E, M, A>& m) {
  using NB = ResultOf<Fn&, const App<M, Either<E, A>>&>;
  using X = ArgOf<NB>;
  using NewE = std::decay_t<decltype(std::declval<X>().left())>;
  using B = std::decay_t<decltype(std::declval<X>().right())>;
  return ExceptT<NewE, TagOf<NB>, B>{std::invoke(f, m.runExceptT)};
}
// The error changed by f.
template <class Fn, class E, class M, class A>
auto withExceptT(Fn f, const ExceptT<E, M, A>& m) {
  using NewE = ResultOf<Fn&, const E&>;
  return ExceptT<NewE, M, A>{Functor<M>::fmap(
      [f](const Either<E, A>& x) {
        return x.isLeft() ? Either<NewE, A>(Left(std::invoke(f, x.left()))) : Either<NewE, A>(Right(x.right()));
      },
      m.runExceptT)};
}

template <class E>
struct MonadTrans<TyTrans<ExceptT, E>> {
  template <class MA>
  static ExceptT<E, TagOf<MA>, ArgOf<MA>> lift(const MA& m) {
    using A = ArgOf<MA>;
    return {Functor<TagOf<MA>>::fmap([](const A& a) { return Either<E, A>(Right(a)); }, m)};
  }
};

template <class E, class M>
  requires IsFunctor<M>
struct Functor<TyCon<ExceptT, E, M>> : FunctorDefaults<Functor<TyCon<ExceptT, E, M>>, TyCon<ExceptT, E, M>> {
  template <class Fn, class A>
  static ExceptT<E, M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const ExceptT<E, M, A>& m) {
    using B = ResultOf<Fn&, const A&>;
    return {Functor<M>::fmap(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const Either<E, A>& x) {
          return x.isLeft() ? Either<E, B>(Left(x.left())) : Either<E, B>(Right(std::invoke(f, x.right())));
        },
        m.runExceptT)};
  }
};
template <class E, class M>
  requires IsMonad<M>
struct Monad<TyCon<ExceptT, E, M>> : MonadDefaults<Monad<TyCon<ExceptT, E, M>>, TyCon<ExceptT, E, M>> {
  // The carrier f() makes, made when the inner action runs.
  template <class Fn>
  static std::invoke_result_t<Fn&> defer(Fn&& f) {
    return {::strata::platform::detail::deferRun<M>([f = std::decay_t<Fn>(std::forward<Fn>(f))] { return std::invoke(f).runExceptT; })};
  }
  template <class A, class B>
  static ExceptT<E, M, B> then(const ExceptT<E, M, A>& m, const ExceptT<E, M, B>& k) {
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::then(m, k);
    else
      return MonadDefaults<Monad<TyCon<ExceptT, E, M>>, TyCon<ExceptT, E, M>>::then(m, k);
  }
  // A carrier passed as a temporary moves into the bind.
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(ExceptT<E, M, A>&& m, Fn&& f) {
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::bind(std::move(m), std::decay_t<Fn>(std::forward<Fn>(f)));
    else
      return bind(std::as_const(m), std::forward<Fn>(f));
  }
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const ExceptT<E, M, A>& m, Fn&& f) {
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::bind(m, std::decay_t<Fn>(std::forward<Fn>(f)));
    else
      return bindInner(m, std::forward<Fn>(f));
  }
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bindInner(const ExceptT<E, M, A>& m, Fn&& f) {
    using R = ResultOf<Fn&, const A&>;
    using B = ArgOf<R>;
    return R{Monad<M>::bind(m.runExceptT, [k = std::decay_t<Fn>(std::forward<Fn>(f))](const Either<E, A>& x) {
      if (x.isLeft()) return Applicative<M>::template pure<Either<E, B>>(Either<E, B>(Left(x.left())));
      return std::invoke(k, x.right()).runExceptT;
    })};
  }
};
template <class E, class M>
  requires IsMonad<M>
struct Applicative<TyCon<ExceptT, E, M>>
    : ApplicativeDefaults<Applicative<TyCon<ExceptT, E, M>>, TyCon<ExceptT, E, M>>,
      platform::detail::overio::Loops<M> {
  // Over IO a step that needs no machine holding the value alone (with
  // nothing to destroy when the value has nothing), not the Either.
  template <class A>
  static ExceptT<E, M, A> pure(A x) {
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::pure<ExceptT<E, M, A>>(std::move(x));
    else
      return {Applicative<M>::template pure<Either<E, A>>(Either<E, A>(Right(std::move(x))))};
  }
  template <class A, class B>
  static ExceptT<E, M, B> seqRight(const ExceptT<E, M, A>& a, const ExceptT<E, M, B>& b) {
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::then(a, b);
    else
      return ApplicativeDefaults<Applicative<TyCon<ExceptT, E, M>>, TyCon<ExceptT, E, M>>::seqRight(a, b);
  }
  // The second operand runs only when the first succeeds.
  template <class Fn, class A, class B>
  static ExceptT<E, M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const ExceptT<E, M, A>& a,
                                                                  const ExceptT<E, M, B>& b) {
    using T = TyCon<ExceptT, E, M>;
    return ::strata::platform::detail::liftA2ByBind<T, A, B>(std::forward<Fn>(f), a, b);
  }
};
template <class E, class M>
  requires IsMonadFail<M>
struct MonadFail<TyCon<ExceptT, E, M>> {
  template <class A>
  static ExceptT<E, M, A> fail_(const String& s) {
    return {MonadFail<M>::template fail_<Either<E, A>>(s)};
  }
};
// Errors combine: empty is the error mempty, and alt runs b after a's error,
// joining the two errors when b fails too.
template <class E, class M>
  requires IsDeferrable<M>
struct Defer<TyCon<ExceptT, E, M>> : platform::detail::DeferInner<M> {};
template <class E, class M>
  requires IsMonad<M> && IsMonoid<E>
struct Alternative<TyCon<ExceptT, E, M>>
    : AlternativeDefaults<Alternative<TyCon<ExceptT, E, M>>, TyCon<ExceptT, E, M>> {
  using Defaults = AlternativeDefaults<Alternative<TyCon<ExceptT, E, M>>, TyCon<ExceptT, E, M>>;
  template <class A>
  static ExceptT<E, M, A> empty() {
    return {Applicative<M>::template pure<Either<E, A>>(Either<E, A>(Left(Monoid<E>::mempty())))};
  }
  template <class A>
  static ExceptT<E, M, A> alt(const ExceptT<E, M, A>& a, const ExceptT<E, M, A>& b) {
    return {Monad<M>::bind(a.runExceptT, [b](const Either<E, A>& x) {
      if (!x.isLeft()) return Applicative<M>::template pure<Either<E, A>>(x);
      E e = x.left();
      return Functor<M>::fmap(
          [e](const Either<E, A>& y) { return y.isLeft() ? Either<E, A>(Left(Monoid<E>::mappend(e, y.left()))) : y; },
          b.runExceptT);
    })};
  }
  // Over an inner type that cannot defer, the first run decides.
  template <class A>
  static ExceptT<E, M, List<A>> some(const ExceptT<E, M, A>& v) {
    if constexpr (IsDeferrable<M>) {
      return Defaults::some(v);
    } else {
      using R = Either<E, List<A>>;
      return {platform::detail::stopsOnFailure<M, R>(
          v.runExceptT, [](const Either<E, A>& r) { return r.isLeft() ? Maybe<R>(R(Left(r.left()))) : Maybe<R>(); }, "some")};
    }
  }
  template <class A>
  static ExceptT<E, M, List<A>> many(const ExceptT<E, M, A>& v) {
    if constexpr (IsDeferrable<M>) {
      return Defaults::many(v);
    } else {
      using R = Either<E, List<A>>;
      return {platform::detail::stopsOnFailure<M, R>(
          v.runExceptT, [](const Either<E, A>& r) { return r.isLeft() ? Maybe<R>(R(Right(List<A>()))) : Maybe<R>(); }, "many")};
    }
  }
};
template <class E, class M>
  requires IsMonad<M> && IsMonoid<E>
struct MonadPlus<TyCon<ExceptT, E, M>> : MonadPlusDefaults<MonadPlus<TyCon<ExceptT, E, M>>, TyCon<ExceptT, E, M>> {};
template <class E, class M>
  requires IsMonadIO<M>
struct MonadIO<TyCon<ExceptT, E, M>> {
  template <class A>
  static ExceptT<E, M, A> liftIO(const IO<A>& m) {
    return MonadTrans<TyTrans<ExceptT, E>>::lift(MonadIO<M>::liftIO(m));
  }
};

// The inner catch of m's inner action; a short-circuit result is an
// ordinary result, not caught.
template <class Catch, class E, class M, class A, class Fn>
ExceptT<E, M, A> liftCatch(Catch catchInner, const ExceptT<E, M, A>& m, Fn h) {
  return {std::invoke(catchInner, m.runExceptT, [h](const auto& e) { return std::invoke(h, e).runExceptT; })};
}
// The inner listen of m's inner action; a short-circuit passes unchanged,
// its output still written.
template <class Listen, class E, class M, class A>
auto liftListen(Listen listenInner, const ExceptT<E, M, A>& m) {
  using NW = ResultOf<Listen&, const App<M, Either<E, A>>&>;
  using W = typename ArgOf<NW>::second_type;
  return ExceptT<E, M, std::pair<A, W>>{Functor<M>::fmap(
      [](const std::pair<Either<E, A>, W>& p) {
        if (p.first.isLeft()) return Either<E, std::pair<A, W>>(Left(p.first.left()));
        return Either<E, std::pair<A, W>>(Right(std::pair<A, W>(p.first.right(), p.second)));
      },
      std::invoke(listenInner, m.runExceptT))};
}
// The inner pass of m's inner action; a short-circuit passes its output
// through unchanged.
template <class Pass, class E, class M, class A, class W>
ExceptT<E, M, A> liftPass(Pass passInner, const ExceptT<E, M, std::pair<A, Function<W(W)>>>& m) {
  using F = Function<W(W)>;
  return {std::invoke(passInner, Functor<M>::fmap(
      [](const Either<E, std::pair<A, F>>& x) {
        if (x.isLeft()) return std::pair<Either<E, A>, F>(Either<E, A>(Left(x.left())), F([](W w) { return w; }));
        return std::pair<Either<E, A>, F>(Either<E, A>(Right(x.right().first)), x.right().second);
      },
      m.runExceptT))};
}
template <class E, class CC>
struct LiftedCallCC<TyTrans<ExceptT, E>, CC> {
  using N = typename CC::monad;
  using monad = TyCon<ExceptT, E, N>;
  CC cc;
  template <class A, class Fn>
  ExceptT<E, N, A> call(Fn f) const {
    return {cc.template call<Either<E, A>>([f](const auto& j) {
      auto k = platform::detail::liftEscape(j, []<class B>(const auto& j2, const A& a) {
        return ExceptT<E, N, B>{j2.template to<Either<E, B>>(Either<E, A>(Right(a)))};
      });
      return std::invoke(f, k).runExceptT;
    })};
  }
};

// Folds, traversals and comparisons through the inner structure.
template <class E, class M>
  requires IsFoldable<M>
struct Foldable<TyCon<ExceptT, E, M>> : platform::detail::ComposedFoldable<TyCon<ExceptT, E, M>, M, TyCon<Either, E>> {};
template <class E, class M>
  requires IsTraversable<M>
struct Traversable<TyCon<ExceptT, E, M>> : platform::detail::ComposedTraversable<TyCon<ExceptT, E, M>, M, TyCon<Either, E>> {};
template <class E, class M>
  requires IsEq1<M>
struct Eq1<TyCon<ExceptT, E, M>> : platform::detail::ComposedEq1<M, TyCon<Either, E>> {};
template <class E, class M>
  requires IsOrd1<M>
struct Ord1<TyCon<ExceptT, E, M>> : platform::detail::ComposedOrd1<M, TyCon<Either, E>> {};
template <class E, class M>
  requires IsShow1<M>
struct Show1<TyCon<ExceptT, E, M>> : platform::detail::ComposedShow1<Show1<TyCon<ExceptT, E, M>>, TyCon<ExceptT, E, M>, M, TyCon<Either, E>> {
  static constexpr const char* name = "ExceptT";
};
template <class E, class M>
  requires IsContravariant<M>
struct Contravariant<TyCon<ExceptT, E, M>> : platform::detail::ComposedContravariant<TyCon<ExceptT, E, M>, M, TyCon<Either, E>> {};

}  // namespace strata
