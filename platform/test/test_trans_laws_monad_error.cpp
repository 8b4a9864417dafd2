// The monad laws for the error and list carriers.
#include "test_trans_laws.hpp"

namespace strata::iface_laws {
namespace test_trans_laws_monad_error {

// ListT keeps the monad laws only over an inner monad whose effects
// commute: over Either, reassociating binds changes which error comes
// first. Its monad laws are checked over Identity.
ListT<TyIdentity, Int> genListTIdentity(Rng& r) { return {Identity(genList(r))}; }

TEST(TransLaws, MonadError) {
  monadLaws(genErrorT, 431);
  monadLaws(genListTIdentity, 432);
}

}  // namespace test_trans_laws_monad_error
}  // namespace strata::iface_laws
