/*
 * Checks continuation transformers over three inner monads with samples that differ in how often
 * they call k.
 */
#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace test_semigroupoids_trans_laws_cont {

template <class M>
void contLaws() {
  using C = ContT<Int, M, Int>;
  using K = Function<App<M, Int>(Int)>;
  // calls k once after an effect, twice, or never
  laws<TyCon<ContT, Int, M>>(samples([](Int i) {
                               return C{[i](K k) -> App<M, Int> {
                                 if (i == 0) return Monad<M>::bind(Inner<M>::eff(i, Int(2)), k);
                                 // With the observer's k, which multiplies by 10, k(1) gives 10
                                 // and k(10 + 5) gives 150.
                                 if (i == 1) return Monad<M>::bind(k(1), [k](Int x) { return k(x + 5); });
                                 // k is dropped, so whatever is chained after this sample has no
                                 // effect and the answer is 0.
                                 return Inner<M>::eff(i, Int(0));
                               }};
                             }),
                             [](const C& m) { return m.runContT(K([](Int x) { return Inner<M>::eff(0, x * 10); })); });
}

TEST(TransformerLaws, Continuation) {
  contLaws<TyIdentity>();
  contLaws<TyMaybe>();
  contLaws<Log>();
}

}  // namespace test_semigroupoids_trans_laws_cont
}  // namespace strata::semigroupoids_test
