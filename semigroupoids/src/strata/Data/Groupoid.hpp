// Groupoids: semigroupoids whose arrows invert. inv(f) goes back the way f
// came; composing an arrow with its inverse gives an identity.
//
//   namespace sg = strata::semigroupoids;
//   Coercion<Int, Int> c;
//   auto back = sg::inv(c);                      // Coercion<Int, Int>
//
// Interface Groupoid<K> (requires Semigroupoid<K>, its record `semigroupoid`):
//   inv(f)   no default. Law: inv(inv(f)) == f.
// Implemented for Coercion, TypeEq, HTypeEq; Dual and Iso in their headers.
#pragma once

#include "strata/Data/Semigroupoid.hpp"

namespace strata::semigroupoids {

template <class K>
struct Groupoid;  // no primary: no implementation

template <class K>
concept IsGroupoid = IsSemigroupoid<K> && requires(const App2<K, Int, Int>& f) {
  typename Groupoid<K>::semigroupoid;
  { Groupoid<K>::inv(f) } -> std::same_as<App2<K, Int, Int>>;
};

template <class KAB>
  requires IsGroupoid<Tag2Of<KAB>>
auto inv(const KAB& f) {
  return Groupoid<Tag2Of<KAB>>::inv(f);
}

template <>
struct Groupoid<TyCon2<Coercion>> {
  using semigroupoid = Semigroupoid<TyCon2<Coercion>>;
  template <class A, class B>
  static Coercion<B, A> inv(Coercion<A, B> c) {
    return sym(c);
  }
};
template <>
struct Groupoid<TyCon2<TypeEq>> {
  using semigroupoid = Semigroupoid<TyCon2<TypeEq>>;
  template <class A>
  static TypeEq<A, A> inv(TypeEq<A, A> e) {
    return sym(e);
  }
};
template <>
struct Groupoid<TyCon2<HTypeEq>> {
  using semigroupoid = Semigroupoid<TyCon2<HTypeEq>>;
  template <class A>
  static HTypeEq<A, A> inv(HTypeEq<A, A>) {
    return HRefl;
  }
};

}  // namespace strata::semigroupoids
