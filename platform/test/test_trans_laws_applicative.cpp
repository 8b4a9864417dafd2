// The applicative laws for the identity, reader and strict state carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace {

TEST(TransLaws, Applicative) {
  applicativeLaws(genIdentityT, 311);
  applicativeLaws(genReaderT, 312);
  applicativeLaws(genStateT, 313);
}
}  // namespace
}  // namespace strata::iface_laws
