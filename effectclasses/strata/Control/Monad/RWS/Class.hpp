// The combined capability: MonadRWS<M> stands for the environment, output
// and state capabilities of one action type together, with no operation of
// its own. Its components are the records ask, tell, get and the rest come
// from: MonoidRecord, ReaderRecord, WriterRecord, StateRecord. Both RWST
// forms have it, and ExceptT, ErrorT, IdentityT and MaybeT over a base
// that has it; no other carrier does.
//
//   template <class M> requires IsMonadRWS<M>
//   App<M, Unit> step() { return strata::bind(ask<M>(), [](auto r) { return tell<M>(show(r)); }); }
#pragma once

#include "strata/Control/Monad/Reader/Class.hpp"
#include "strata/Control/Monad/State/Class.hpp"
#include "strata/Control/Monad/Writer/Class.hpp"

namespace strata::effectclasses {

template <class M>
struct MonadRWS;  // no primary: no implementation

template <class M>
concept IsMonadRWS = requires { typename MonadRWS<M>::StateRecord; } && IsMonadReader<M> && IsMonadWriter<M> &&
                     IsMonadState<M>;

// The components of M's own three capabilities, in the interface's order.
template <class M>
struct MonadRWSComponents {
  using EnvType = EnvOf<M>;
  using OutputType = OutputOf<M>;
  using StateType = StateOf<M>;
  using MonoidRecord = Monoid<OutputType>;
  using ReaderRecord = MonadReader<M>;
  using WriterRecord = MonadWriter<M>;
  using StateRecord = MonadState<M>;
};

template <class R, class W, class S, class M>
  requires IsMonad<M> && IsMonoid<W>
struct MonadRWS<TyCon<RWST, R, W, S, M>> : MonadRWSComponents<TyCon<RWST, R, W, S, M>> {};
template <class R, class W, class S, class M>
  requires IsMonad<M> && IsMonoid<W>
struct MonadRWS<TyCon<strict::RWST, R, W, S, M>> : MonadRWSComponents<TyCon<strict::RWST, R, W, S, M>> {};
template <class E, class M>
  requires IsMonadRWS<M>
struct MonadRWS<TyCon<ExceptT, E, M>> : MonadRWSComponents<TyCon<ExceptT, E, M>> {};
template <class E, class M>
  requires IsMonadRWS<M> && IsError<E>
struct MonadRWS<TyCon<ErrorT, E, M>> : MonadRWSComponents<TyCon<ErrorT, E, M>> {};
template <class M>
  requires IsMonadRWS<M>
struct MonadRWS<TyCon<IdentityT, M>> : MonadRWSComponents<TyCon<IdentityT, M>> {};
template <class M>
  requires IsMonadRWS<M>
struct MonadRWS<TyCon<MaybeT, M>> : MonadRWSComponents<TyCon<MaybeT, M>> {};

}  // namespace strata::effectclasses
