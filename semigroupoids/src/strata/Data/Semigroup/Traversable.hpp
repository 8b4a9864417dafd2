// Non-empty traversals and what is derived from them: foldMap1 written
// through a traversal, and traversals written through a type's generic
// one-parameter representation.
//
//   namespace sg = strata::semigroupoids;
//   List<Int> l = sg::foldMap1Default([](Int x) { return List<Int>{x}; }, xs);  // in traversal order
//   auto r = sg::gtraverse1<Gen>(h, value);   // Gen supplies from1 and to1
#pragma once

#include "strata/Data/Semigroup/Traversable/Class.hpp"

namespace strata::semigroupoids {

// h of every element joined with <>, in the order the traversal combines its
// effects: the traversal runs in Const over m, whose <.> joins contents.
template <class Fn, class TA>
  requires IsTraversable1<TagOf<TA>>
auto foldMap1Default(Fn&& h, const TA& xs) {
  using M = ResultOf<Fn&, const ArgOf<TA>&>;
  using C = TyCon<Const, M>;
  return Traversable1<TagOf<TA>>::template traverse1<C>(
             [h = std::forward<Fn>(h)](const ArgOf<TA>& a) { return Const<M, Unit>(std::invoke(h, a)); }, xs)
      .getConst;
}

// Through the representation: from1, the representation's traverse1, then
// to1 mapped over the effect.
template <class Gen, class Fn, class TA>
auto gtraverse1(Fn&& h, const TA& xs) {
  auto r = Gen::from1(xs);
  using R = TagOf<decltype(r)>;
  using F = TagOf<ResultOf<Fn&, const ArgOf<TA>&>>;
  auto out = Traversable1<R>::template traverse1<F>(std::forward<Fn>(h), r);
  return Functor<F>::fmap([](const auto& x) { return Gen::to1(x); }, out);
}
template <class Gen, class TFB>
auto gsequence1(const TFB& xs) {
  auto r = Gen::from1(xs);
  using R = TagOf<decltype(r)>;
  using F = TagOf<ArgOf<TFB>>;
  auto out = Traversable1<R>::template sequence1<F>(r);
  return Functor<F>::fmap([](const auto& x) { return Gen::to1(x); }, out);
}

}  // namespace strata::semigroupoids
