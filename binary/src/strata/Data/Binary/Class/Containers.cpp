#include "strata/Data/Binary/Class/Containers.hpp"

namespace strata::binary {

namespace containers {
String notAscending(const char* what) { return String(what) + " are not strictly ascending"; }
}  // namespace containers

Put Binary<intset::IntSet>::put(const intset::IntSet& s) {
  return containers::putTree<containers::ElemStoreOf<Int>>(s.tree(), [](const Int& x) { return builder::putInt64be(Int64(x)); });
}

namespace {
StepCore intoIntSet(Counted<Int>&& c, void* out) {
  return containers::intoTree<intset::IntSet>(std::move(c), out, "IntSet elements", [](Int x) { return x; });
}
}  // namespace

Get<intset::IntSet> Binary<intset::IntSet>::get() {
  static const Get<intset::IntSet> g = listread::countedBy<intset::IntSet, Int>(&intoIntSet, false);
  return g;
}

}  // namespace strata::binary
