// bifoldMap1 written through a non-empty two-parameter traversal.
//
//   namespace sg = strata::semigroupoids;
//   String s = sg::bifoldMap1Default(showA, showB, std::pair(a, b));   // showA a <> showB b
#pragma once

#include "strata/Data/Semigroup/Traversable/Class.hpp"

namespace strata::semigroupoids {

// Both images joined with <> in the order bitraverse1 combines them, through
// the Apply of Const over m.
template <class Hn, class Kn, class PAB>
  requires IsBitraversable1<Tag2Of<PAB>>
auto bifoldMap1Default(Hn&& h, Kn&& k, const PAB& p) {
  using A = typename TyCon2Of<PAB>::arg1;
  using B = typename TyCon2Of<PAB>::arg2;
  using M = ResultOf<Hn&, const A&>;
  using C = TyCon<Const, M>;
  return Bitraversable1<Tag2Of<PAB>>::template bitraverse1<C>(
             [h = std::forward<Hn>(h)](const A& a) { return Const<M, Unit>(std::invoke(h, a)); },
             [k = std::forward<Kn>(k)](const B& b) { return Const<M, Unit>(M(std::invoke(k, b))); }, p)
      .getConst;
}

}  // namespace strata::semigroupoids
