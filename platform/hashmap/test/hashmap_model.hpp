// Helpers of the model tests: keys of any shaped type from an Int, and the
// sorted contents of a hash container and of its ordered model.
#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "hashmap_keys.hpp"

namespace strata::hashmap_test {

using Rng = std::mt19937_64;

template <class K>
K key(Int v) {
  if constexpr (std::is_same_v<K, Int>) {
    return v;
  } else {
    return K{v};
  }
}

template <class K, class V>
std::vector<std::pair<K, V>> sorted(const HashMap<K, V>& m) {
  std::vector<std::pair<K, V>> v(m.begin(), m.end());
  std::sort(v.begin(), v.end());
  return v;
}
template <class K, class V>
std::vector<std::pair<K, V>> sorted(const Map<K, V>& m) {
  return {m.begin(), m.end()};
}
template <class A>
std::vector<A> sorted(const HashSet<A>& s) {
  std::vector<A> v(s.begin(), s.end());
  std::sort(v.begin(), v.end());
  return v;
}
template <class A>
std::vector<A> sorted(const Set<A>& s) {
  return {s.begin(), s.end()};
}

}  // namespace strata::hashmap_test
