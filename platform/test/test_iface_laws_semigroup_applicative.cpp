// The applicative laws on the semigroup wrappers Sum, Product, Min, Max,
// First, Last and Dual.
#include "test_iface_laws_wrappers.hpp"

namespace strata::iface_laws {
namespace test_iface_laws_semigroup_applicative {

TEST(IfaceLaws, ApplicativeSemigroupWrappers) {
  applicativeLaws<SameW>(genSumW, 540);
  applicativeLaws<SameW>(genProductW, 541);
  applicativeLaws<SameW>(genMin, 542);
  applicativeLaws<SameW>(genMax, 543);
  applicativeLaws<SameW>(genFirst, 544);
  applicativeLaws<SameW>(genLast, 545);
  applicativeLaws<SameW>(genDual, 546);
}

}  // namespace test_iface_laws_semigroup_applicative
}  // namespace strata::iface_laws
