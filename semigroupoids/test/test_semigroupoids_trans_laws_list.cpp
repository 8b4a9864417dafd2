/*
 * Runs the law checks on list-valued carriers over three inner monads.
 */
#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace test_semigroupoids_trans_laws_list {

template <class M>
void listLaws(bool commutes) {
  using LX = ListT<M, Int>;
  // Index 1 gives an empty list, index 2 gives {2, 5}.
  laws<TyCon<ListT, M>>(samples([](Int i) { return LX{Inner<M>::eff(i, i == 1 ? List<Int>() : List<Int>{i, i + 3})}; }),
                        [](const LX& m) { return m.runListT; }, false, commutes);
}

TEST(TransformerLaws, ListCarrier) {
  listLaws<TyIdentity>(true);
  listLaws<TyMaybe>(true);
  // Log keeps the order of its effects, so they don't commute.
  listLaws<Log>(false);
}

}  // namespace test_semigroupoids_trans_laws_list
}  // namespace strata::semigroupoids_test
