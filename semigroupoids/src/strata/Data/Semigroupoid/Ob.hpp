// Identity arrows at one object of a semigroupoid: semiid gives the arrow
// from A to A that composes away.
//
//   namespace sg = strata::semigroupoids;
//   auto i = sg::semiid<TyFunction, Int>();                      // x -> x
//   auto r = sg::semiid<TyCon2<Kleisli, TyMaybe>, Int>();         // x -> Just x
//
// Interface Ob<K, A> (requires Semigroupoid<K>, its record `semigroupoid`):
//   semiid()   the identity at A. Laws: o(semiid, f) == f == o(f, semiid).
// Implemented for every object type of plain functions, Kleisli arrows (over
// Bind with the monad's return) and Cokleisli arrows (over Extend with the
// comonad's extract).
#pragma once

#include "strata/Data/Semigroupoid.hpp"

namespace strata::semigroupoids {

template <class K, class A>
struct Ob;  // no primary: no implementation

template <class K, class A>
concept IsOb = IsSemigroupoid<K> && requires {
  typename Ob<K, A>::semigroupoid;
  { Ob<K, A>::semiid() } -> std::same_as<App2<K, A, A>>;
};

template <class K, class A>
  requires IsOb<K, A>
App2<K, A, A> semiid() {
  return Ob<K, A>::semiid();
}

template <class A>
struct Ob<TyFunction, A> {
  using semigroupoid = Semigroupoid<TyFunction>;
  static Function<A(A)> semiid() {
    return Function<A(A)>([](A a) { return a; });
  }
};
template <class M, class A>
  requires IsBind<M> && IsMonad<M>
struct Ob<TyCon2<Kleisli, M>, A> {
  using semigroupoid = Semigroupoid<TyCon2<Kleisli, M>>;
  static Kleisli<M, A, A> semiid() {
    return Kleisli<M, A, A>([](A a) { return Applicative<M>::template pure<A>(std::move(a)); });
  }
};
template <class W, class A>
  requires IsExtend<W> && comonad::IsComonad<W>
struct Ob<TyCon2<comonad::Cokleisli, W>, A> {
  using semigroupoid = Semigroupoid<TyCon2<comonad::Cokleisli, W>>;
  static comonad::Cokleisli<W, A, A> semiid() {
    return comonad::Cokleisli<W, A, A>{Function<A(App<W, A>)>([](const App<W, A>& w) { return comonad::Comonad<W>::extract(w); })};
  }
};

}  // namespace strata::semigroupoids
