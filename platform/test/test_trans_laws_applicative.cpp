// The applicative laws for the identity, reader and strict state carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace test_trans_laws_applicative {

TEST(TransLaws, Applicative) {
  applicativeLaws(genIdentityT, 311);
  applicativeLaws(genReaderT, 312);
  applicativeLaws(genStateT, 313);
}
}  // namespace test_trans_laws_applicative
}  // namespace strata::iface_laws
