// The traversable laws for the list, strict writer and error carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace {

TEST(TransLaws, TraversableMore) {
  traversableLaws(genListT, 436);
  traversableLaws(genWriterList, 437);
  traversableLaws(genErrorT, 438);
}

}  // namespace
}  // namespace strata::iface_laws
