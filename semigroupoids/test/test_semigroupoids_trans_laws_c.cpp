/*
 * Runs the law checks on lazy and strict state transformers built from an index i and observed
 * from a fixed starting state.
 */
#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace {

template <class M>
void lazyStateLaws() {
  using SL = StateT<Int, M, Int>;
  using P = LazyPair<Int, Int>;
  laws<TyCon<StateT, Int, M>>(samples([](Int i) {
                                // Reading s is put off until a half is forced; for s = 1 and i = 2
                                // the halves are 3 and 4.
                                return SL{[i](Lazy<Int> s) { return Inner<M>::eff(i, P(lazy([s, i] { return s.force() + i; }), lazy([s, i] { return s.force() * 2 + i; }))); }};
                              }),
                              [](const SL& m) {
                                // The lazy halves are forced into a plain pair so results can be
                                // compared by value.
                                return Functor<M>::fmap([](const P& p) { return std::pair<Int, Int>(p.first.force(), p.second.force()); },
                                                        m.runStateT(Lazy<Int>::ready(1)));
                              });
}
template <class M>
void strictStateLaws() {
  using SS = strict::StateT<Int, M, Int>;
  using P = std::pair<Int, Int>;
  // For s = 2 and i = 1 this gives value 5 and state 3.
  laws<TyCon<strict::StateT, Int, M>>(samples([](Int i) { return SS{[i](Int s) { return Inner<M>::eff(i, P(s * 3 - i, s + i)); }}; }),
                                      [](const SS& m) { return m.runStateT(2); });
}

TEST(TransformerLaws, State) {
  lazyStateLaws<TyIdentity>();
  lazyStateLaws<TyMaybe>();
  lazyStateLaws<Log>();
  strictStateLaws<TyIdentity>();
  strictStateLaws<TyMaybe>();
  strictStateLaws<Log>();
}

}  // namespace
}  // namespace strata::semigroupoids_test
