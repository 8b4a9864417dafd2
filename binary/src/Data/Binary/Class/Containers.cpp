/*
 * Writes an IntSet from its tree, each element as eight big-endian bytes, and reads it back
 * through an ascending-order check, building the tree straight from the vector of elements.
 */
#include "Data/Binary/Class/Containers.hpp"

namespace strata::binary {

namespace containers {
String notAscending(const char* what) { return String(what) + " are not strictly ascending"; }
}  // namespace containers

Put Binary<intset::IntSet>::put(const intset::IntSet& s) {
  return containers::putTree(s.tree(), [](const Int& x) { return builder::putInt64be(Int64(x)); });
}

Get<intset::IntSet> Binary<intset::IntSet>::get() {
  // Made on the first call and shared afterwards; the identity function makes each element its own
  // key.
  static const Get<intset::IntSet> g = containers::getAscending(
      getInt(), "IntSet elements", [](Int x) { return x; },
      [](std::vector<Int> v) { return intset::IntSet(detail::wb::fromVector(std::move(v))); });
  return g;
}

}  // namespace strata::binary
