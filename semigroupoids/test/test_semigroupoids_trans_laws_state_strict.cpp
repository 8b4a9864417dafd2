/*
 * Runs the law checks on the strict state carrier over three inner monads.
 */
#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace test_semigroupoids_trans_laws_state_strict {

template <class M>
void strictStateLaws() {
  using SS = strict::StateT<Int, M, Int>;
  using P = std::pair<Int, Int>;
  // Value and next state use different formulas, so swapping them would show: s = 2 and i = 1 give
  // 5 and 3.
  laws<TyCon<strict::StateT, Int, M>>(samples([](Int i) { return SS{[i](Int s) { return Inner<M>::eff(i, P(s * 3 - i, s + i)); }}; }),
                                      [](const SS& m) { return m.runStateT(2); });
}

TEST(TransformerLaws, StrictState) {
  strictStateLaws<TyIdentity>();
  strictStateLaws<TyMaybe>();
  strictStateLaws<Log>();
}

}  // namespace test_semigroupoids_trans_laws_state_strict
}  // namespace strata::semigroupoids_test
