// mapAccumM: a left-to-right traversal in a monad M that threads a state,
// and forAccumM, the same with the arguments in another order.
//
//   auto r = strata::preludeshim::mapAccumM<TyIdentity>(
//       [](Int s, Int a) { return Identity(std::pair(s + a, s)); }, Int(0), List<Int>{1, 2, 3});
//   // Identity (6, [0, 1, 3])
#pragma once

#include <functional>
#include <utility>

#include "strata/Control/Monad.hpp"
#include "strata/Data/Traversable.hpp"

namespace strata::preludeshim {

namespace detail {
// A state-passing action over M: given a state, an action yielding the new
// state and a value. Used only to run mapAccumM.
template <class S, class M, class A>
struct StateT {
  std::function<App<M, std::pair<S, A>>(S)> runStateT;
};
template <class S, class M>
using TyStateT = TyCon<StateT, S, M>;
}  // namespace detail

}  // namespace strata::preludeshim

namespace strata {

template <class S, class M>
struct Functor<preludeshim::detail::TyStateT<S, M>>
    : FunctorDefaults<Functor<preludeshim::detail::TyStateT<S, M>>, preludeshim::detail::TyStateT<S, M>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const preludeshim::detail::StateT<S, M, A>& m) {
    using B = ResultOf<Fn&, const A&>;
    return preludeshim::detail::StateT<S, M, B>{[f = std::decay_t<Fn>(std::forward<Fn>(f)), m](S s) {
      return Monad<M>::bind(m.runStateT(std::move(s)), [f](const std::pair<S, A>& p) {
        return Applicative<M>::template pure<std::pair<S, B>>(std::pair<S, B>(p.first, std::invoke(f, p.second)));
      });
    }};
  }
};
template <class S, class M>
struct Applicative<preludeshim::detail::TyStateT<S, M>>
    : ApplicativeDefaults<Applicative<preludeshim::detail::TyStateT<S, M>>, preludeshim::detail::TyStateT<S, M>> {
  template <class A>
  static preludeshim::detail::StateT<S, M, A> pure(A x) {
    return {[x = std::move(x)](S s) { return Applicative<M>::template pure<std::pair<S, A>>(std::pair<S, A>(std::move(s), x)); }};
  }
  // Runs the first action on the state, the second on the state it leaves.
  template <class Fn, class A, class B>
  static auto liftA2(Fn&& f, const preludeshim::detail::StateT<S, M, A>& ma,
                     const preludeshim::detail::StateT<S, M, B>& mb) {
    using C = ResultOf<Fn&, const A&, const B&>;
    return preludeshim::detail::StateT<S, M, C>{[f = std::decay_t<Fn>(std::forward<Fn>(f)), ma, mb](S s) {
      return Monad<M>::bind(ma.runStateT(std::move(s)), [f, mb](const std::pair<S, A>& p) {
        return Monad<M>::bind(mb.runStateT(p.first), [f, a = p.second](const std::pair<S, B>& q) {
          return Applicative<M>::template pure<std::pair<S, C>>(std::pair<S, C>(q.first, std::invoke(f, a, q.second)));
        });
      });
    }};
  }
};
template <class S, class M>
struct Monad<preludeshim::detail::TyStateT<S, M>>
    : MonadDefaults<Monad<preludeshim::detail::TyStateT<S, M>>, preludeshim::detail::TyStateT<S, M>> {
  template <class A, class Fn>
  static auto bind(const preludeshim::detail::StateT<S, M, A>& m, Fn&& k) {
    using R = ResultOf<Fn&, const A&>;
    return R{[m, k = std::decay_t<Fn>(std::forward<Fn>(k))](S s) {
      return Monad<M>::bind(m.runStateT(std::move(s)),
                            [k](const std::pair<S, A>& p) { return std::invoke(k, p.second).runStateT(p.first); });
    }};
  }
};

namespace preludeshim {

// f(state, element) gives an M action yielding (new state, new element).
template <class M, class Fn, class S, class TA>
auto mapAccumM(Fn f, S s, const TA& xs) {
  using A = ArgOf<TA>;
  using MB = ResultOf<Fn&, const S&, const A&>;
  using B = typename ArgOf<MB>::second_type;
  using G = detail::TyStateT<S, M>;
  auto st = Traversable<TagOf<TA>>::template traverse<G>(
      [f](const A& a) { return detail::StateT<S, M, B>{[f, a](S st) { return std::invoke(f, st, a); }}; }, xs);
  return st.runStateT(std::move(s));
}
template <class M, class S, class TA, class Fn>
auto forAccumM(S s, const TA& xs, Fn f) {
  return mapAccumM<M>(std::move(f), std::move(s), xs);
}

}  // namespace preludeshim
}  // namespace strata
