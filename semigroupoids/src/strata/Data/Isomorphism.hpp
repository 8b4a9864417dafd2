// Two-way arrows: an Iso holds an arrow and its way back. Composition
// composes both ways (the backward arrows in the other order); inv swaps
// them, so Iso over any semigroupoid is a groupoid.
//
//   namespace sg = strata::semigroupoids;
//   sg::Iso<TyFunction, Int, Int> neg(negate, negate);
//   auto same = sg::inv(sg::inv(neg));            // embed and project as they were
#pragma once

#include "strata/Data/Groupoid.hpp"

namespace strata::semigroupoids {

// A record, not a wrapper: both fields are held and taken apart together.
template <class K, class A, class B>
struct Iso {
  App2<K, A, B> embed;
  App2<K, B, A> project;
  Iso(App2<K, A, B> e, App2<K, B, A> p) : embed(std::move(e)), project(std::move(p)) {}
};

template <class K>
  requires IsSemigroupoid<K>
struct Semigroupoid<TyCon2<Iso, K>> {
  template <class J, class B, class A>
  static Iso<K, A, B> o(const Iso<K, J, B>& f, const Iso<K, A, J>& g) {
    return Iso<K, A, B>(Semigroupoid<K>::o(f.embed, g.embed), Semigroupoid<K>::o(g.project, f.project));
  }
};
template <class K>
  requires IsSemigroupoid<K>
struct Groupoid<TyCon2<Iso, K>> {
  using semigroupoid = Semigroupoid<TyCon2<Iso, K>>;
  template <class A, class B>
  static Iso<K, B, A> inv(const Iso<K, A, B>& f) {
    return Iso<K, B, A>(f.project, f.embed);
  }
};

}  // namespace strata::semigroupoids

namespace strata {

template <class K>
  requires IsCategory<K>
struct Category<TyCon2<semigroupoids::Iso, K>> {
  template <class A>
  static semigroupoids::Iso<K, A, A> id() {
    return semigroupoids::Iso<K, A, A>(Category<K>::template id<A>(), Category<K>::template id<A>());
  }
  template <class C, class B, class A>
  static semigroupoids::Iso<K, A, C> compose(const semigroupoids::Iso<K, B, C>& f, const semigroupoids::Iso<K, A, B>& g) {
    return semigroupoids::Iso<K, A, C>(Category<K>::compose(f.embed, g.embed), Category<K>::compose(g.project, f.project));
  }
};

}  // namespace strata
