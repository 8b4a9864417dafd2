// The applicative laws for the lazy state, except and maybe carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace test_trans_laws_applicative_short {

TEST(TransLaws, ApplicativeShortCircuit) {
  applicativeLaws(genLazyState, 314);
  applicativeLaws(genExceptT, 315);
  applicativeLaws(genMaybeT, 320);
}
}  // namespace test_trans_laws_applicative_short
}  // namespace strata::iface_laws
