// The traversable laws for the identity, except and maybe carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace {

TEST(TransLaws, Traversable) {
  traversableLaws(genIdentityT, 433);
  traversableLaws(genExceptT, 434);
  traversableLaws(genMaybeT, 435);
}

}  // namespace
}  // namespace strata::iface_laws
