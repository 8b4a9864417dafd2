// The bitraversable laws on generated values of the bifunctor wrappers.
#include "test_iface_laws_bi.hpp"

namespace strata::iface_laws {
namespace test_iface_laws_bitraversable_wrappers {

TEST(IfaceLaws, BitraversableWrappers) {
  bitraversableLaws(genBiff, 201);
  bitraversableLaws(genClown, 202);
  bitraversableLaws(genFlip, 203);
  bitraversableLaws(genJoker, 204);
  bitraversableLaws(genBiProduct, 205);
  bitraversableLaws(genTannen, 206);
  bitraversableLaws(genWrappedBifunctor, 207);
}

}  // namespace test_iface_laws_bitraversable_wrappers
}  // namespace strata::iface_laws
