/*
 * Runs the law checks on reader-writer-state carriers in lazy, strict and continuation-passing
 * form. The observers run them from a fixed environment and state, and the results are compared as
 * plain tuples T.
 */
#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace {

using T = std::tuple<Int, Int, Str>;

template <class M>
void lazyRwsLaws() {
  using RL = RWST<Int, Str, Int, M, Int>;
  using LT = LazyTriple<Int, Int, Str>;
  laws<TyCon<RWST, Int, Str, Int, M>>(samples([](Int i) {
                                        return RL{[i](Int r, Lazy<Int> s) {
                                          // Only the state is deferred: from r = 10, s = 1 and i =
                                          // 2 the value is 12 and the state, once forced, 4.
                                          return Inner<M>::eff(i, LT(Lazy<Int>::ready(r + i), lazy([s, i] { return s.force() * 2 + i; }), Lazy<Str>::ready(mark(i))));
                                        }};
                                      }),
                                      [](const RL& m) {
                                        // Forces all three parts so that lazy results become
                                        // comparable tuples.
                                        return Functor<M>::fmap([](const LT& t) { return T(std::get<0>(t).force(), std::get<1>(t).force(), std::get<2>(t).force()); },
                                                                m.runRWST(10, Lazy<Int>::ready(1)));
                                      });
}
template <class M>
void strictRwsLaws() {
  using RS = strict::RWST<Int, Str, Int, M, Int>;
  // With r = 2, s = 1 and i = 1 the value is 1 and the state 2.
  laws<TyCon<strict::RWST, Int, Str, Int, M>>(samples([](Int i) { return RS{[i](Int r, Int s) { return Inner<M>::eff(i, T(r * s - i, s + i, mark(i))); }}; }),
                                              [](const RS& m) { return m.runRWST(2, 1); });
}
template <class M>
void cpsRwsLaws() {
  using RC = cps::RWST<Int, Str, Int, M, Int>;
  // This form is handed the output so far as w and appends to it; r = 1, s = 2 and i = 1 give
  // value 2 and state 5.
  laws<TyCon<cps::RWST, Int, Str, Int, M>>(
      samples([](Int i) { return sg::mkRWST<Int, Str, Int>([i](const Int& r, const Int& s, const Str& w) { return Inner<M>::eff(i, T(r + i, s * 2 + i, w + mark(i))); }); }),
      [](const RC& m) { return sg::unRWST(m)(1, 2, Str(">")); });
}

TEST(TransformerLaws, ReaderWriterState) {
  lazyRwsLaws<TyIdentity>();
  lazyRwsLaws<TyMaybe>();
  lazyRwsLaws<Log>();
  strictRwsLaws<TyIdentity>();
  strictRwsLaws<TyMaybe>();
  strictRwsLaws<Log>();
  cpsRwsLaws<TyIdentity>();
  cpsRwsLaws<TyMaybe>();
  cpsRwsLaws<Log>();
}

}  // namespace
}  // namespace strata::semigroupoids_test
