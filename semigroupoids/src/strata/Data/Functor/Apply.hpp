// Free functions over Apply: flipped application, three-argument lifting and
// the generic forms that go through a type's one-parameter representation.
//
//   namespace sg = strata::semigroupoids;
//   sg::liftF3(f, xs, ys, zs);           // f x y z for every x, y, z, xs outermost
//   sg::applyFlipped(Maybe<Int>(2), fs);  // the functions of fs applied to 2
#pragma once

#include "strata/Data/Functor/Bind/Class.hpp"

namespace strata::semigroupoids {

// a <..> fs: liftF2 with the value operand first, so its effects come first
// wherever liftF2 runs its first operand's first.
template <class FA, class FF>
auto applyFlipped(const FA& a, const FF& fs) {
  return Apply<TagOf<FA>>::liftF2([](const ArgOf<FA>& x, const ArgOf<FF>& g) { return std::invoke(g, x); }, a, fs);
}

// ((fmap f a) <.> b) <.> c, grouped to the left.
template <class Fn, class FA, class FB, class FC>
auto liftF3(Fn f, const FA& a, const FB& b, const FC& c) {
  using F = TagOf<FA>;
  using A = ArgOf<FA>;
  using B = ArgOf<FB>;
  using C = ArgOf<FC>;
  using D = ResultOf<Fn&, const A&, const B&, const C&>;
  auto step = [f](const A& x) {
    return Function<Function<D(C)>(B)>([f, x](const B& y) { return Function<D(C)>([f, x, y](const C& z) { return std::invoke(f, x, y, z); }); });
  };
  return Apply<F>::apply(Apply<F>::apply(Functor<F>::fmap(step, a), b), c);
}

// The generic forms: F's values are converted to their representation, whose
// Apply does the work. Gen supplies from1 and to1.
template <class Gen, class Fn, class FA, class FB>
auto gliftF2(Fn&& g, const FA& a, const FB& b) {
  auto ra = Gen::from1(a);
  auto rb = Gen::from1(b);
  return Gen::to1(Apply<TagOf<decltype(ra)>>::liftF2(std::forward<Fn>(g), ra, rb));
}
template <class Gen, class Fn, class FA, class FB, class FC>
auto gliftF3(Fn f, const FA& a, const FB& b, const FC& c) {
  return Gen::to1(liftF3(std::move(f), Gen::from1(a), Gen::from1(b), Gen::from1(c)));
}

}  // namespace strata::semigroupoids
