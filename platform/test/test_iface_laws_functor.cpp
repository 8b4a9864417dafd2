// The functor laws on generated values of every type that implements them.
#include "test_iface_laws_bi.hpp"

namespace strata::iface_laws {
namespace test_iface_laws_functor {

// Runs the shared functor check over one generator per type, from Maybe and List through IO, STM
// and functions to the bifunctor wrappers, which are mapped over their second parameter, or over
// both components for Join. Each call passes a different seed.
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
  functorLaws(genBiff, 400);
  functorLaws(genClown, 401);
  functorLaws(genFlip, 402);
  functorLaws(genJoin, 403);
  functorLaws(genJoker, 404);
  functorLaws(genBiProduct, 405);
  functorLaws(genTannen, 406);
  functorLaws(genWrappedBifunctor, 407);
}

}  // namespace test_iface_laws_functor
}  // namespace strata::iface_laws
