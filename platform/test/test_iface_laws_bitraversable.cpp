// The bitraversable laws on generated values of every two-parameter type
// that implements them: the tuples' traversal of their last two components
// at the smallest and the largest size.
#include "test_iface_laws_bi.hpp"

namespace strata::iface_laws {
namespace test_iface_laws_bitraversable {

TEST(IfaceLaws, Bitraversable) {
  bitraversableLaws(genPair2, 101);
  bitraversableLaws(genEither2, 102);
  bitraversableLaws(genConst2, 103);
  bitraversableLaws(genTuple3, 104);
  bitraversableLaws(genTuple7, 108);
}

}  // namespace test_iface_laws_bitraversable
}  // namespace strata::iface_laws
