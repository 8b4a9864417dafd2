// The applicative laws on the one-value wrappers, Complex and Tree.
#include "test_iface_laws_wrappers.hpp"

namespace strata::iface_laws {
namespace {

TEST(IfaceLaws, ApplicativeOneValue) {
  applicativeLaws<SameW>(genSumW, 540);
  applicativeLaws<SameW>(genProductW, 541);
  applicativeLaws<SameW>(genMin, 542);
  applicativeLaws<SameW>(genMax, 543);
  applicativeLaws<SameW>(genFirst, 544);
  applicativeLaws<SameW>(genLast, 545);
  applicativeLaws<SameW>(genDual, 546);
  applicativeLaws<SameW>(genDown, 547);
  applicativeLaws<SameW>(genSolo, 548);
  applicativeLaws<SameW>(genComplex, 550);
  applicativeLaws<SameW>(genTree, 551);
}

}  // namespace
}  // namespace strata::iface_laws
