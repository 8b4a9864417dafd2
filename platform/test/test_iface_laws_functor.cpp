// The functor laws on generated values of every type that implements them.
#include "test_iface_laws.hpp"

namespace strata::iface_laws {
namespace {

TEST(IfaceLaws, Functor) {
  functorLaws(genMaybe, 1);
  functorLaws(genList, 2);
  functorLaws(genNonEmpty, 3);
  functorLaws(genEither, 4);
  functorLaws(genPair, 5);
  functorLaws(genIdentity, 6);
  functorLaws(genConst, 7);
  functorLaws(genProxy, 8);
  functorLaws(genCompose, 9);
  functorLaws(genProduct, 10);
  functorLaws(genSum, 11);
  functorLaws(genIO, 12);
  functorLaws(genSTM, 113);
  functorLaws(genFn, 13);
}

}  // namespace
}  // namespace strata::iface_laws
