// The traversable laws on the functor wrappers that are traversable.
#include "test_iface_laws_wrappers.hpp"

namespace strata::iface_laws {
namespace test_iface_laws_fwrap_traversable {

TEST(IfaceLaws, TraversableFunctorWrappers) {
  traversableLaws<SameW>(genBackwards, 591);
  traversableLaws<SameW>(genReverse, 592);
  traversableLaws<SameW>(genLift, 593);
  traversableLaws<SameW>(genConstant, 594);
  traversableLaws<SameW>(genZipList, 595);
  traversableLaws<SameW>(genAlt, 598);
  traversableLaws<SameW>(genAp, 599);
}

}  // namespace test_iface_laws_fwrap_traversable
}  // namespace strata::iface_laws
