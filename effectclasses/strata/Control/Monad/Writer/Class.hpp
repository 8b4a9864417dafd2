// The output capability: an action type M whose actions produce output of
// the monoid MonadWriter<M>::OutputType, and can observe and rewrite the
// output of a sub-action. Pairs (output, value), both WriterT forms and both
// RWST forms hold it; ErrorT, ExceptT, IdentityT, MaybeT, ReaderT and both
// StateT forms pass it to their base. ContT and ListT have none.
//
//   using M = TyCon<strict::WriterT, String, TyIdentity>;
//   auto m = censor([](const String& w) { return w + "!"; }, tell<M>(String("hi")));
//   String out = strict::execWriter(m);        // "hi!"
//
// Interface MonadWriter<M> (requires Monad<M>, Monoid<OutputType>):
//   writer((a, w))  output w, value a; default tell(w) >> return a
//   tell(w)         output w, value (); default writer(((), w))
//   listen(x)       x's value paired with the output x produced (still produced)
//   pass(x)         x yields (a, f), f a Function<W(W)>: x's output replaced
//                   by f of it, value a
// Minimal complete definition: listen, pass, and writer or tell.
// Laws: listen(tell(w)) == tell(w) >> return ((), w);
//       censor(f, tell(w)) == tell(f(w)); listen(pure(a)) == pure((a, mempty)).
// Derived: listens(f, x), censor(f, x).
#pragma once

#include "strata/Control/Monad/Reader/Class.hpp"

namespace strata::effectclasses {

namespace detail {
template <class I>
concept KeepsWriter = requires { { I::writer(DefaultProbe{}) } -> std::same_as<KeepsDefault>; };
template <class I>
concept KeepsTell = requires { { I::tell(DefaultProbe{}) } -> std::same_as<KeepsDefault>; };
}  // namespace detail

template <class M>
struct MonadWriter;  // no primary: no implementation

template <class M>
concept IsMonadWriter = IsMonad<M> && requires { typename MonadWriter<M>::OutputType; } &&
                        IsMonoid<typename MonadWriter<M>::OutputType> &&
                        !(detail::KeepsWriter<MonadWriter<M>> && detail::KeepsTell<MonadWriter<M>>);

template <class M>
using OutputOf = typename MonadWriter<M>::OutputType;

template <class Self, class M, class W>
struct MonadWriterDefaults {
  using OutputType = W;
  static KeepsDefault writer(DefaultProbe);
  static KeepsDefault tell(DefaultProbe);
  static constexpr bool complete = !(detail::KeepsWriter<Self> && detail::KeepsTell<Self>);

