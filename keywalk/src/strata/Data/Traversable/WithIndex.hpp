// Operations derived from TraversableWithIndex: flipped and monadic
// traversals and traversals that thread an accumulator.
//
//   auto r = strata::keywalk::ifor(xs, [](Int i, Int x) { return Just(i + x); });
//   auto [s, ys] = strata::keywalk::imapAccumL([](Int i, Int s, Int x) { return std::pair(s + x, i); }, Int(0), xs);
#pragma once

#include "strata/WithIndex.hpp"
#include "strata/Control/Applicative/Wrapped.hpp"

namespace strata::keywalk {

namespace detail {
// The state effects of the accumulating traversals: a function from the
// state to (the new state, the value). Back runs liftA2's right operand
// first (what Backwards makes of it), for imapAccumR.
template <bool Back>
struct Accum {
  template <class S, class A>
  struct State {
    Function<std::pair<S, A>(S)> run;
    explicit State(Function<std::pair<S, A>(S)> f) : run(std::move(f)) {}
  };
};
template <class S, class A>
using AccumState = Accum<false>::State<S, A>;
template <class S, class A>
using AccumStateBack = Accum<true>::State<S, A>;
template <class S>
using TyAccum = TyCon<Accum<false>::template State, S>;
template <class S>
using TyAccumBack = TyCon<Accum<true>::template State, S>;
}  // namespace detail

}  // namespace strata::keywalk

namespace strata {
namespace keywalk::detail {
// Functor and Applicative of the two state effects; Back runs liftA2's
// right operand first. A list traversal threads the state through one loop.
template <bool Back>
struct AccumInterfaces {
  template <class S, class A>
  using St = typename Accum<Back>::template State<S, A>;
  template <class S>
  struct Fun : FunctorDefaults<Fun<S>, TyCon<Accum<Back>::template State, S>> {
    template <class Fn, class A, class B = ResultOf<Fn&, const A&>>
    static St<S, B> fmap(Fn&& f, const St<S, A>& m) {
      return St<S, B>([m, f = std::decay_t<Fn>(f)](S s) {
        auto [s1, a] = m.run(std::move(s));
        return std::pair<S, B>(std::move(s1), std::invoke(f, a));
      });
    }
  };
  template <class S>
  struct App_ : ApplicativeDefaults<App_<S>, TyCon<Accum<Back>::template State, S>> {
    template <class A>
    static St<S, A> pure(A x) {
      return St<S, A>([x = std::move(x)](S s) { return std::pair<S, A>(std::move(s), x); });
    }
    template <class Fn, class A, class B, class C = ResultOf<Fn&, const A&, const B&>>
    static St<S, C> liftA2(Fn&& f, const St<S, A>& a, const St<S, B>& b) {
      return St<S, C>([a, b, f = std::decay_t<Fn>(f)](S s) {
        if constexpr (Back) {
          auto [s1, y] = b.run(std::move(s));
          auto [s2, x] = a.run(std::move(s1));
          return std::pair<S, C>(std::move(s2), std::invoke(f, x, y));
        } else {
          auto [s1, x] = a.run(std::move(s));
          auto [s2, y] = b.run(std::move(s1));
          return std::pair<S, C>(std::move(s2), std::invoke(f, x, y));
        }
      });
    }
    template <class Fn, class A, class B = ArgOf<ResultOf<Fn&, const A&>>>
    static St<S, List<B>> traverseList(Fn&& f, const List<A>& xs) {
      return St<S, List<B>>([f = std::decay_t<Fn>(f), xs](S s) {
        std::vector<St<S, B>> es;
        for (const A& x : xs) es.push_back(std::invoke(f, x));
        std::vector<std::optional<B>> ys(es.size());
        auto step = [&](std::size_t k) {
          auto [s1, y] = es[k].run(std::move(s));
          s = std::move(s1);
          ys[k].emplace(std::move(y));
        };
        if constexpr (Back)
          for (std::size_t k = es.size(); k-- > 0;) step(k);
        else
          for (std::size_t k = 0; k < es.size(); ++k) step(k);
        std::vector<B> out;
        out.reserve(ys.size());
        for (auto& y : ys) out.push_back(std::move(*y));
        return std::pair<S, List<B>>(std::move(s), List<B>(std::move(out)));
      });
    }
  };
};
}  // namespace keywalk::detail

template <class S>
struct Functor<keywalk::detail::TyAccum<S>> : keywalk::detail::AccumInterfaces<false>::Fun<S> {};
template <class S>
struct Applicative<keywalk::detail::TyAccum<S>> : keywalk::detail::AccumInterfaces<false>::App_<S> {};
template <class S>
struct Functor<keywalk::detail::TyAccumBack<S>>
    : keywalk::detail::AccumInterfaces<true>::Fun<S> {};
template <class S>
struct Applicative<keywalk::detail::TyAccumBack<S>>
    : keywalk::detail::AccumInterfaces<true>::App_<S> {};
}  // namespace strata

