// The traversable laws for the identity, except and maybe carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace test_trans_laws_traversable {

TEST(TransLaws, Traversable) {
  traversableLaws(genIdentityT, 433);
  traversableLaws(genExceptT, 434);
  traversableLaws(genMaybeT, 435);
}

}  // namespace test_trans_laws_traversable
}  // namespace strata::iface_laws
