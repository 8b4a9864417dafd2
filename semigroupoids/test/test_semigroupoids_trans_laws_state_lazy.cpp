/*
 * Runs the law checks on the lazy state carrier, forcing its pairs before comparing them.
 */
#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace test_semigroupoids_trans_laws_state_lazy {

template <class M>
void lazyStateLaws() {
  using SL = StateT<Int, M, Int>;
  using P = LazyPair<Int, Int>;
  laws<TyCon<StateT, Int, M>>(samples([](Int i) {
                                // Neither half reads s until it is forced; s = 1 and i = 2 give
                                // value 3 and state 4.
                                return SL{[i](Lazy<Int> s) { return Inner<M>::eff(i, P(lazy([s, i] { return s.force() + i; }), lazy([s, i] { return s.force() * 2 + i; }))); }};
                              }),
                              [](const SL& m) {
                                // The forcing happens through fmap, which leaves M's own effect in
                                // the compared result.
                                return Functor<M>::fmap([](const P& p) { return std::pair<Int, Int>(p.first.force(), p.second.force()); },
                                                        m.runStateT(Lazy<Int>::ready(1)));
                              });
}

TEST(TransformerLaws, LazyState) {
  lazyStateLaws<TyIdentity>();
  lazyStateLaws<TyMaybe>();
  lazyStateLaws<Log>();
}

}  // namespace test_semigroupoids_trans_laws_state_lazy
}  // namespace strata::semigroupoids_test
