// Distribution derived from a one-argument generic representation: a type
// whose representation has one constructor, every field built from the
// element (Par1, Rec1 of a distributive type, compositions), distributes
// field by field. A type writes its Distributive with these:
//
//   template <> struct distributive::Distributive<TyCon<Pair2>> : DistributiveDefaults<...> {
//     template <class H, class FA> static auto collect(H&& h, const FA& x) { return genericCollect<TyCon<Pair2>>(h, x); }
//   };
//
// Sums, fields not mentioning the element and types without constructors
// have no generic distribution: using one fails to compile.
#pragma once

#include <utility>

#include "strata/Data/Distributive.hpp"

namespace strata::distributive {

// h: A -> T<B>, x: F<A>, giving T<F<B>> through the representation's collect.
template <class Tag, class H, class FA>
auto genericCollect(H&& h, const FA& x) {
  using B = ArgOf<ResultOf<H&, const ArgOf<FA>&>>;
  using R = generics::TyRep1<Tag>;
  auto r = GDistributive<R>::collect(
      [h](const ArgOf<FA>& a) { return generics::Generic1<Tag>::template from1<B>(std::invoke(h, a)); }, x);
  return generics::Generic1<Tag>::template to1<App<TagOf<FA>, B>>(r);
}
// x: F<T<A>>, giving T<F<A>>.
template <class Tag, class FTA>
auto genericDistribute(const FTA& x) {
  using A = ArgOf<ArgOf<FTA>>;
  using R = generics::TyRep1<Tag>;
  auto reps = Functor<TagOf<FTA>>::fmap(
      [](const ArgOf<FTA>& t) { return generics::Generic1<Tag>::template from1<A>(t); }, x);
  return generics::Generic1<Tag>::template to1<App<TagOf<FTA>, A>>(GDistributive<R>::distribute(reps));
}

}  // namespace strata::distributive
