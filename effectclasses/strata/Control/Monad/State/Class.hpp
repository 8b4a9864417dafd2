// The state capability: an action type M whose actions read and replace one
// value of the state type MonadState<M>::StateType. The state carriers
// (lazy and strict StateT and RWST) hold it; every other carrier passes the
// operations to its base through its lifting.
//
//   using M = TyCon<strict::StateT, Int, TyIdentity>;
//   auto m = strata::then(put<M>(Int(3)), modifyStrict<M>([](Int s) { return s + 1; }));
//   Int four = strict::execState(m, Int(0));
//
// Interface MonadState<M> (requires Monad<M>):
//   get()        the current state, unchanged; default state(s -> (s, s))
//   put(s1)      the state replaced; s1 is a Lazy<S>, so a pending new state
//                reaches a lazy carrier unexamined; default state(_ -> ((), s1))
//   state(f)     f : S -> (A, S) applied to the state; default through get
//                and put, the transition applied only when a part is used
// Minimal complete definition: state, or get and put.
// Laws: put(s) >> get == put(s) >> return s; get >>= put == return ();
//       modify(f) >> get == get >>= (s -> return f(s)).
// Derived (for every implementation): modify (one pending state step),
// modifyStrict (modify', the new state computed when the step runs), gets.
#pragma once

#include <concepts>
#include <utility>

#include "strata/Control/Monad/Trans/Cont.hpp"
#include "strata/Control/Monad/Trans/Error.hpp"
#include "strata/Control/Monad/Trans/Except.hpp"
#include "strata/Control/Monad/Trans/Identity.hpp"
#include "strata/Control/Monad/Trans/List.hpp"
#include "strata/Control/Monad/Trans/Maybe.hpp"
#include "strata/Control/Monad/Trans/RWS/Lazy.hpp"
#include "strata/Control/Monad/Trans/RWS/Strict.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/State/Lazy.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Control/Monad/Trans/Writer/Lazy.hpp"
#include "strata/Control/Monad/Trans/Writer/Strict.hpp"

