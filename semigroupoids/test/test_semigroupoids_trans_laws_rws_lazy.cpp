/*
 * Runs the law checks on the lazy reader-writer-state carrier, whose triples are forced into plain
 * tuples before they are compared.
 */
#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace test_semigroupoids_trans_laws_rws_lazy {

using T = std::tuple<Int, Int, Str>;

template <class M>
void lazyRwsLaws() {
  using RL = RWST<Int, Str, Int, M, Int>;
  using LT = LazyTriple<Int, Int, Str>;
  laws<TyCon<RWST, Int, Str, Int, M>>(samples([](Int i) {
                                        return RL{[i](Int r, Lazy<Int> s) {
                                          // The value and output are ready at once, while the
                                          // state is read only when forced: s = 1 and i = 2 give
                                          // 4.
                                          return Inner<M>::eff(i, LT(Lazy<Int>::ready(r + i), lazy([s, i] { return s.force() * 2 + i; }), Lazy<Str>::ready(mark(i))));
                                        }};
                                      }),
                                      [](const RL& m) {
                                        // fmap works inside M, so the inner effect stays part of
                                        // what is compared.
                                        return Functor<M>::fmap([](const LT& t) { return T(std::get<0>(t).force(), std::get<1>(t).force(), std::get<2>(t).force()); },
                                                                m.runRWST(10, Lazy<Int>::ready(1)));
                                      });
}

TEST(TransformerLaws, LazyRws) {
  lazyRwsLaws<TyIdentity>();
  lazyRwsLaws<TyMaybe>();
  lazyRwsLaws<Log>();
}

}  // namespace test_semigroupoids_trans_laws_rws_lazy
}  // namespace strata::semigroupoids_test
