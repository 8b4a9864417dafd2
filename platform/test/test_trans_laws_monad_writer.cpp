// The monad laws for the writer carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace test_trans_laws_monad_writer {

TEST(TransLaws, MonadWriter) {
  monadLaws(genWriterStrict, 422);
  monadLaws(genWriterLazy, 423);
  monadLaws(genWriterCPS, 424);
}

}  // namespace test_trans_laws_monad_writer
}  // namespace strata::iface_laws
