// Alt for the keyed containers and sequences: the maps combine by a union in
// which the first map wins, sequences by concatenation. Included by
// Data/Functor/Alt.hpp.
//
//   sg::alt(map::fromList(...{1,10},{2,20}), map::fromList(...{2,99}));  // {1:10, 2:20}
#pragma once

#include "strata/Data/Functor/Alt.hpp"

namespace strata::semigroupoids {

namespace detail {
// The repetition of a value whose every run gives the same result: none
// when it is empty, never ending otherwise.
template <class Self, class F>
struct EmptyStops : AltDefaults<Self, F> {
  template <class Ap, class FA>
  static App<F, List<ArgOf<FA>>> some(const FA& v) {
    if (Self::isEmpty(v)) return Functor<F>::fmap([](const ArgOf<FA>& x) { return List<ArgOf<FA>>{x}; }, v);
    alternativeDiverges("some");
  }
  template <class Ap, class FA>
  static App<F, List<ArgOf<FA>>> many(const FA& v) {
    if (Self::isEmpty(v)) return Ap::template pure<List<ArgOf<FA>>>(List<ArgOf<FA>>());
    alternativeDiverges("many");
  }
};
}  // namespace detail

template <class K>
struct Alt<TyCon<map::Map, K>> : detail::EmptyStops<Alt<TyCon<map::Map, K>>, TyCon<map::Map, K>> {
  template <class V>
  static map::Map<K, V> alt(const map::Map<K, V>& a, const map::Map<K, V>& b) {
    return map::union_(a, b);
  }
  template <class V>
  static bool isEmpty(const map::Map<K, V>& m) {
    return map::size(m) == 0;
  }
};
template <>
struct Alt<TyCon<intmap::IntMap>> : detail::EmptyStops<Alt<TyCon<intmap::IntMap>>, TyCon<intmap::IntMap>> {
  template <class V>
  static intmap::IntMap<V> alt(const intmap::IntMap<V>& a, const intmap::IntMap<V>& b) {
    return intmap::union_(a, b);
  }
  template <class V>
  static bool isEmpty(const intmap::IntMap<V>& m) {
    return intmap::size(m) == 0;
  }
};
template <class K>
struct Alt<TyCon<hashmap::HashMap, K>>
    : detail::EmptyStops<Alt<TyCon<hashmap::HashMap, K>>, TyCon<hashmap::HashMap, K>> {
  template <class V>
  static hashmap::HashMap<K, V> alt(const hashmap::HashMap<K, V>& a, const hashmap::HashMap<K, V>& b) {
    return hashmap::union_(a, b);
  }
  template <class V>
  static bool isEmpty(const hashmap::HashMap<K, V>& m) {
    return hashmap::size(m) == 0;
  }
};
template <>
struct Alt<TyCon<seq::Seq>> : detail::EmptyStops<Alt<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  template <class A>
  static seq::Seq<A> alt(const seq::Seq<A>& a, const seq::Seq<A>& b) {
    return seq::append(a, b);
  }
  template <class A>
  static bool isEmpty(const seq::Seq<A>& s) {
    return s.size() == 0;
  }
  // The platform gives sequences no applicative: pure [] is the one-element
  // sequence of the empty list.
  template <class Ap, class A>
  static seq::Seq<List<A>> many(const seq::Seq<A>& v) {
    if (isEmpty(v)) return seq::fromList(List<List<A>>{List<A>()});
    alternativeDiverges("many");
  }
};

}  // namespace strata::semigroupoids
