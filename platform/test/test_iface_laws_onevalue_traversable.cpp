// The traversable laws on the one-value wrappers, Arg, Complex and Tree.
#include "test_iface_laws_wrappers.hpp"

namespace strata::iface_laws {
namespace test_iface_laws_onevalue_traversable {

TEST(IfaceLaws, TraversableOneValue) {
  traversableLaws<SameW>(genSumW, 600);
  traversableLaws<SameW>(genProductW, 601);
  traversableLaws<SameW>(genMin, 602);
  traversableLaws<SameW>(genMax, 603);
  traversableLaws<SameW>(genFirst, 604);
  traversableLaws<SameW>(genLast, 605);
  traversableLaws<SameW>(genDual, 606);
  traversableLaws<SameW>(genDown, 607);
  traversableLaws<SameW>(genSolo, 608);
  traversableLaws<SameW>(genArg, 609);
  traversableLaws<SameW>(genComplex, 610);
  traversableLaws<SameW>(genTree, 611);
}

}  // namespace test_iface_laws_onevalue_traversable
}  // namespace strata::iface_laws