namespace strata::effectclasses {

namespace detail {
// A carrier tag as one layer over its base: the transformer that lifts into
// it, the base's tag, and the carrier's own mapping of its inner action.
template <class T>
struct Layer;

#define STRATA_EFFECT_LAYER(TAG, TRANS, BASE, FIELD, ...)                   \
  __VA_ARGS__ struct Layer<TAG> {                                           \
    using trans = TRANS;                                                    \
    using base = BASE;                                                      \
    template <class Fn, class X>                                            \
    static auto mapInner(Fn f, const X& x) {                                \
      return App<TAG, typename X::value_type>{std::invoke(f, x.FIELD)};     \
    }                                                                       \
  }
#define STRATA_EFFECT_COMMA ,
template <class M>
STRATA_EFFECT_LAYER(TyCon<IdentityT STRATA_EFFECT_COMMA M>, TyTrans<IdentityT>, M, runIdentityT, );
template <class M>
STRATA_EFFECT_LAYER(TyCon<MaybeT STRATA_EFFECT_COMMA M>, TyTrans<MaybeT>, M, runMaybeT, );
template <class M>
STRATA_EFFECT_LAYER(TyCon<ListT STRATA_EFFECT_COMMA M>, TyTrans<ListT>, M, runListT, );
template <class E, class M>
STRATA_EFFECT_LAYER(TyCon<ExceptT STRATA_EFFECT_COMMA E STRATA_EFFECT_COMMA M>, TyTrans<ExceptT STRATA_EFFECT_COMMA E>, M,
                    runExceptT, );
template <class E, class M>
STRATA_EFFECT_LAYER(TyCon<ErrorT STRATA_EFFECT_COMMA E STRATA_EFFECT_COMMA M>, TyTrans<ErrorT STRATA_EFFECT_COMMA E>, M,
                    runErrorT, );
template <class W, class M>
STRATA_EFFECT_LAYER(TyCon<WriterT STRATA_EFFECT_COMMA W STRATA_EFFECT_COMMA M>, TyTrans<WriterT STRATA_EFFECT_COMMA W>, M,
                    runWriterT, );
template <class W, class M>
STRATA_EFFECT_LAYER(TyCon<strict::WriterT STRATA_EFFECT_COMMA W STRATA_EFFECT_COMMA M>,
                    TyTrans<strict::WriterT STRATA_EFFECT_COMMA W>, M, runWriterT, );
#undef STRATA_EFFECT_COMMA
#undef STRATA_EFFECT_LAYER

// The carriers whose inner action is a function of what they hold: their
// mapping runs the function's result through f.
template <class R, class M>
struct Layer<TyCon<ReaderT, R, M>> {
  using trans = TyTrans<ReaderT, R>;
  using base = M;
  template <class Fn, class X>
  static auto mapInner(Fn f, const X& x) {
    return mapReaderT(std::move(f), x);
  }
};
template <class S, class M>
struct Layer<TyCon<StateT, S, M>> {
  using trans = TyTrans<StateT, S>;
  using base = M;
  template <class Fn, class X>
  static auto mapInner(Fn f, const X& x) {
    return mapStateT(std::move(f), x);
  }
};
template <class S, class M>
struct Layer<TyCon<strict::StateT, S, M>> {
  using trans = TyTrans<strict::StateT, S>;
  using base = M;
  template <class Fn, class X>
  static auto mapInner(Fn f, const X& x) {
    return strict::mapStateT(std::move(f), x);
  }
};
template <class R, class W, class S, class M>
struct Layer<TyCon<RWST, R, W, S, M>> {
  using trans = TyTrans<RWST, R, W, S>;
  using base = M;
  template <class Fn, class X>
  static auto mapInner(Fn f, const X& x) {
    return mapRWST(std::move(f), x);
  }
};
template <class R, class W, class S, class M>
struct Layer<TyCon<strict::RWST, R, W, S, M>> {
  using trans = TyTrans<strict::RWST, R, W, S>;
  using base = M;
  template <class Fn, class X>
  static auto mapInner(Fn f, const X& x) {
    return strict::mapRWST(std::move(f), x);
  }
};
template <class R, class M>
struct Layer<TyCon<ContT, R, M>> {
  using trans = TyTrans<ContT, R>;
  using base = M;
};

// The base action x as an action of the carrier T.
template <class T, class MA>
App<T, ArgOf<MA>> liftInto(const MA& x) {
  return MonadTrans<typename Layer<T>::trans>::lift(x);
}

template <class I>
concept KeepsGet = requires { { I::get(DefaultProbe{}) } -> std::same_as<KeepsDefault>; };
template <class I>
concept KeepsPut = requires { { I::put(DefaultProbe{}) } -> std::same_as<KeepsDefault>; };
template <class I>
concept KeepsState = requires { { I::state(DefaultProbe{}) } -> std::same_as<KeepsDefault>; };
}  // namespace detail

template <class M>
struct MonadState;  // no primary: no implementation

template <class M>
concept IsMonadState = IsMonad<M> && requires { typename MonadState<M>::StateType; } &&
                       !(detail::KeepsState<MonadState<M>> &&
                         (detail::KeepsGet<MonadState<M>> || detail::KeepsPut<MonadState<M>>));

template <class M>
using StateOf = typename MonadState<M>::StateType;

template <class Self, class M, class S>
struct MonadStateDefaults {
  using StateType = S;
  static KeepsDefault get(DefaultProbe);
  static KeepsDefault put(DefaultProbe);
  static KeepsDefault state(DefaultProbe);
  static constexpr bool complete = !(detail::KeepsState<Self> && (detail::KeepsGet<Self> || detail::KeepsPut<Self>));

