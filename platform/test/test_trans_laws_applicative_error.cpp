// The applicative laws for the error and list carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace test_trans_laws_applicative_error {

TEST(TransLaws, ApplicativeError) {
  applicativeLaws(genErrorT, 420);
  applicativeLaws(genListT, 421);
}

}  // namespace test_trans_laws_applicative_error
}  // namespace strata::iface_laws
