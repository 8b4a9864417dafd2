/*
 * Runs the law checks on optional-valued carriers over three inner monads.
 */
#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace test_semigroupoids_trans_laws_maybe {

template <class M>
void maybeLaws() {
  using MX = MaybeT<M, Int>;
  // Index 0 holds nothing, so steps bound after it are skipped; index 2 holds 8.
  laws<TyCon<MaybeT, M>>(samples([](Int i) { return MX{Inner<M>::eff(i, i == 0 ? Maybe<Int>() : Maybe<Int>(i * 4))}; }),
                         [](const MX& m) { return m.runMaybeT; });
}

TEST(TransformerLaws, MaybeCarrier) {
  maybeLaws<TyIdentity>();
  maybeLaws<TyMaybe>();
  maybeLaws<Log>();
}

}  // namespace test_semigroupoids_trans_laws_maybe
}  // namespace strata::semigroupoids_test
