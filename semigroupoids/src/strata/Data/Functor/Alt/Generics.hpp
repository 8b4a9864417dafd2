// Alt for the one-parameter generic representation forms, so that a type
// whose representation is a product of such fields chooses field by field
// (galt). There is none for the sum of constructors. Repetition goes as for
// the functor combinators: the product (:*:) as Product, the composition
// (:.:) as Compose. Included by Data/Functor/Plus.hpp.
//
//   auto r = sg::galt<TyCon<Pair1>>(a, b);    // each field's alt
#pragma once

#include "strata/Data/Functor/Alt.hpp"
#include "strata/Kiln/Generics/Forms.hpp"
#include "strata/Kiln/Records.hpp"

namespace strata::semigroupoids {

// to1 (from1 as <!> from1 bs), over the platform's Generic1 of Tag.
template <class Tag, class FA>
FA galt(const FA& as, const FA& bs) {
  using R = generics::TyRep1<Tag>;
  return generics::to1<Tag>(Alt<R>::alt(generics::Generic1<Tag>::from1(as), generics::Generic1<Tag>::from1(bs)));
}

template <>
struct Alt<generics::TyU1> : AltDefaults<Alt<generics::TyU1>, generics::TyU1> {
  static generics::U1 alt(const generics::U1&, const generics::U1&) { return {}; }
  // Holds no element: a product with it stops where its other part does.
  static bool stops(const generics::U1&) { return true; }
  template <class Ap, class V>
  static generics::U1 some(const V&) {
    return {};
  }
  template <class Ap, class V>
  static generics::U1 many(const V&) {
    return {};
  }
};
template <class K>
  requires IsSemigroup<K>
struct Alt<generics::TyK1<K>> : AltDefaults<Alt<generics::TyK1<K>>, generics::TyK1<K>> {
  static generics::K1<K> alt(const generics::K1<K>& a, const generics::K1<K>& b) {
    return {Semigroup<K>::sappend(a.unK1, b.unK1)};
  }
};

// The forms that wrap one inner form: its alt, and its own repetition given
// through a Magic value, the wrapper having the inner form's representation.
template <class Kind, class Meta, class X>
  requires IsAlt<X>
struct Alt<generics::TyM1<Kind, Meta, X>> {
  using functorRecord = Functor<generics::TyM1<Kind, Meta, X>>;
  template <class T>
  static T alt(const T& a, const T& b) {
    return T{Alt<X>::alt(a.unM1, b.unM1)};
  }
  template <class T>
    requires kiln::HasStops<Alt<X>, decltype(T::unM1)>
  static bool stops(const T& v) {
    return Alt<X>::stops(v.unM1);
  }
  template <class T>
  static T altLazy(const T& a, const Lazy<T>& b) {
    return alt(a, b.force());
  }
  template <class Ap, class T>
  static auto some(const T& v) {
    using L = decltype(Alt<X>::template some<Applicative<X>>(v.unM1));
    return generics::M1<Kind, Meta, L>{Alt<X>::template some<Applicative<X>>(v.unM1)};
  }
  template <class Ap, class T>
  static auto many(const T& v) {
    using L = decltype(Magic<X>::template runMagic<Applicative<X>>(v.unM1));
    return generics::M1<Kind, Meta, L>{Magic<X>::template runMagic<Applicative<X>>(v.unM1)};
  }
};
template <class G>
  requires IsAlt<G>
struct Alt<generics::TyRec1<G>> {
  using functorRecord = Functor<generics::TyRec1<G>>;
  template <class T>
  static T alt(const T& a, const T& b) {
    return T{Alt<G>::alt(a.unRec1, b.unRec1)};
  }
  template <class T>
    requires kiln::HasStops<Alt<G>, decltype(T::unRec1)>
  static bool stops(const T& v) {
    return Alt<G>::stops(v.unRec1);
  }
  template <class T>
  static T altLazy(const T& a, const Lazy<T>& b) {
    return alt(a, b.force());
  }
  template <class Ap, class T>
  static auto some(const T& v) {
    using L = decltype(Alt<G>::template some<Applicative<G>>(v.unRec1));
    return generics::Rec1<L>{Alt<G>::template some<Applicative<G>>(v.unRec1)};
  }
  template <class Ap, class T>
  static auto many(const T& v) {
    using L = decltype(Magic<G>::template runMagic<Applicative<G>>(v.unRec1));
    return generics::Rec1<L>{Magic<G>::template runMagic<Applicative<G>>(v.unRec1)};
  }
};
template <class X, class Y>
  requires IsAlt<X> && IsAlt<Y>
struct Alt<generics::TyProduct<X, Y>> : AltDefaults<Alt<generics::TyProduct<X, Y>>, generics::TyProduct<X, Y>> {
  template <class T>
  static T alt(const T& a, const T& b) {
    return T{Alt<X>::alt(a.first, b.first), Alt<Y>::alt(a.second, b.second)};
  }
  // As functor::Product: the repetition stops where both parts do.
  template <class T>
    requires kiln::HasStops<Alt<X>, decltype(T::first)> && kiln::HasStops<Alt<Y>, decltype(T::second)>
  static bool stops(const T& v) {
    return Alt<X>::stops(v.first) && Alt<Y>::stops(v.second);
  }
};
template <class G, class I>
  requires IsAlt<G>
struct Alt<generics::TyComp1<G, I>> : AltDefaults<Alt<generics::TyComp1<G, I>>, generics::TyComp1<G, I>> {
  template <class T>
  static T alt(const T& a, const T& b) {
    return T{Alt<G>::alt(a.unComp1, b.unComp1)};
  }
  // As Compose: deferred as the outer container is (Forms.hpp), and
  // stopping where it holds no result.
  template <class T>
    requires kiln::HasStops<Alt<G>, decltype(T::unComp1)>
  static bool stops(const T& v) {
    return Alt<G>::stops(v.unComp1);
  }
};

}  // namespace strata::semigroupoids
