// The platform's sequencing names as aliases of Apply, Bind and Plus, for
// code that has only Bind: ap, seqRight, seqLeft, bind and then take the
// record's type first; fail_ ignores its message and gives zero.
//
//   namespace d = strata::semigroupoids::do_;
//   auto r = d::bind(xs, [](Int x) { return d::then(ys, zs); });   // over NonEmpty, no pure needed
#pragma once

#include "strata/Data/Functor/Bind/Class.hpp"
#include "strata/Data/Functor/Plus.hpp"

namespace strata::semigroupoids::do_ {

// <*>
template <class FF, class FA>
auto ap(const FF& fs, const FA& xs) {
  return Apply<TagOf<FA>>::apply(fs, xs);
}
// *>
template <class FA, class FB>
auto seqRight(const FA& a, const FB& b) {
  return Apply<TagOf<FA>>::applyRight(a, b);
}
// <*
template <class FA, class FB>
auto seqLeft(const FA& a, const FB& b) {
  return Apply<TagOf<FA>>::applyLeft(a, b);
}
// >>=
template <class FA, class Fn>
auto bind(const FA& m, Fn&& k) {
  return Bind<TagOf<FA>>::bind(m, std::forward<Fn>(k));
}
// >>: .> of the Apply inside the Bind record.
template <class FA, class FB>
auto then(const FA& a, const FB& b) {
  return Bind<TagOf<FA>>::applyRecord::applyRight(a, b);
}
// The message is never looked at.
template <class F, class A, class Msg>
App<F, A> fail_(const Msg&) {
  return Plus<F>::template zero<A>();
}

}  // namespace strata::semigroupoids::do_
