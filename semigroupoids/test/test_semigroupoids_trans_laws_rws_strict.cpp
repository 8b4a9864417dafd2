/*
 * Runs the law checks on the strict reader-writer-state carrier over three inner monads.
 */
#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace test_semigroupoids_trans_laws_rws_strict {

using T = std::tuple<Int, Int, Str>;

template <class M>
void strictRwsLaws() {
  using RS = strict::RWST<Int, Str, Int, M, Int>;
  // The value depends on both r and s: with r = 2, s = 1 and i = 1 it is 1, and the next state is
  // 2.
  laws<TyCon<strict::RWST, Int, Str, Int, M>>(samples([](Int i) { return RS{[i](Int r, Int s) { return Inner<M>::eff(i, T(r * s - i, s + i, mark(i))); }}; }),
                                              [](const RS& m) { return m.runRWST(2, 1); });
}

TEST(TransformerLaws, StrictRws) {
  strictRwsLaws<TyIdentity>();
  strictRwsLaws<TyMaybe>();
  strictRwsLaws<Log>();
}

}  // namespace test_semigroupoids_trans_laws_rws_strict
}  // namespace strata::semigroupoids_test
