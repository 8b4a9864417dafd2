// The monad laws for the continuation, selection and accumulation carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace {

TEST(TransLaws, MonadCont) {
  monadLaws(genCont, 428);
  monadLaws(genSelect, 429);
  monadLaws(genAccum, 430);
}

}  // namespace
}  // namespace strata::iface_laws