namespace strata::keywalk {

template <class FA, class Fn>
  requires IsTraversableWithIndex<TagOf<FA>>
auto ifor(const FA& xs, Fn&& f) {
  return itraverse(std::forward<Fn>(f), xs);
}
// The monad's own operations combine the effects.
template <class Fn, class FA>
  requires IsTraversableWithIndex<TagOf<FA>>
auto imapM(Fn&& f, const FA& xs) {
  using I = typename TraversableWithIndex<TagOf<FA>>::Index;
  using M = TagOf<ResultOf<Fn&, const I&, const ArgOf<FA>&>>;
  using B = ArgOf<ResultOf<Fn&, const I&, const ArgOf<FA>&>>;
  return TraversableWithIndex<TagOf<FA>>::template itraverse<TyCon<WrappedMonad, M>>(
             [f = std::forward<Fn>(f)](const I& i, const ArgOf<FA>& a) { return WrappedMonad<M, B>(std::invoke(f, i, a)); }, xs)
      .unwrapMonad;
}
template <class FA, class Fn>
  requires IsTraversableWithIndex<TagOf<FA>>
auto iforM(const FA& xs, Fn&& f) {
  return imapM(std::forward<Fn>(f), xs);
}

// f(i, s, a) -> (s', b); the state flows from the first element to the last.
// Returns (final state, new container).
template <class Fn, class S, class FA>
  requires IsTraversableWithIndex<TagOf<FA>>
auto imapAccumL(Fn&& f, S s0, const FA& xs) {
  using I = typename TraversableWithIndex<TagOf<FA>>::Index;
  using B = typename ResultOf<Fn&, const I&, const S&, const ArgOf<FA>&>::second_type;
  using St = detail::AccumState<S, B>;
  auto m = TraversableWithIndex<TagOf<FA>>::template itraverse<detail::TyAccum<S>>(
      [g = shareFn(std::forward<Fn>(f))](const I& i, const ArgOf<FA>& a) { return St([g, i, a](S s) { return g(i, s, a); }); },
      xs);
  return m.run(std::move(s0));
}
// The same with the state flowing from the last element to the first.
template <class Fn, class S, class FA>
  requires IsTraversableWithIndex<TagOf<FA>>
auto imapAccumR(Fn&& f, S s0, const FA& xs) {
  using I = typename TraversableWithIndex<TagOf<FA>>::Index;
  using B = typename ResultOf<Fn&, const I&, const S&, const ArgOf<FA>&>::second_type;
  using St = detail::AccumStateBack<S, B>;
  auto m = TraversableWithIndex<TagOf<FA>>::template itraverse<detail::TyAccumBack<S>>(
      [g = shareFn(std::forward<Fn>(f))](const I& i, const ArgOf<FA>& a) { return St([g, i, a](S s) { return g(i, s, a); }); },
      xs);
  return m.run(std::move(s0));
}

}  // namespace strata::keywalk
