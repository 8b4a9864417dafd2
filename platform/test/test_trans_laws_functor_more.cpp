// The functor laws for the writer, reader-writer-state, continuation, selection, accumulation, error and list carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace test_trans_laws_functor_more {

TEST(TransLaws, FunctorMore) {
  functorLaws(genWriterStrict, 400);
  functorLaws(genWriterLazy, 401);
  functorLaws(genWriterCPS, 402);
  functorLaws(genRWSStrict, 403);
  functorLaws(genRWSLazy, 404);
  functorLaws(genRWSCPS, 405);
  functorLaws(genCont, 406);
  functorLaws(genSelect, 407);
  functorLaws(genAccum, 408);
  functorLaws(genErrorT, 409);
  functorLaws(genListT, 410);
}

}  // namespace test_trans_laws_functor_more
}  // namespace strata::iface_laws
