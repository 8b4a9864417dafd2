/*
 * Runs the law checks on Either-valued carriers over three inner monads.
 */
#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace test_semigroupoids_trans_laws_except {

template <class M>
void exceptLaws() {
  using E = Either<Str, Int>;
  using EX = ExceptT<Str, M, Int>;
  // Index 1 is the failing sample, a Left carrying mark(1); other indices succeed, so index 2
  // holds Right 3.
  laws<TyCon<ExceptT, Str, M>>(samples([](Int i) { return EX{Inner<M>::eff(i, i == 1 ? E(Left(mark(i))) : E(Right(Int(i + 1))))}; }),
                               [](const EX& m) { return m.runExceptT; });
}

TEST(TransformerLaws, Except) {
  exceptLaws<TyIdentity>();
  exceptLaws<TyMaybe>();
  exceptLaws<Log>();
}

}  // namespace test_semigroupoids_trans_laws_except
}  // namespace strata::semigroupoids_test
