// The monad laws on generated values of every type that implements them.
#include "test_iface_laws.hpp"

namespace strata::iface_laws {
namespace test_iface_laws_monad {

TEST(IfaceLaws, Monad) {
  monadLaws(genMaybe, 41);
  monadLaws(genList, 42);
  monadLaws(genNonEmpty, 43);
  monadLaws(genEither, 44);
  monadLaws(genPair, 45);
  monadLaws(genIdentity, 46);
  monadLaws(genProxy, 47);
  monadLaws(genProduct, 48);
  monadLaws(genIO, 49);
  monadLaws(genSTM, 151);
  monadLaws(genFn, 50);
}

}  // namespace test_iface_laws_monad
}  // namespace strata::iface_laws
