// The applicative laws on Backwards, Reverse, Lift, Constant and ZipList.
#include "test_iface_laws_wrappers.hpp"

namespace strata::iface_laws {
namespace test_iface_laws_fwrap_applicative {

TEST(IfaceLaws, ApplicativeFunctorWrappers) {
  applicativeLaws<SameW>(genBackwards, 531);
  applicativeLaws<SameW>(genReverse, 532);
  applicativeLaws<SameW>(genLift, 533);
  applicativeLaws<SameW>(genConstant, 534);
  applicativeLaws<SameW>(genZipList, 535);
}

}  // namespace test_iface_laws_fwrap_applicative
}  // namespace strata::iface_laws
