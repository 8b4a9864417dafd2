// The applicative laws for the continuation, selection and accumulation carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace test_trans_laws_applicative_cont {

TEST(TransLaws, ApplicativeCont) {
  applicativeLaws(genCont, 417);
  applicativeLaws(genSelect, 418);
  applicativeLaws(genAccum, 419);
}

}  // namespace test_trans_laws_applicative_cont
}  // namespace strata::iface_laws
