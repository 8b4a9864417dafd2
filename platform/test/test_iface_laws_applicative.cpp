// The applicative laws on generated values of every type that implements them.
#include "test_iface_laws.hpp"

namespace strata::iface_laws {
namespace test_iface_laws_applicative {

TEST(IfaceLaws, Applicative) {
  applicativeLaws(genMaybe, 21);
  applicativeLaws(genList, 22);
  applicativeLaws(genNonEmpty, 23);
  applicativeLaws(genEither, 24);
  applicativeLaws(genPair, 25);
  applicativeLaws(genIdentity, 26);
  applicativeLaws(genConst, 27);
  applicativeLaws(genProxy, 28);
  applicativeLaws(genCompose, 29);
  applicativeLaws(genProduct, 30);
  applicativeLaws(genIO, 31);
  applicativeLaws(genSTM, 132);
  applicativeLaws(genFn, 32);
}

}  // namespace test_iface_laws_applicative
}  // namespace strata::iface_laws
