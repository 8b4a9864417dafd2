// The applicative laws for the writer carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace test_trans_laws_applicative_writer {

TEST(TransLaws, ApplicativeWriter) {
  applicativeLaws(genWriterStrict, 411);
  applicativeLaws(genWriterLazy, 412);
  applicativeLaws(genWriterCPS, 413);
}

}  // namespace test_trans_laws_applicative_writer
}  // namespace strata::iface_laws
