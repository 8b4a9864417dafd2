// mapAccumM: a left-to-right traversal in a monad M that threads a state,
// and forAccumM, the same with the arguments in another order.
//
//   auto r = strata::preludeshim::mapAccumM<TyIdentity>(
//       [](Int s, Int a) { return Identity(std::pair(s + a, s)); }, Int(0), List<Int>{1, 2, 3});
//   // Identity (6, [0, 1, 3])
#pragma once

#include <utility>

#include "strata/Control/Monad.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/Immediate.hpp"

namespace strata::preludeshim {

namespace detail {
// The state a walk in a monad whose actions show their value at once
// threads: the caller's state, or the first action that had no value (after
// it no element function runs, as the monad's bind would not run them).
template <class S, class MR>
struct AccumOrStop {
  S s;
  Maybe<MR> stopped;
};
// The value a stopped walk's action would have had: it has none, so asking
// for it is an error ("mapAccumM: the impossible happened").
[[noreturn]] void accumStoppedValue();
}  // namespace detail

// f(state, element) gives an M action yielding (new state, new element).
// The walk is the structure's traversal in the strict state action type,
// whose list traversal is one loop: over Maybe, Either and Identity the
// state and the first failure are threaded through it, so a long structure
// costs no C++ frame per element; over other monads M is the state's inner
// action type (IO runs it in its loop).
template <class M, class Fn, class S, class TA>
auto mapAccumM(Fn f, S s, const TA& xs) {
  using A = ArgOf<TA>;
  using T = TagOf<TA>;
  using MB = ResultOf<Fn&, const S&, const A&>;
  using B = typename ArgOf<MB>::second_type;
  using TB = App<T, B>;
  if constexpr (strata::kiln::Immediate<M>::known) {
    using St = detail::AccumOrStop<S, MB>;
    using G = TyCon<strict::StateT, St, TyIdentity>;
    auto each = [f](const A& a) {
      return strict::StateT<St, TyIdentity, Maybe<B>>{[f, a](St st) {
        using P = std::pair<Maybe<B>, St>;
        if (st.stopped) return Identity<P>(P(Maybe<B>(), std::move(st)));
        MB r = std::invoke(f, st.s, a);
        if (const auto* v = strata::kiln::Immediate<M>::value(r)) {
          st.s = v->first;
          return Identity<P>(P(Maybe<B>(v->second), std::move(st)));
        }
        st.stopped.emplace(std::move(r));
        return Identity<P>(P(Maybe<B>(), std::move(st)));
      }};
    };
    auto [ys, end] = strict::runState(Traversable<T>::template traverse<G>(each, xs), St{std::move(s), Nothing});
    using R = std::pair<S, TB>;
    if (end.stopped)  // the failure itself, at the result's type
      return Functor<M>::fmap([](const std::pair<S, B>&) -> R { detail::accumStoppedValue(); }, *end.stopped);
    return Applicative<M>::template pure<R>(R(std::move(end.s), Functor<T>::fmap([](const Maybe<B>& b) { return *b; }, ys)));
  } else {
    using G = TyCon<strict::StateT, S, M>;
    auto each = [f](const A& a) {
      return strict::StateT<S, M, B>{[f, a](S st) {
        return Functor<M>::fmap([](const std::pair<S, B>& p) { return std::pair<B, S>(p.second, p.first); },
                                std::invoke(f, st, a));
      }};
    };
    return Functor<M>::fmap([](const std::pair<TB, S>& p) { return std::pair<S, TB>(p.second, p.first); },
                            strict::runStateT(Traversable<T>::template traverse<G>(each, xs), std::move(s)));
  }
}
template <class M, class S, class TA, class Fn>
auto forAccumM(S s, const TA& xs, Fn f) {
  return mapAccumM<M>(std::move(f), std::move(s), xs);
}

}  // namespace strata::preludeshim
