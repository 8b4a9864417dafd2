// The reversed arrow: Dual<K, A, B> holds K's arrow from B to A, so
// composition runs the other way. Not the monoid wrapper of that name: it
// lives in semigroupoids::dual.
//
//   namespace sg = strata::semigroupoids;
//   sg::dual::Dual<TyFunction, Int, Int> f(inc), g(dbl);
//   sg::o(f, g).getDual;                          // sg::o(dbl, inc): inc first
#pragma once

#include "strata/Data/Groupoid.hpp"

namespace strata::semigroupoids::dual {

template <class K, class A, class B>
struct Dual {
  App2<K, B, A> getDual;
  explicit Dual(App2<K, B, A> f) : getDual(std::move(f)) {}
};

}  // namespace strata::semigroupoids::dual

namespace strata::semigroupoids {

template <class K>
  requires IsSemigroupoid<K>
struct Semigroupoid<TyCon2<dual::Dual, K>> {
  template <class J, class B, class A>
  static dual::Dual<K, A, B> o(const dual::Dual<K, J, B>& f, const dual::Dual<K, A, J>& g) {
    return dual::Dual<K, A, B>(Semigroupoid<K>::o(g.getDual, f.getDual));
  }
};
template <class K>
  requires IsGroupoid<K>
struct Groupoid<TyCon2<dual::Dual, K>> {
  using semigroupoid = Semigroupoid<TyCon2<dual::Dual, K>>;
  template <class A, class B>
  static dual::Dual<K, B, A> inv(const dual::Dual<K, A, B>& f) {
    return dual::Dual<K, B, A>(Groupoid<K>::inv(f.getDual));
  }
};

}  // namespace strata::semigroupoids

namespace strata {

template <class K>
  requires IsCategory<K>
struct Category<TyCon2<semigroupoids::dual::Dual, K>> {
  template <class A>
  static semigroupoids::dual::Dual<K, A, A> id() {
    return semigroupoids::dual::Dual<K, A, A>(Category<K>::template id<A>());
  }
  template <class C, class B, class A>
  static semigroupoids::dual::Dual<K, A, C> compose(const semigroupoids::dual::Dual<K, B, C>& f,
                                                    const semigroupoids::dual::Dual<K, A, B>& g) {
    return semigroupoids::dual::Dual<K, A, C>(Category<K>::compose(g.getDual, f.getDual));
  }
};

}  // namespace strata
