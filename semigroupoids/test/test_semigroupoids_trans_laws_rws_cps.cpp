/*
 * Runs the law checks on the continuation-passing reader-writer-state carrier.
 */
#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace test_semigroupoids_trans_laws_rws_cps {

using T = std::tuple<Int, Int, Str>;

template <class M>
void cpsRwsLaws() {
  using RC = cps::RWST<Int, Str, Int, M, Int>;
  // From r = 1, s = 2 and ">", index 1 gives value 2, state 5 and ">" followed by mark(1); the
  // sample itself does the appending.
  laws<TyCon<cps::RWST, Int, Str, Int, M>>(
      samples([](Int i) { return sg::mkRWST<Int, Str, Int>([i](const Int& r, const Int& s, const Str& w) { return Inner<M>::eff(i, T(r + i, s * 2 + i, w + mark(i))); }); }),
      [](const RC& m) { return sg::unRWST(m)(1, 2, Str(">")); });
}

TEST(TransformerLaws, ContinuationRws) {
  cpsRwsLaws<TyIdentity>();
  cpsRwsLaws<TyMaybe>();
  cpsRwsLaws<Log>();
}

}  // namespace test_semigroupoids_trans_laws_rws_cps
}  // namespace strata::semigroupoids_test
