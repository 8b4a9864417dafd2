#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace {

TEST(TransformerLaws, FailureAndList) {
  using EL = ExceptT<Str, Log, Int>;
  laws<TyCon<ExceptT, Str, Log>>(
      {EL{std::pair<Str, Either<Str, Int>>("a", Right(Int(1)))}, EL{std::pair<Str, Either<Str, Int>>("b", Left(Str("e")))},
       EL{std::pair<Str, Either<Str, Int>>("", Right(Int(2)))}},
      [](const EL& m) { return m.runExceptT; });
  using MI = MaybeT<TyIdentity, Int>;
  laws<TyCon<MaybeT, TyIdentity>>({MI{Identity<Maybe<Int>>(Maybe<Int>(1))}, MI{Identity<Maybe<Int>>(Nothing)}, MI{Identity<Maybe<Int>>(Maybe<Int>(5))}},
                                  [](const MI& m) { return m.runMaybeT; });
  using LM = ListT<TyMaybe, Int>;
  laws<TyCon<ListT, TyMaybe>>({LM{Maybe<List<Int>>(List<Int>{1, 2})}, LM{Maybe<List<Int>>(List<Int>())}, LM{Maybe<List<Int>>()}},
                              [](const LM& m) { return m.runListT; }, false);
}

}  // namespace
}  // namespace strata::semigroupoids_test
