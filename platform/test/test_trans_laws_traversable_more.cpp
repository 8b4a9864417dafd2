// The traversable laws for the list, strict writer and error carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace test_trans_laws_traversable_more {

TEST(TransLaws, TraversableMore) {
  traversableLaws(genListT, 436);
  traversableLaws(genWriterList, 437);
  traversableLaws(genErrorT, 438);
}

}  // namespace test_trans_laws_traversable_more
}  // namespace strata::iface_laws
