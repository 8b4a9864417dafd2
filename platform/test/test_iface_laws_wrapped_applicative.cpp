// The applicative laws on WrappedMonad, WrappedArrow and the monoid wrappers
// Alt and Ap.
#include "test_iface_laws_wrappers.hpp"

namespace strata::iface_laws {
namespace test_iface_laws_wrapped_applicative {

TEST(IfaceLaws, ApplicativeWrappedAndMonoidWrappers) {
  applicativeLaws<SameW>(genWrappedMonad, 536);
  applicativeLaws<SameW>(genWrappedArrow, 537);
  applicativeLaws<SameW>(genAlt, 538);
  applicativeLaws<SameW>(genAp, 539);
}

}  // namespace test_iface_laws_wrapped_applicative
}  // namespace strata::iface_laws
