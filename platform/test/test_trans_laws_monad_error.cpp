// The monad laws for the error and list carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace {

TEST(TransLaws, MonadError) {
  monadLaws(genErrorT, 431);
  monadLaws(genListT, 432);
}

}  // namespace
}  // namespace strata::iface_laws
