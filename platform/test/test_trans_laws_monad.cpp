// The monad laws for the transformer carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace test_trans_laws_monad {

TEST(TransLaws, Monad) {
  monadLaws(genIdentityT, 321);
  monadLaws(genReaderT, 322);
  monadLaws(genStateT, 323);
  monadLaws(genLazyState, 324);
  monadLaws(genExceptT, 325);
  monadLaws(genMaybeT, 330);
}

}  // namespace test_trans_laws_monad
}  // namespace strata::iface_laws
