// The monad laws on the functor wrappers that are monads, the one-value
// wrappers, Complex and Tree.
#include "test_iface_laws_wrappers.hpp"

namespace strata::iface_laws {
namespace test_iface_laws_fwrap_monad {

TEST(IfaceLaws, MonadFunctorWrappers) {
  monadLaws<SameW>(genReverse, 562);
  monadLaws<SameW>(genWrappedMonad, 566);
  monadLaws<SameW>(genAlt, 568);
  monadLaws<SameW>(genAp, 569);
  monadLaws<SameW>(genSumW, 570);
  monadLaws<SameW>(genProductW, 571);
  monadLaws<SameW>(genMin, 572);
  monadLaws<SameW>(genMax, 573);
  monadLaws<SameW>(genFirst, 574);
  monadLaws<SameW>(genLast, 575);
  monadLaws<SameW>(genDual, 576);
  monadLaws<SameW>(genDown, 577);
  monadLaws<SameW>(genSolo, 578);
  monadLaws<SameW>(genComplex, 580);
  monadLaws<SameW>(genTree, 581);
}

}  // namespace test_iface_laws_fwrap_monad
}  // namespace strata::iface_laws
