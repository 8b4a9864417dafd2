#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace {

template <class M>
void maybeLaws() {
  using MX = MaybeT<M, Int>;
  laws<TyCon<MaybeT, M>>(samples([](Int i) { return MX{Inner<M>::eff(i, i == 0 ? Maybe<Int>() : Maybe<Int>(i * 4))}; }),
                         [](const MX& m) { return m.runMaybeT; });
}

TEST(TransformerLaws, MaybeCarrier) {
  maybeLaws<TyIdentity>();
  maybeLaws<TyMaybe>();
  maybeLaws<Log>();
}

}  // namespace
}  // namespace strata::semigroupoids_test
