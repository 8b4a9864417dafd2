// The traversable laws on generated values of every type that implements them.
#include "test_iface_laws.hpp"

namespace strata::iface_laws {
namespace test_iface_laws_traversable {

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
}

}  // namespace test_iface_laws_traversable
}  // namespace strata::iface_laws
