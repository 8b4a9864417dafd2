// Values written as list literals: IsList<L> converts between L and a List
// of its items. fromList(xs) builds, fromListN(n, xs) builds with a length
// hint (by default the hint is ignored), toList(l) takes apart.
//
//   NonEmpty<Int> n = isList::fromList<NonEmpty<Int>>(List<Int>{1, 2});
//   List<Int> xs = isList::toList(n);
//
// Implementations: List<A> (itself) and NonEmpty<A> (raising
// "NonEmpty.fromList: empty list" on no items).
#pragma once

#include <concepts>

#include "strata/Basic.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/List/NonEmpty.hpp"

namespace strata {

template <class L>
struct IsList;  // no primary: no list conversion

template <class L>
concept IsListType = requires(const L& l, const List<typename IsList<L>::Item>& xs) {
  { IsList<L>::fromList(xs) } -> std::same_as<L>;
  { IsList<L>::toList(l) } -> std::same_as<List<typename IsList<L>::Item>>;
};

template <class Self, class L>
struct IsListDefaults {
  template <class Items>
  static L fromListN(Int, const Items& xs) {
    return Self::fromList(xs);
  }
};

template <class A>
struct IsList<List<A>> : IsListDefaults<IsList<List<A>>, List<A>> {
  using Item = A;
  static List<A> fromList(const List<A>& xs) { return xs; }
  static List<A> toList(const List<A>& xs) { return xs; }
};

template <class A>
struct IsList<NonEmpty<A>> : IsListDefaults<IsList<NonEmpty<A>>, NonEmpty<A>> {
  using Item = A;
  static NonEmpty<A> fromList(const List<A>& xs) { return nonempty::fromList(xs); }
  static List<A> toList(const NonEmpty<A>& xs) { return cons(xs.head(), xs.tail()); }
};

// The operations as free functions; the names clash with the containers'
// own, so they live in strata::isList.
namespace isList {
template <class L>
  requires IsListType<L>
L fromList(const List<typename IsList<L>::Item>& xs) {
  return IsList<L>::fromList(xs);
}
template <class L>
  requires IsListType<L>
L fromListN(Int n, const List<typename IsList<L>::Item>& xs) {
  return IsList<L>::fromListN(n, xs);
}
template <class L>
  requires IsListType<L>
List<typename IsList<L>::Item> toList(const L& l) {
  return IsList<L>::toList(l);
}
}  // namespace isList

}  // namespace strata
