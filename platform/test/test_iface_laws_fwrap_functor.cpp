// The functor laws on the functor wrappers, the one-value wrappers, Arg,
// Complex and Tree.
#include "test_iface_laws_wrappers.hpp"

namespace strata::iface_laws {
namespace test_iface_laws_fwrap_functor {

// Runs the shared functor check with SameW as the comparison, because plain equality does not suit
// each of these types. ZipLists are compared by their first 40 elements, WrappedArrows through the
// functions they hold, and Args by key and value together; the other types fall to the overloads
// SameW takes over from Same.
TEST(IfaceLaws, FunctorFunctorWrappers) {
  functorLaws<SameW>(genBackwards, 501);
  functorLaws<SameW>(genReverse, 502);
  functorLaws<SameW>(genLift, 503);
  functorLaws<SameW>(genConstant, 504);
  functorLaws<SameW>(genZipList, 505);
  functorLaws<SameW>(genWrappedMonad, 506);
  functorLaws<SameW>(genWrappedArrow, 507);
  functorLaws<SameW>(genAlt, 508);
  functorLaws<SameW>(genAp, 509);
  functorLaws<SameW>(genSumW, 510);
  functorLaws<SameW>(genProductW, 511);
  functorLaws<SameW>(genMin, 512);
  functorLaws<SameW>(genMax, 513);
  functorLaws<SameW>(genFirst, 514);
  functorLaws<SameW>(genLast, 515);
  functorLaws<SameW>(genDual, 516);
  functorLaws<SameW>(genDown, 517);
  functorLaws<SameW>(genSolo, 518);
  functorLaws<SameW>(genArg, 519);
  functorLaws<SameW>(genComplex, 520);
  functorLaws<SameW>(genTree, 521);
  functorLaws<SameW>(genMonoidFirst, 522);
}

}  // namespace test_iface_laws_fwrap_functor
}  // namespace strata::iface_laws
