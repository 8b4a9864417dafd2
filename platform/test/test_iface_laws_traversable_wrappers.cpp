// The traversable laws on generated values of the bifunctor wrappers, over
// their second parameter (both parameters for Join).
#include "test_iface_laws_bi.hpp"

namespace strata::iface_laws {
namespace test_iface_laws_traversable_wrappers {

TEST(IfaceLaws, TraversableWrappers) {
  traversableLaws(genBiff, 420);
  traversableLaws(genClown, 421);
  traversableLaws(genFlip, 422);
  traversableLaws(genJoin, 423);
  traversableLaws(genJoker, 424);
  traversableLaws(genBiProduct, 425);
  traversableLaws(genTannen, 426);
  traversableLaws(genWrappedBifunctor, 427);
}

}  // namespace test_iface_laws_traversable_wrappers
}  // namespace strata::iface_laws
