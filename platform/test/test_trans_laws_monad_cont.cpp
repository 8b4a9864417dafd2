// The monad laws for the continuation, selection and accumulation carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace test_trans_laws_monad_cont {

TEST(TransLaws, MonadCont) {
  monadLaws(genCont, 428);
  monadLaws(genSelect, 429);
  monadLaws(genAccum, 430);
}

}  // namespace test_trans_laws_monad_cont
}  // namespace strata::iface_laws
