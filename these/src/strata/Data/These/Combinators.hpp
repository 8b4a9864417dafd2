// Small functions over These: names for its mapping, traversing, swapping
// and regrouping operations, and for each view (here, there, this, that,
// these) an extractor, a list filter, a predicate, and maps inside one
// constructor.
//
//   Maybe<Int> h = justHere(These<Int, Char>(Int(1), Char('x')));   // Just 1
//   List<Int> xs = catHere(ts);                                      // on demand
//   auto t = mapThis([](Int x) { return x + 1; }, These<Int, Char>(This(Int(1))));
#pragma once

#include <functional>
#include <utility>

#include "strata/Data/These.hpp"

namespace strata::these {

// The result type is deduced because f and g may each change the type of their field; mapThis and
// its siblings below always give back a These<A, B>.
template <class F, class G, class A, class B>
auto bimapThese(F&& f, G&& g, const These<A, B>& t) {
  return Bifunctor<TyCon2<These>>::bimap(std::forward<F>(f), std::forward<G>(g), t);
}
template <class F, class A, class B>
auto mapHere(F&& f, const These<A, B>& t) {
  return Bifunctor<TyCon2<These>>::first(std::forward<F>(f), t);
}
template <class G, class A, class B>
auto mapThere(G&& g, const These<A, B>& t) {
  return Bifunctor<TyCon2<These>>::second(std::forward<G>(g), t);
}
template <class F, class G, class A, class B>
auto bitraverseThese(F&& f, G&& g, const These<A, B>& t) {
  return strata::bitraverse(std::forward<F>(f), std::forward<G>(g), t);
}
template <class A, class B>
These<B, A> swapThese(const These<A, B>& t) {
  return regroup::Swap<TyCon2<These>>::swap(t);
}
// The nesting moves to the right without reordering fields. An outer value whose first side is
// That('b') holds no A, so its regrouped form can only be a That.
template <class A, class B, class C>
These<A, These<B, C>> regroupThese(const These<These<A, B>, C>& t) {
  return regroup::Regroup<TyCon2<These>>::regroup(t);
}
template <class A, class B, class C>
These<These<A, B>, C> unregroupThese(const These<A, These<B, C>>& t) {
  return regroup::Regroup<TyCon2<These>>::unregroup(t);
}

template <class A, class B>
Maybe<A> justHere(const These<A, B>& t) {
  // A That has no first field, so the constructor is tested before here() is called. This and
  // These both pass.
  return t.isThat() ? Maybe<A>() : Maybe<A>(t.here());
}
template <class A, class B>
Maybe<B> justThere(const These<A, B>& t) {
  return t.isThis() ? Maybe<B>() : Maybe<B>(t.there());
}
template <class A, class B>
Maybe<A> justThis(const These<A, B>& t) {
  // Stricter than justHere: a value holding both fields gives an empty Maybe here, although its
  // first field exists.
  return t.isThis() ? Maybe<A>(t.here()) : Maybe<A>();
}
template <class A, class B>
Maybe<B> justThat(const These<A, B>& t) {
  return t.isThat() ? Maybe<B>(t.there()) : Maybe<B>();
}
template <class A, class B>
Maybe<std::pair<A, B>> justThese(const These<A, B>& t) {
  return t.isThese() ? Maybe<std::pair<A, B>>(std::pair<A, B>(t.here(), t.there())) : Maybe<std::pair<A, B>>();
}

// The filters share the on-demand walk of partitionThese.
template <class A, class B>
List<A> catThis(List<These<A, B>> ts) {
  // The index picks the view: 0, 1 and 2 keep one constructor each, while 3 and 4 keep a field
  // wherever it occurs. For This(1), That('a'), These(2, 'b'), index 0 gives [1] and index 3 gives
  // [1, 2].
  return detail::fieldsOf<0>(std::move(ts));
}
template <class A, class B>
List<B> catThat(List<These<A, B>> ts) {
  return detail::fieldsOf<1>(std::move(ts));
}
template <class A, class B>
List<std::pair<A, B>> catThese(List<These<A, B>> ts) {
  return detail::fieldsOf<2>(std::move(ts));
}
template <class A, class B>
List<A> catHere(List<These<A, B>> ts) {
  return detail::fieldsOf<3>(std::move(ts));
}
template <class A, class B>
List<B> catThere(List<These<A, B>> ts) {
  return detail::fieldsOf<4>(std::move(ts));
}

template <class A, class B>
bool hasHere(const These<A, B>& t) {
  // With three constructors, ruling out That leaves This and These, the same test that justHere
  // makes before reading the field.
  return !t.isThat();
}
template <class A, class B>
bool hasThere(const These<A, B>& t) {
  return !t.isThis();
}
template <class A, class B>
bool isThis(const These<A, B>& t) {
  return t.isThis();
}
template <class A, class B>
bool isThat(const These<A, B>& t) {
  return t.isThat();
}
template <class A, class B>
bool isThese(const These<A, B>& t) {
  return t.isThese();
}

// A constructor that does not match gives the argument back.
template <class H, class A, class B>
These<A, B> mapThis(H&& h, const These<A, B>& t) {
  // The early return comes before h is invoked, so h never runs on a value of another shape and
  // here() is read only from a This.
  if (!t.isThis()) return t;
  // The result of h is converted back to A, so h cannot change the field type and both returns
  // agree on These<A, B>.
  return This(A(std::invoke(h, t.here())));
}
template <class H, class A, class B>
These<A, B> mapThat(H&& h, const These<A, B>& t) {
  if (!t.isThat()) return t;
  return That(B(std::invoke(h, t.there())));
}
template <class H, class A, class B>
These<A, B> mapThese(H&& h, const These<A, B>& t) {
  if (!t.isThese()) return t;
  // h takes one pair, not two arguments, and must return something convertible to std::pair<A, B>.
  // Naming the result lets both halves be moved out of it. Swapping the halves of (1, 2) gives
  // These(2, 1); h cannot turn the value into a This or a That.
  std::pair<A, B> p = std::invoke(h, std::pair<A, B>(t.here(), t.there()));
  return These<A, B>(std::move(p.first), std::move(p.second));
}

}  // namespace strata::these
