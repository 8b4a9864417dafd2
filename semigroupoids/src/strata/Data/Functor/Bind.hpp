// Free functions over Bind: the flipped bind and the two compositions of
// continuations, and the generic bind through a type's representation.
//
//   namespace sg = strata::semigroupoids;
//   sg::bindFlipped(k, m);                 // m >>- k
//   auto both = sg::kleisliLR(f, g);       // x -> f x >>- g
#pragma once

#include "strata/Data/Functor/Apply.hpp"
#include "strata/Data/Functor/Bind/Class.hpp"

namespace strata::semigroupoids {

// k -<< m
template <class Fn, class FA>
auto bindFlipped(Fn&& k, const FA& m) {
  return Bind<TagOf<FA>>::bind(m, std::forward<Fn>(k));
}
// f ->- g: f runs first.
template <class F, class G>
auto kleisliLR(F f, G g) {
  return [f, g](const auto& x) { return semigroupoids::bind(std::invoke(f, x), g); };
}
// g -<- f: the same composition written with the later function first.
template <class G, class F>
auto kleisliRL(G g, F f) {
  return [f, g](const auto& x) { return semigroupoids::bind(std::invoke(f, x), g); };
}
// Gen supplies from1 and to1.
template <class Gen, class FA, class Fn>
auto gbind(const FA& m, Fn k) {
  auto rm = Gen::from1(m);
  return Gen::to1(Bind<TagOf<decltype(rm)>>::bind(rm, [k](const auto& x) { return Gen::from1(std::invoke(k, x)); }));
}

}  // namespace strata::semigroupoids
