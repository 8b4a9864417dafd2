// The traversable laws on generated values of every type that implements them.
#include "test_iface_laws_bi.hpp"

namespace strata::iface_laws {
namespace {

TEST(IfaceLaws, Traversable) {
  traversableLaws(genMaybe, 61);
  traversableLaws(genList, 62);
  traversableLaws(genNonEmpty, 63);
  traversableLaws(genEither, 64);
  traversableLaws(genPair, 65);
  traversableLaws(genIdentity, 66);
  traversableLaws(genConst, 67);
  traversableLaws(genProxy, 68);
  traversableLaws(genCompose, 69);
  traversableLaws(genProduct, 70);
  traversableLaws(genSum, 71);
  traversableLaws(genBiff, 420);
  traversableLaws(genClown, 421);
  traversableLaws(genFlip, 422);
  traversableLaws(genJoin, 423);
  traversableLaws(genJoker, 424);
  traversableLaws(genBiProduct, 425);
  traversableLaws(genTannen, 426);
  traversableLaws(genWrappedBifunctor, 427);
}

}  // namespace
}  // namespace strata::iface_laws
