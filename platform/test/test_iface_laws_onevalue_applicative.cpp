// The applicative laws on Down, Solo, Complex, Tree and the optional monoid
// First.
#include "test_iface_laws_wrappers.hpp"

namespace strata::iface_laws {
namespace test_iface_laws_onevalue_applicative {

TEST(IfaceLaws, ApplicativeOneValue) {
  applicativeLaws<SameW>(genDown, 547);
  applicativeLaws<SameW>(genSolo, 548);
  applicativeLaws<SameW>(genComplex, 550);
  applicativeLaws<SameW>(genTree, 551);
  applicativeLaws<SameW>(genMonoidFirst, 552);
}

}  // namespace test_iface_laws_onevalue_applicative
}  // namespace strata::iface_laws
