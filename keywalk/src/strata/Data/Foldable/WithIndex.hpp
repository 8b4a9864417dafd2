// Operations derived from FoldableWithIndex: predicates, effect-only walks,
// searching, monadic folds and the list of (index, element) pairs. Each is
// one call of ifoldMap, ifoldr or ifoldl, so orders and early stops are the
// container's own.
//
//   Bool b = strata::keywalk::iany([](Int i, Int x) { return i == x; }, xs);
//   auto hit = strata::keywalk::ifind([](const String& k, Int) { return k == "a"; }, m);
//   List<std::pair<Int, Int>> ps = strata::keywalk::itoList(xs);      // lazily
#pragma once

#include "strata/WithIndex.hpp"
#include "strata/Kiln/ListBuild.hpp"

namespace strata::keywalk {

template <class P, class FA>
  requires IsFoldableWithIndex<TagOf<FA>>
Bool iany(P&& p, const FA& xs) {
  using I = typename FoldableWithIndex<TagOf<FA>>::Index;
  // Used at once: the fold's result is a plain Bool, read before the call returns.
  return FoldableWithIndex<TagOf<FA>>::ifoldMap([&p](const I& i, const ArgOf<FA>& a) { return Any(std::invoke(p, i, a)); }, xs).getAny;
}
template <class P, class FA>
  requires IsFoldableWithIndex<TagOf<FA>>
Bool iall(P&& p, const FA& xs) {
  using I = typename FoldableWithIndex<TagOf<FA>>::Index;
  // Used at once: the fold's result is a plain Bool, read before the call returns.
  return FoldableWithIndex<TagOf<FA>>::ifoldMap([&p](const I& i, const ArgOf<FA>& a) { return All(std::invoke(p, i, a)); }, xs).getAll;
}
template <class P, class FA>
  requires IsFoldableWithIndex<TagOf<FA>>
Bool inone(P&& p, const FA& xs) {
  return !iany(std::forward<P>(p), xs);
}
// No index: the container's plain foldMap into Any.
template <class P, class FA>
  requires IsFoldable<TagOf<FA>>
Bool none(P&& p, const FA& xs) {
  return !Foldable<TagOf<FA>>::foldMap([&p](const ArgOf<FA>& a) { return Any(std::invoke(p, a)); }, xs).getAny;  // used at once
}

// Effects in ifoldMap's order, combined by `*>`, the value replaced by unit.
template <class G, class Fn, class FA>
  requires IsFoldableWithIndex<TagOf<FA>> && IsApplicative<G>
App<G, Unit> itraverse_At(Fn&& f, const FA& xs) {
  using I = typename FoldableWithIndex<TagOf<FA>>::Index;
  using T = Traversed<Unit, G>;
  T t = FoldableWithIndex<TagOf<FA>>::ifoldMap(
      [f = std::forward<Fn>(f)](const I& i, const ArgOf<FA>& a) {
        return T(Functor<G>::fmap([](const auto&) { return Lazy<Unit>::ready(unit); }, std::invoke(f, i, a)));
      },
      xs);
  return Functor<G>::fmap([](const Lazy<Unit>&) { return unit; }, t.getTraversed);
}
template <class Fn, class FA>
  requires IsFoldableWithIndex<TagOf<FA>>
auto itraverse_(Fn&& f, const FA& xs) {
  using I = typename FoldableWithIndex<TagOf<FA>>::Index;
  return itraverse_At<TagOf<ResultOf<Fn&, const I&, const ArgOf<FA>&>>>(std::forward<Fn>(f), xs);
}
template <class FA, class Fn>
  requires IsFoldableWithIndex<TagOf<FA>>
auto ifor_(const FA& xs, Fn&& f) {
  return itraverse_(std::forward<Fn>(f), xs);
}
// The same combined by `>>`, then bound to return unit.
template <class Fn, class FA>
  requires IsFoldableWithIndex<TagOf<FA>>
auto imapM_(Fn&& f, const FA& xs) {
  using I = typename FoldableWithIndex<TagOf<FA>>::Index;
  using M = TagOf<ResultOf<Fn&, const I&, const ArgOf<FA>&>>;
  using S = Sequenced<Unit, M>;
  S s = FoldableWithIndex<TagOf<FA>>::ifoldMap(
      [f = std::forward<Fn>(f)](const I& i, const ArgOf<FA>& a) {
        return S(Monad<M>::bind(std::invoke(f, i, a), [](const auto&) { return Applicative<M>::template pure<Lazy<Unit>>(Lazy<Unit>::ready(unit)); }));
      },
      xs);
  return Monad<M>::bind(s.getSequenced, [](const Lazy<Unit>&) { return Applicative<M>::template pure<Unit>(unit); });
}
template <class FA, class Fn>
  requires IsFoldableWithIndex<TagOf<FA>>
auto iforM_(const FA& xs, Fn&& f) {
  return imapM_(std::forward<Fn>(f), xs);
}

// The lists joined in the container's order. The list monoid's append
// leaves its right operand for later, so this is ifoldr with the rest
// appended on demand: an endless container gives its first lists.
template <class Fn, class FA>
  requires IsFoldableWithIndex<TagOf<FA>>
auto iconcatMap(Fn&& f, const FA& xs) {
  using I = typename FoldableWithIndex<TagOf<FA>>::Index;
  using L = ResultOf<Fn&, const I&, const ArgOf<FA>&>;
  return FoldableWithIndex<TagOf<FA>>::ifoldr(
      [f = std::decay_t<Fn>(std::forward<Fn>(f))](const I& i, const ArgOf<FA>& a, const Lazy<L>& rest) {
        return append(std::invoke(f, i, a), L::lazy([rest] { return rest.force(); }));
      },
      L(), xs);
}

// The first (index, element) in ifoldr's order that p accepts; the rest of
// the fold is not computed once it is found.
template <class P, class FA>
  requires IsFoldableWithIndex<TagOf<FA>>
auto ifind(P&& p, const FA& xs) {
  using I = typename FoldableWithIndex<TagOf<FA>>::Index;
  using R = Maybe<std::pair<I, ArgOf<FA>>>;
  // Used at once: the result is a plain Maybe, whose rests are forced or dropped before the call returns.
  return FoldableWithIndex<TagOf<FA>>::ifoldr(
      [&p](const I& i, const ArgOf<FA>& a, const Lazy<R>& rest) -> R {
        if (std::invoke(p, i, a)) return std::pair<I, ArgOf<FA>>(i, a);
        return rest.force();
      },
      R(), xs);
}

// The (index, element) pairs in ifoldr's order, produced on demand.
template <class FA>
  requires IsFoldableWithIndex<TagOf<FA>>
auto itoList(const FA& xs) {
  using I = typename FoldableWithIndex<TagOf<FA>>::Index;
  using P = std::pair<I, ArgOf<FA>>;
  return FoldableWithIndex<TagOf<FA>>::ifoldr(
      [](const I& i, const ArgOf<FA>& a, const Lazy<List<P>>& rest) {
        return cons(P(i, a), List<P>::lazy([rest] { return rest.force(); }));
      },
      List<P>(), xs);
}

// Effects from the last element to the first (ifoldl over continuations).
// In a monad whose results are known at once (Maybe, Either, Identity) the
// continuations are a loop over ifoldl's pairs from the last, stopping at
// the first step without a value.
template <class Fn, class B, class FA>
  requires IsFoldableWithIndex<TagOf<FA>>
auto ifoldrM(Fn&& f, B z, const FA& xs) {
  using I = typename FoldableWithIndex<TagOf<FA>>::Index;
  using A = ArgOf<FA>;
  using MB = ResultOf<Fn&, const I&, const A&, const B&>;
  using M = TagOf<MB>;
  if constexpr (kiln::Immediate<M>::known) {
    using St = detail::Steps<I, A>;
    strata::kiln::RopeArena<std::pair<I, A>> arena;
    St steps = FoldableWithIndex<TagOf<FA>>::ifoldl(  // used at once: a left fold
        [&arena](const I& i, St acc, const A& a) { return St::join(acc, arena.one(i, a)); }, St(), xs);
    std::optional<MB> stop;
    steps.template forEach<true>([&](const std::pair<I, A>& p) {
      if (stop) return;
      MB r = std::invoke(f, p.first, p.second, std::as_const(z));
      if (const B* b = kiln::Immediate<M>::value(r)) z = *b;
      else stop.emplace(std::move(r));
    });
    if (stop) return std::move(*stop);
    return Applicative<M>::template pure<B>(std::move(z));
  } else {
    using K = Function<MB(B)>;
    // The monad may run the continuations later: each keeps f, shared.
    K k = FoldableWithIndex<TagOf<FA>>::ifoldl(
        [g = shareFn(std::forward<Fn>(f))](const I& i, K next, const A& x) {
          return K([g, next, i, x](B acc) { return Monad<M>::bind(g(i, x, acc), next); });
        },
        K([](B b) { return Applicative<M>::template pure<B>(std::move(b)); }), xs);
    return k(std::move(z));
  }
}
// Effects from the first element to the last (ifoldr over continuations).
// In a monad whose results are known at once, a loop over ifoldr's pairs,
// produced on demand, that stops at the first step without a value.
template <class Fn, class B, class FA>
  requires IsFoldableWithIndex<TagOf<FA>>
auto ifoldlM(Fn&& f, B z, const FA& xs) {
  using I = typename FoldableWithIndex<TagOf<FA>>::Index;
  using A = ArgOf<FA>;
  using MB = ResultOf<Fn&, const I&, const B&, const A&>;
  using M = TagOf<MB>;
  if constexpr (kiln::Immediate<M>::known) {
    for (auto it = strata::kiln::walk(itoList(xs)); it != strata::ListIterator<std::pair<I, A>>(); ++it) {
      MB r = std::invoke(f, std::as_const(it->first), std::as_const(z), std::as_const(it->second));
      const B* b = kiln::Immediate<M>::value(r);
      if (!b) return r;
      z = *b;
    }
    return Applicative<M>::template pure<B>(std::move(z));
  } else {
    using K = Function<MB(B)>;
    // The rest of the fold is made when the monad runs a step, later: the
    // fold's step and every continuation keep f, shared.
    K k = FoldableWithIndex<TagOf<FA>>::ifoldr(
        [g = shareFn(std::forward<Fn>(f))](const I& i, const A& x, const Lazy<K>& next) {
          return K([g, next, i, x](B acc) { return Monad<M>::bind(g(i, acc, x), next.force()); });
        },
        K([](B b) { return Applicative<M>::template pure<B>(std::move(b)); }), xs);
    return k(std::move(z));
  }
}

}  // namespace strata::keywalk
