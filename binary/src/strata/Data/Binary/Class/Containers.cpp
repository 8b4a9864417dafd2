/*
 * Writes an IntSet by walking its tree, each key stored as an 8-byte Int, and reads one by
 * collecting the counted keys and handing them to intoTree, which builds the tree.
 */
#include "strata/Data/Binary/Class/Containers.hpp"

namespace strata::binary {

Put Binary<intset::IntSet>::put(const intset::IntSet& s) {
  return containers::putTree<containers::ElemStoreOf<Int>>(s.tree(), [](const Int& x) { return builder::putInt64be(Int64(x)); });
}

namespace {
StepCore intoIntSet(Counted<Int>&& c, void* out) {
  return containers::intoTree<intset::IntSet, set::KeySelf>(std::move(c), out);
}
}  // namespace

Get<intset::IntSet> Binary<intset::IntSet>::get() {
  static const Get<intset::IntSet> g = listread::countedBy<intset::IntSet, Int>(&intoIntSet, false);
  return g;
}

}  // namespace strata::binary
