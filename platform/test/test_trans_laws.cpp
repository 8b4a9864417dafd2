// The functor and applicative laws for the transformer carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace {

TEST(TransLaws, Functor) {
  functorLaws(genIdentityT, 301);
  functorLaws(genReaderT, 302);
  functorLaws(genStateT, 303);
  functorLaws(genLazyState, 304);
  functorLaws(genExceptT, 305);
  functorLaws(genMaybeT, 310);
}
TEST(TransLaws, Applicative) {
  applicativeLaws(genIdentityT, 311);
  applicativeLaws(genReaderT, 312);
  applicativeLaws(genStateT, 313);
  applicativeLaws(genLazyState, 314);
  applicativeLaws(genExceptT, 315);
  applicativeLaws(genMaybeT, 320);
}
}  // namespace
}  // namespace strata::iface_laws
