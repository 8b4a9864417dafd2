// The applicative laws for the reader-writer-state carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace test_trans_laws_applicative_rws {

TEST(TransLaws, ApplicativeRws) {
  applicativeLaws(genRWSStrict, 414);
  applicativeLaws(genRWSLazy, 415);
  applicativeLaws(genRWSCPS, 416);
}

}  // namespace test_trans_laws_applicative_rws
}  // namespace strata::iface_laws
