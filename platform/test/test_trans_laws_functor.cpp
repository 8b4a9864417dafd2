// The functor laws for the transformer carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace test_trans_laws_functor {

TEST(TransLaws, Functor) {
  functorLaws(genIdentityT, 301);
  functorLaws(genReaderT, 302);
  functorLaws(genStateT, 303);
  functorLaws(genLazyState, 304);
  functorLaws(genExceptT, 305);
  functorLaws(genMaybeT, 310);
}
}  // namespace test_trans_laws_functor
}  // namespace strata::iface_laws