  static App<M, S> get() {
    static_assert(complete, "MonadState: an implementation must define state, or get and put");
    return Self::state([](const S& s) { return std::pair<S, S>(s, s); });
  }
  // One pair per use of put, shared by every run of the action.
  static App<M, Unit> put(Lazy<S> s1) {
    static_assert(complete, "MonadState: an implementation must define state, or get and put");
    Lazy<std::pair<Unit, S>> p = lazy([s1] { return std::pair<Unit, S>(unit, s1.force()); });
    return Self::state([p](const S&) { return p.force(); });
  }
  // get, then put of the pending second part, then its first part through
  // fmap (return after put, by the laws): neither put nor fmap looks at the
  // pair, so a lazy carrier applies f only when a part is used.
  template <class Fn>
    requires std::invocable<Fn&, const S&>
  static auto state(Fn f) {
    static_assert(complete, "MonadState: an implementation must define state, or get and put");
    using P = ResultOf<Fn&, const S&>;
    using A = typename P::first_type;
    return Monad<M>::bind(Self::get(), [f](const S& s) {
      Lazy<P> p = lazy([f, s] { return P(std::invoke(f, s)); });
      return Functor<M>::fmap([p](const Unit&) { return A(p.force().first); },
                              Self::put(lazy([p] { return S(p.force().second); })));
    });
  }
};

template <class M>
  requires IsMonadState<M>
App<M, StateOf<M>> get() {
  return MonadState<M>::get();
}
template <class M>
  requires IsMonadState<M>
App<M, Unit> put(StateOf<M> s) {
  return MonadState<M>::put(Lazy<StateOf<M>>::ready(std::move(s)));
}
template <class M, class Fn>
  requires IsMonadState<M>
auto state(Fn f) {
  return MonadState<M>::state(std::move(f));
}
// The new state f(s) is left pending until the state is next needed.
template <class M, class Fn>
  requires IsMonadState<M>
App<M, Unit> modify(Fn f) {
  using S = StateOf<M>;
  return MonadState<M>::state([f](const S& s) { return std::pair<Unit, S>(unit, S(std::invoke(f, s))); });
}
// modify': f(s) is computed when the step runs, before put, so a run of
// steps accumulates nothing and a failing f fails at its step.
template <class M, class Fn>
  requires IsMonadState<M>
App<M, Unit> modifyStrict(Fn f) {
  using S = StateOf<M>;
  return Monad<M>::bind(MonadState<M>::get(), [f](const S& s) { return MonadState<M>::put(Lazy<S>::ready(S(std::invoke(f, s)))); });
}
// f of the state, computed when the result is needed.
template <class M, class Fn>
  requires IsMonadState<M>
auto gets(Fn f) {
  return Functor<M>::fmap(std::move(f), MonadState<M>::get());
}

// --- Carriers that hold the state -------------------------------------------------

template <class S, class M>
  requires IsMonad<M>
struct MonadState<TyCon<StateT, S, M>> : MonadStateDefaults<MonadState<TyCon<StateT, S, M>>, TyCon<StateT, S, M>, S> {
  static StateT<S, M, S> get() { return strata::get<S, M>(); }
  static StateT<S, M, Unit> put(Lazy<S> s1) {
    return {[s1](Lazy<S>) { return ::strata::kiln::pureLazyPair<M>(Lazy<Unit>::ready(unit), s1); }};
  }
  template <class Fn>
    requires std::invocable<Fn&, const S&>
  static auto state(Fn f) {
    return strata::state<S, M>(std::move(f));
  }
};
template <class S, class M>
  requires IsMonad<M>
struct MonadState<TyCon<strict::StateT, S, M>>
    : MonadStateDefaults<MonadState<TyCon<strict::StateT, S, M>>, TyCon<strict::StateT, S, M>, S> {
  static strict::StateT<S, M, S> get() { return strict::get<S, M>(); }
  static strict::StateT<S, M, Unit> put(Lazy<S> s1) {
    return {[s1](S) { return Applicative<M>::template pure<std::pair<Unit, S>>(std::pair<Unit, S>(unit, s1.force())); }};
  }
  template <class Fn>
    requires std::invocable<Fn&, const S&>
  static auto state(Fn f) {
    return strict::state<S, M>(std::move(f));
  }
};
template <class R, class W, class S, class M>
  requires IsMonad<M> && IsMonoid<W>
struct MonadState<TyCon<RWST, R, W, S, M>>
    : MonadStateDefaults<MonadState<TyCon<RWST, R, W, S, M>>, TyCon<RWST, R, W, S, M>, S> {
  static RWST<R, W, S, M, S> get() { return strata::get<R, W, S, M>(); }
  static RWST<R, W, S, M, Unit> put(Lazy<S> s1) {
    return {[s1](R, Lazy<S>) {
      return ::strata::kiln::pureLazyTriple<M>(Lazy<Unit>::ready(unit), s1, ::strata::kiln::lazyEmpty<W>());
    }};
  }
  template <class Fn>
    requires std::invocable<Fn&, const S&>
  static auto state(Fn f) {
    return strata::state<R, W, S, M>(std::move(f));
  }
};
template <class R, class W, class S, class M>
  requires IsMonad<M> && IsMonoid<W>
struct MonadState<TyCon<strict::RWST, R, W, S, M>>
    : MonadStateDefaults<MonadState<TyCon<strict::RWST, R, W, S, M>>, TyCon<strict::RWST, R, W, S, M>, S> {
  static strict::RWST<R, W, S, M, S> get() { return strict::get<R, W, S, M>(); }
  static strict::RWST<R, W, S, M, Unit> put(Lazy<S> s1) {
    return {[s1](R, S) { return ::strata::kiln::pureTriple<M>(unit, s1.force(), Monoid<W>::mempty()); }};
  }
  template <class Fn>
    requires std::invocable<Fn&, const S&>
  static auto state(Fn f) {
    return strict::state<R, W, S, M>(std::move(f));
  }
};

// --- Carriers that pass the state through ---------------------------------------

namespace detail {
// Every operation is the base's, lifted; the transition and the new state
// reach the base unexamined.
template <class Self, class T>
struct LiftedState : MonadStateDefaults<Self, T, StateOf<typename Layer<T>::base>> {
  using N = typename Layer<T>::base;
  using S = StateOf<N>;
  static App<T, S> get() { return liftInto<T>(MonadState<N>::get()); }
  static App<T, Unit> put(Lazy<S> s1) { return liftInto<T>(MonadState<N>::put(std::move(s1))); }
  template <class Fn>
    requires std::invocable<Fn&, const S&>
  static auto state(Fn f) {
    return liftInto<T>(MonadState<N>::state(std::move(f)));
  }
};
}  // namespace detail

template <class R, class M>
  requires IsMonadState<M>
struct MonadState<TyCon<ContT, R, M>> : detail::LiftedState<MonadState<TyCon<ContT, R, M>>, TyCon<ContT, R, M>> {};
template <class E, class M>
  requires IsMonadState<M> && IsError<E>
struct MonadState<TyCon<ErrorT, E, M>> : detail::LiftedState<MonadState<TyCon<ErrorT, E, M>>, TyCon<ErrorT, E, M>> {};
template <class E, class M>
  requires IsMonadState<M>
struct MonadState<TyCon<ExceptT, E, M>> : detail::LiftedState<MonadState<TyCon<ExceptT, E, M>>, TyCon<ExceptT, E, M>> {};
template <class M>
  requires IsMonadState<M>
struct MonadState<TyCon<IdentityT, M>> : detail::LiftedState<MonadState<TyCon<IdentityT, M>>, TyCon<IdentityT, M>> {};
template <class M>
  requires IsMonadState<M>
struct MonadState<TyCon<ListT, M>> : detail::LiftedState<MonadState<TyCon<ListT, M>>, TyCon<ListT, M>> {};
template <class M>
  requires IsMonadState<M>
struct MonadState<TyCon<MaybeT, M>> : detail::LiftedState<MonadState<TyCon<MaybeT, M>>, TyCon<MaybeT, M>> {};
template <class R, class M>
  requires IsMonadState<M>
struct MonadState<TyCon<ReaderT, R, M>> : detail::LiftedState<MonadState<TyCon<ReaderT, R, M>>, TyCon<ReaderT, R, M>> {};
template <class W, class M>
  requires IsMonadState<M> && IsMonoid<W>
struct MonadState<TyCon<WriterT, W, M>> : detail::LiftedState<MonadState<TyCon<WriterT, W, M>>, TyCon<WriterT, W, M>> {};
template <class W, class M>
  requires IsMonadState<M> && IsMonoid<W>
struct MonadState<TyCon<strict::WriterT, W, M>>
    : detail::LiftedState<MonadState<TyCon<strict::WriterT, W, M>>, TyCon<strict::WriterT, W, M>> {};

}  // namespace strata::effectclasses