  template <class A>
  static App<M, A> writer(std::pair<A, W> p) {
    static_assert(complete, "MonadWriter: an implementation must define writer or tell");
    return Monad<M>::then(Self::tell(p.second), Applicative<M>::template pure<A>(p.first));
  }
  static App<M, Unit> tell(W w) {
    static_assert(complete, "MonadWriter: an implementation must define writer or tell");
    return Self::writer(std::pair<Unit, W>(unit, std::move(w)));
  }
};

template <class M, class A, class W>
  requires IsMonadWriter<M>
App<M, A> writer(std::pair<A, W> p) {
  return MonadWriter<M>::writer(std::pair<A, OutputOf<M>>(std::move(p.first), std::move(p.second)));
}
template <class M>
  requires IsMonadWriter<M>
App<M, Unit> tell(OutputOf<M> w) {
  return MonadWriter<M>::tell(std::move(w));
}
template <class MA>
  requires IsMonadWriter<TagOf<MA>>
App<TagOf<MA>, std::pair<ArgOf<MA>, OutputOf<TagOf<MA>>>> listen(const MA& x) {
  return MonadWriter<TagOf<MA>>::listen(x);
}
template <class MA>
  requires IsMonadWriter<TagOf<MA>>
App<TagOf<MA>, typename ArgOf<MA>::first_type> pass(const MA& x) {
  return MonadWriter<TagOf<MA>>::pass(x);
}
// x's value paired with f of x's output; the output itself is unchanged.
template <class Fn, class MA>
  requires IsMonadWriter<TagOf<MA>>
auto listens(Fn f, const MA& x) {
  using M = TagOf<MA>;
  using A = ArgOf<MA>;
  using W = OutputOf<M>;
  using B = ResultOf<Fn&, const W&>;
  return Functor<M>::fmap([f](const std::pair<A, W>& p) { return std::pair<A, B>(p.first, std::invoke(f, p.second)); },
                          MonadWriter<M>::listen(x));
}
// x with its output replaced by f of it.
template <class Fn, class MA>
  requires IsMonadWriter<TagOf<MA>>
MA censor(Fn f, const MA& x) {
  using M = TagOf<MA>;
  using A = ArgOf<MA>;
  using W = OutputOf<M>;
  Function<W(W)> g = std::move(f);
  return MonadWriter<M>::pass(Functor<M>::fmap([g](const A& a) { return std::pair<A, Function<W(W)>>(a, g); }, x));
}

// --- Holders of the output --------------------------------------------------------

template <class W>
  requires IsMonoid<W>
struct MonadWriter<TyCon<std::pair, W>> : MonadWriterDefaults<MonadWriter<TyCon<std::pair, W>>, TyCon<std::pair, W>, W> {
  template <class A>
  static std::pair<W, A> writer(std::pair<A, W> p) {
    return {std::move(p.second), std::move(p.first)};
  }
  static std::pair<W, Unit> tell(W w) { return {std::move(w), unit}; }
  template <class A>
  static std::pair<W, std::pair<A, W>> listen(const std::pair<W, A>& x) {
    return {x.first, {x.second, x.first}};
  }
  template <class A, class F>
  static std::pair<W, A> pass(const std::pair<W, std::pair<A, F>>& x) {
    return {W(std::invoke(x.second.second, x.first)), x.second.first};
  }
};
template <class W, class M>
  requires IsMonad<M> && IsMonoid<W>
struct MonadWriter<TyCon<WriterT, W, M>> : MonadWriterDefaults<MonadWriter<TyCon<WriterT, W, M>>, TyCon<WriterT, W, M>, W> {
  template <class A>
  static WriterT<W, M, A> writer(std::pair<A, W> p) {
    return strata::writer<M>(std::move(p));
  }
  static WriterT<W, M, Unit> tell(W w) { return strata::tell<M>(std::move(w)); }
  template <class A>
  static WriterT<W, M, std::pair<A, W>> listen(const WriterT<W, M, A>& x) {
    return strata::listen(x);
  }
  template <class A, class F>
  static WriterT<W, M, A> pass(const WriterT<W, M, std::pair<A, F>>& x) {
    return strata::pass(x);
  }
};
template <class W, class M>
  requires IsMonad<M> && IsMonoid<W>
struct MonadWriter<TyCon<strict::WriterT, W, M>>
    : MonadWriterDefaults<MonadWriter<TyCon<strict::WriterT, W, M>>, TyCon<strict::WriterT, W, M>, W> {
  template <class A>
  static strict::WriterT<W, M, A> writer(std::pair<A, W> p) {
    return strict::writer<M>(std::move(p));
  }
  static strict::WriterT<W, M, Unit> tell(W w) { return strict::tell<M>(std::move(w)); }
  template <class A>
  static strict::WriterT<W, M, std::pair<A, W>> listen(const strict::WriterT<W, M, A>& x) {
    return strict::listen(x);
  }
  template <class A, class F>
  static strict::WriterT<W, M, A> pass(const strict::WriterT<W, M, std::pair<A, F>>& x) {
    return strict::pass(x);
  }
};
template <class R, class W, class S, class M>
  requires IsMonad<M> && IsMonoid<W>
struct MonadWriter<TyCon<RWST, R, W, S, M>>
    : MonadWriterDefaults<MonadWriter<TyCon<RWST, R, W, S, M>>, TyCon<RWST, R, W, S, M>, W> {
  template <class A>
  static RWST<R, W, S, M, A> writer(std::pair<A, W> p) {
    return strata::writer<R, S, M>(std::move(p));
  }
  static RWST<R, W, S, M, Unit> tell(W w) { return strata::tell<R, S, M>(std::move(w)); }
  template <class A>
  static RWST<R, W, S, M, std::pair<A, W>> listen(const RWST<R, W, S, M, A>& x) {
    return strata::listen(x);
  }
  template <class A, class F>
  static RWST<R, W, S, M, A> pass(const RWST<R, W, S, M, std::pair<A, F>>& x) {
    return strata::pass(x);
  }
};
template <class R, class W, class S, class M>
  requires IsMonad<M> && IsMonoid<W>
struct MonadWriter<TyCon<strict::RWST, R, W, S, M>>
    : MonadWriterDefaults<MonadWriter<TyCon<strict::RWST, R, W, S, M>>, TyCon<strict::RWST, R, W, S, M>, W> {
  template <class A>
  static strict::RWST<R, W, S, M, A> writer(std::pair<A, W> p) {
    return strict::writer<R, S, M>(std::move(p));
  }
  static strict::RWST<R, W, S, M, Unit> tell(W w) { return strict::tell<R, S, M>(std::move(w)); }
  template <class A>
  static strict::RWST<R, W, S, M, std::pair<A, W>> listen(const strict::RWST<R, W, S, M, A>& x) {
    return strict::listen(x);
  }
  template <class A, class F>
  static strict::RWST<R, W, S, M, A> pass(const strict::RWST<R, W, S, M, std::pair<A, F>>& x) {
    return strict::pass(x);
  }
};

// --- Carriers that pass the output through --------------------------------------

namespace detail {
template <class N>
struct BaseListen {
  template <class X>
  auto operator()(const X& inner) const {
    return MonadWriter<N>::listen(inner);
  }
};
template <class N>
struct BasePass {
  template <class X>
  auto operator()(const X& inner) const {
    return MonadWriter<N>::pass(inner);
  }
};

// writer and tell lifted; listen and pass through the carrier's own
// liftListen and liftPass over the base's.
template <class Self, class T>
struct LiftedWriter : MonadWriterDefaults<Self, T, OutputOf<typename Layer<T>::base>> {
  using N = typename Layer<T>::base;
  using W = OutputOf<N>;
  template <class A>
  static App<T, A> writer(std::pair<A, W> p) {
    return liftInto<T>(MonadWriter<N>::writer(std::move(p)));
  }
  static App<T, Unit> tell(W w) { return liftInto<T>(MonadWriter<N>::tell(std::move(w))); }
  template <class X>
  static auto listen(const X& x) {
    return liftListen(BaseListen<N>{}, x);
  }
  template <class X>
  static auto pass(const X& x) {
    return liftPass(BasePass<N>{}, x);
  }
};
}  // namespace detail

template <class E, class M>
  requires IsMonadWriter<M> && IsError<E>
struct MonadWriter<TyCon<ErrorT, E, M>> : detail::LiftedWriter<MonadWriter<TyCon<ErrorT, E, M>>, TyCon<ErrorT, E, M>> {};
template <class E, class M>
  requires IsMonadWriter<M>
struct MonadWriter<TyCon<ExceptT, E, M>> : detail::LiftedWriter<MonadWriter<TyCon<ExceptT, E, M>>, TyCon<ExceptT, E, M>> {};
template <class M>
  requires IsMonadWriter<M>
struct MonadWriter<TyCon<MaybeT, M>> : detail::LiftedWriter<MonadWriter<TyCon<MaybeT, M>>, TyCon<MaybeT, M>> {};
template <class S, class M>
  requires IsMonadWriter<M>
struct MonadWriter<TyCon<StateT, S, M>> : detail::LiftedWriter<MonadWriter<TyCon<StateT, S, M>>, TyCon<StateT, S, M>> {};
template <class S, class M>
  requires IsMonadWriter<M>
struct MonadWriter<TyCon<strict::StateT, S, M>>
    : detail::LiftedWriter<MonadWriter<TyCon<strict::StateT, S, M>>, TyCon<strict::StateT, S, M>> {
  using N = M;
  template <class A>
  static auto listen(const strict::StateT<S, M, A>& x) {
    return strict::liftListen(detail::BaseListen<M>{}, x);
  }
  template <class A, class F>
  static auto pass(const strict::StateT<S, M, std::pair<A, F>>& x) {
    return strict::liftPass(detail::BasePass<M>{}, x);
  }
};
template <class M>
  requires IsMonadWriter<M>
struct MonadWriter<TyCon<IdentityT, M>> : detail::LiftedWriter<MonadWriter<TyCon<IdentityT, M>>, TyCon<IdentityT, M>> {
  template <class A>
  static IdentityT<M, std::pair<A, OutputOf<M>>> listen(const IdentityT<M, A>& x) {
    return {MonadWriter<M>::listen(x.runIdentityT)};
  }
  template <class A, class F>
  static IdentityT<M, A> pass(const IdentityT<M, std::pair<A, F>>& x) {
    return {MonadWriter<M>::pass(x.runIdentityT)};
  }
};
template <class R, class M>
  requires IsMonadWriter<M>
struct MonadWriter<TyCon<ReaderT, R, M>> : detail::LiftedWriter<MonadWriter<TyCon<ReaderT, R, M>>, TyCon<ReaderT, R, M>> {
  template <class A>
  static ReaderT<R, M, std::pair<A, OutputOf<M>>> listen(const ReaderT<R, M, A>& x) {
    return mapReaderT(detail::BaseListen<M>{}, x);
  }
  template <class A, class F>
  static ReaderT<R, M, A> pass(const ReaderT<R, M, std::pair<A, F>>& x) {
    return mapReaderT(detail::BasePass<M>{}, x);
  }
};

}  // namespace strata::effectclasses
