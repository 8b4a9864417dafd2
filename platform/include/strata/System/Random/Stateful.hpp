// Stateful generators and uniform values. A stateful generator is a handle g
// whose draws are actions of a monad M: StatefulGen<Gen, M>::uniformWord64(g)
// is the M action that draws one uniformly distributed 64-bit word. StateGenM
// is the handle of a pure generator held as the state of a state monad: each
// draw takes the generator from the state and leaves the next one there.
// Uniform<T>::uniformM(g) builds a uniform T from the draws of any handle.
//
//   using M = TyCon<strict::StateT, StdGen, TyIdentity>;
//   auto act = uniformM<UUID, M>(StateGenM<StdGen>{});
//   auto [u, g2] = strict::runState(act, mkStdGen(7));
//
// Interface StatefulGen<Gen, M>: uniformWord64(g) -> App<M, Word64>.
// Interface Uniform<T>: template <class M, class Gen> uniformM(g) -> App<M, T>.
#pragma once

#include <utility>

#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/System/Random.hpp"

namespace strata {

template <class Gen, class M>
struct StatefulGen;  // no primary: not a generator in M

template <class Gen, class M>
concept IsStatefulGen = requires(const Gen& g) {
  { StatefulGen<Gen, M>::uniformWord64(g) } -> std::same_as<App<M, Word64>>;
};

// The handle of the pure generator G held in a state monad's state.
template <class G>
struct StateGenM {
  friend constexpr bool operator==(const StateGenM&, const StateGenM&) = default;
};

// How a state-held generator reaches the state of M: M's state operation,
// state(f), which applies f to the state and keeps f's second result as the
// new state. The deliverable that gives action types their state capability
// supplies it (uniqueid, over the monad capability interfaces).
template <class M>
struct GenStateOf;

template <IsRandomGen G, class M>
  requires requires { GenStateOf<M>::state([](const G& g) { return RandomGen<G>::genWord64(g); }); }
struct StatefulGen<StateGenM<G>, M> {
  static App<M, Word64> uniformWord64(const StateGenM<G>&) {
    return GenStateOf<M>::state([](const G& g) { return RandomGen<G>::genWord64(g); });
  }
};

template <class M, class Gen>
  requires IsStatefulGen<Gen, M>
App<M, Word64> uniformWord64(const Gen& g) {
  return StatefulGen<Gen, M>::uniformWord64(g);
}

template <class T>
struct Uniform;  // no primary: no uniform values
// T has uniform values, drawn in M from the handle Gen.
template <class T, class M, class Gen>
concept IsUniform = IsStatefulGen<Gen, M> && requires(const Gen& g) {
  { Uniform<T>::template uniformM<M>(g) } -> std::same_as<App<M, T>>;
};

template <class T, class M, class Gen>
  requires IsStatefulGen<Gen, M>
App<M, T> uniformM(const Gen& g) {
  return Uniform<T>::template uniformM<M>(g);
}

}  // namespace strata
