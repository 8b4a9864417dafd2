/*
 * Builds samples of failing, optional and list-valued carriers from an index i, and runs the law
 * checks on them over three inner monads.
 */
#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace {

template <class M>
void exceptLaws() {
  using E = Either<Str, Int>;
  using EX = ExceptT<Str, M, Int>;
  // Index 1 is a Left inside the inner effect; index 2 is Right 3.
  laws<TyCon<ExceptT, Str, M>>(samples([](Int i) { return EX{Inner<M>::eff(i, i == 1 ? E(Left(mark(i))) : E(Right(Int(i + 1))))}; }),
                               [](const EX& m) { return m.runExceptT; });
}
template <class M>
void maybeLaws() {
  using MX = MaybeT<M, Int>;
  // Index 0 is the empty case; index 2 holds 8.
  laws<TyCon<MaybeT, M>>(samples([](Int i) { return MX{Inner<M>::eff(i, i == 0 ? Maybe<Int>() : Maybe<Int>(i * 4))}; }),
                         [](const MX& m) { return m.runMaybeT; });
}
template <class M>
void listLaws(bool commutes) {
  using LX = ListT<M, Int>;
  // Index 1 is the empty list. Over Log the order of effects shows in the string, so commutes is
  // false there.
  laws<TyCon<ListT, M>>(samples([](Int i) { return LX{Inner<M>::eff(i, i == 1 ? List<Int>() : List<Int>{i, i + 3})}; }),
                        [](const LX& m) { return m.runListT; }, false, commutes);
}

TEST(TransformerLaws, FailureAndList) {
  exceptLaws<TyIdentity>();
  exceptLaws<TyMaybe>();
  exceptLaws<Log>();
  maybeLaws<TyIdentity>();
  maybeLaws<TyMaybe>();
  maybeLaws<Log>();
  listLaws<TyIdentity>(true);
  listLaws<TyMaybe>(true);
  listLaws<Log>(false);
}

}  // namespace
}  // namespace strata::semigroupoids_test
