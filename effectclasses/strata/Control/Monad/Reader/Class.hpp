// The environment capability: an action type M whose actions read an
// environment of type MonadReader<M>::EnvType and run a sub-action under a
// changed one. Functions from R, ReaderT and both RWST forms hold it; the
// other carriers pass it to their base, and ContT restores the outer
// environment for everything that returns through its continuation.
//
//   using M = TyCon<ReaderT, Int, TyIdentity>;
//   auto m = local([](Int e) { return e * 2; }, asks<M>([](Int e) { return e + 1; }));
//   Int seven = runReader(m, Int(3));
//
// Interface MonadReader<M> (requires Monad<M>):
//   ask()         the environment; default reader(id)
//   local(f, x)   x run with the environment f(r); required
//   reader(g)     g of the environment; default ask >>= return . g
// Minimal complete definition: local, and ask or reader.
// Laws: local(f, ask) == fmap(f, ask); local(f, local(g, x)) == local(g . f, x);
//       local(f, pure(a)) == pure(a); reader(g) == fmap(g, ask).
#pragma once

#include "strata/Control/Monad/State/Class.hpp"

namespace strata::effectclasses {

namespace detail {
template <class I>
concept KeepsAsk = requires { { I::ask(DefaultProbe{}) } -> std::same_as<KeepsDefault>; };
template <class I>
concept KeepsReader = requires { { I::reader(DefaultProbe{}) } -> std::same_as<KeepsDefault>; };
}  // namespace detail

template <class M>
struct MonadReader;  // no primary: no implementation

template <class M>
concept IsMonadReader = IsMonad<M> && requires { typename MonadReader<M>::EnvType; } &&
                        !(detail::KeepsAsk<MonadReader<M>> && detail::KeepsReader<MonadReader<M>>);

template <class M>
using EnvOf = typename MonadReader<M>::EnvType;

template <class Self, class M, class R>
struct MonadReaderDefaults {
  using EnvType = R;
  static KeepsDefault ask(DefaultProbe);
  static KeepsDefault reader(DefaultProbe);
  static constexpr bool complete = !(detail::KeepsAsk<Self> && detail::KeepsReader<Self>);

