// The monad laws for the reader-writer-state carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace test_trans_laws_monad_rws {

TEST(TransLaws, MonadRws) {
  monadLaws(genRWSStrict, 425);
  monadLaws(genRWSLazy, 426);
  monadLaws(genRWSCPS, 427);
}

}  // namespace test_trans_laws_monad_rws
}  // namespace strata::iface_laws
