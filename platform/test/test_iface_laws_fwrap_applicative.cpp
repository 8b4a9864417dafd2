// The applicative laws on the functor wrappers.
#include "test_iface_laws_wrappers.hpp"

namespace strata::iface_laws {
namespace {

TEST(IfaceLaws, ApplicativeFunctorWrappers) {
  applicativeLaws<SameW>(genBackwards, 531);
  applicativeLaws<SameW>(genReverse, 532);
  applicativeLaws<SameW>(genLift, 533);
  applicativeLaws<SameW>(genConstant, 534);
  applicativeLaws<SameW>(genZipList, 535);
  applicativeLaws<SameW>(genWrappedMonad, 536);
  applicativeLaws<SameW>(genWrappedArrow, 537);
  applicativeLaws<SameW>(genAlt, 538);
  applicativeLaws<SameW>(genAp, 539);
}

}  // namespace
}  // namespace strata::iface_laws