  static App<M, R> ask() {
    static_assert(complete, "MonadReader: an implementation must define ask or reader");
    return Self::reader([](const R& r) { return r; });
  }
  template <class Fn>
    requires std::invocable<Fn&, const R&>
  static App<M, ResultOf<Fn&, const R&>> reader(Fn g) {
    static_assert(complete, "MonadReader: an implementation must define ask or reader");
    using A = ResultOf<Fn&, const R&>;
    return Monad<M>::bind(Self::ask(), [g](const R& r) { return Applicative<M>::template pure<A>(std::invoke(g, r)); });
  }
};

template <class M>
  requires IsMonadReader<M>
App<M, EnvOf<M>> ask() {
  return MonadReader<M>::ask();
}
template <class Fn, class MA>
  requires IsMonadReader<TagOf<MA>>
MA local(Fn f, const MA& x) {
  return MonadReader<TagOf<MA>>::local(std::move(f), x);
}
template <class M, class Fn>
  requires IsMonadReader<M>
auto reader(Fn g) {
  return MonadReader<M>::reader(std::move(g));
}
// reader under a second name.
template <class M, class Fn>
  requires IsMonadReader<M>
auto asks(Fn g) {
  return MonadReader<M>::reader(std::move(g));
}

// --- Holders of the environment ---------------------------------------------------

template <class R>
struct MonadReader<TyConFn<R>> : MonadReaderDefaults<MonadReader<TyConFn<R>>, TyConFn<R>, R> {
  static Function<R(R)> ask() {
    return [](R r) { return r; };
  }
  template <class Fn, class A>
  static Function<A(R)> local(Fn f, const Function<A(R)>& x) {
    return [f, x](R r) { return x(R(std::invoke(f, r))); };
  }
  template <class Fn>
    requires std::invocable<Fn&, const R&>
  static Function<ResultOf<Fn&, const R&>(R)> reader(Fn g) {
    return g;
  }
};
template <class R, class M>
  requires IsMonad<M>
struct MonadReader<TyCon<ReaderT, R, M>> : MonadReaderDefaults<MonadReader<TyCon<ReaderT, R, M>>, TyCon<ReaderT, R, M>, R> {
  static ReaderT<R, M, R> ask() { return strata::ask<R, M>(); }
  template <class Fn, class A>
  static ReaderT<R, M, A> local(Fn f, const ReaderT<R, M, A>& x) {
    return withReaderT<R>(std::move(f), x);
  }
  template <class Fn>
    requires std::invocable<Fn&, const R&>
  static auto reader(Fn g) {
    return strata::reader<R, M>(std::move(g));
  }
};
template <class R, class W, class S, class M>
  requires IsMonad<M> && IsMonoid<W>
struct MonadReader<TyCon<RWST, R, W, S, M>>
    : MonadReaderDefaults<MonadReader<TyCon<RWST, R, W, S, M>>, TyCon<RWST, R, W, S, M>, R> {
  static RWST<R, W, S, M, R> ask() { return strata::ask<R, W, S, M>(); }
  template <class Fn, class A>
  static RWST<R, W, S, M, A> local(Fn f, const RWST<R, W, S, M, A>& x) {
    return strata::local(std::move(f), x);
  }
  template <class Fn>
    requires std::invocable<Fn&, const R&>
  static auto reader(Fn g) {
    return strata::reader<R, W, S, M>(std::move(g));
  }
};
template <class R, class W, class S, class M>
  requires IsMonad<M> && IsMonoid<W>
struct MonadReader<TyCon<strict::RWST, R, W, S, M>>
    : MonadReaderDefaults<MonadReader<TyCon<strict::RWST, R, W, S, M>>, TyCon<strict::RWST, R, W, S, M>, R> {
  static strict::RWST<R, W, S, M, R> ask() { return strict::ask<R, W, S, M>(); }
  template <class Fn, class A>
  static strict::RWST<R, W, S, M, A> local(Fn f, const strict::RWST<R, W, S, M, A>& x) {
    return strict::local(std::move(f), x);
  }
  template <class Fn>
    requires std::invocable<Fn&, const R&>
  static auto reader(Fn g) {
    return strict::reader<R, W, S, M>(std::move(g));
  }
};

// --- Carriers that pass the environment through ---------------------------------

namespace detail {
// ask and reader lifted; local runs the base's local over the carrier's
// inner action, through the carrier's own mapping.
template <class Self, class T>
struct LiftedReader : MonadReaderDefaults<Self, T, EnvOf<typename Layer<T>::base>> {
  using N = typename Layer<T>::base;
  using R = EnvOf<N>;
  static App<T, R> ask() { return liftInto<T>(MonadReader<N>::ask()); }
  template <class Fn>
    requires std::invocable<Fn&, const R&>
  static auto reader(Fn g) {
    return liftInto<T>(MonadReader<N>::reader(std::move(g)));
  }
  template <class Fn, class X>
  static X local(Fn f, const X& x) {
    return Layer<T>::mapInner([f](const auto& inner) { return MonadReader<N>::local(f, inner); }, x);
  }
};
}  // namespace detail

template <class E, class M>
  requires IsMonadReader<M> && IsError<E>
struct MonadReader<TyCon<ErrorT, E, M>> : detail::LiftedReader<MonadReader<TyCon<ErrorT, E, M>>, TyCon<ErrorT, E, M>> {};
template <class E, class M>
  requires IsMonadReader<M>
struct MonadReader<TyCon<ExceptT, E, M>> : detail::LiftedReader<MonadReader<TyCon<ExceptT, E, M>>, TyCon<ExceptT, E, M>> {};
template <class M>
  requires IsMonadReader<M>
struct MonadReader<TyCon<IdentityT, M>> : detail::LiftedReader<MonadReader<TyCon<IdentityT, M>>, TyCon<IdentityT, M>> {};
template <class M>
  requires IsMonadReader<M>
struct MonadReader<TyCon<MaybeT, M>> : detail::LiftedReader<MonadReader<TyCon<MaybeT, M>>, TyCon<MaybeT, M>> {};
template <class M>
  requires IsMonadReader<M>
struct MonadReader<TyCon<ListT, M>> : detail::LiftedReader<MonadReader<TyCon<ListT, M>>, TyCon<ListT, M>> {};
template <class S, class M>
  requires IsMonadReader<M>
struct MonadReader<TyCon<StateT, S, M>> : detail::LiftedReader<MonadReader<TyCon<StateT, S, M>>, TyCon<StateT, S, M>> {};
template <class S, class M>
  requires IsMonadReader<M>
struct MonadReader<TyCon<strict::StateT, S, M>>
    : detail::LiftedReader<MonadReader<TyCon<strict::StateT, S, M>>, TyCon<strict::StateT, S, M>> {};
template <class W, class M>
  requires IsMonadReader<M> && IsMonoid<W>
struct MonadReader<TyCon<WriterT, W, M>> : detail::LiftedReader<MonadReader<TyCon<WriterT, W, M>>, TyCon<WriterT, W, M>> {};
template <class W, class M>
  requires IsMonadReader<M> && IsMonoid<W>
struct MonadReader<TyCon<strict::WriterT, W, M>>
    : detail::LiftedReader<MonadReader<TyCon<strict::WriterT, W, M>>, TyCon<strict::WriterT, W, M>> {};

// ContT: the block sees f of the environment in force where it starts, and
// every return through its continuation, a later re-entry included, sees
// that environment again.
template <class R, class M>
  requires IsMonadReader<M>
struct MonadReader<TyCon<ContT, R, M>> : MonadReaderDefaults<MonadReader<TyCon<ContT, R, M>>, TyCon<ContT, R, M>, EnvOf<M>> {
  using E = EnvOf<M>;
  static ContT<R, M, E> ask() { return detail::liftInto<TyCon<ContT, R, M>>(MonadReader<M>::ask()); }
  template <class Fn>
    requires std::invocable<Fn&, const E&>
  static auto reader(Fn g) {
    return detail::liftInto<TyCon<ContT, R, M>>(MonadReader<M>::reader(std::move(g)));
  }
  template <class Fn, class A>
  static ContT<R, M, A> local(Fn f, const ContT<R, M, A>& x) {
    return liftLocal(MonadReader<M>::ask(), [](const auto& g, const auto& inner) { return MonadReader<M>::local(g, inner); },
                     std::move(f), x);
  }
};

}  // namespace strata::effectclasses
