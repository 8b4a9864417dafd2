#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace {

TEST(TransformerLaws, State) {
  using SL = StateT<Int, Log, Int>;
  auto lrun = [](const SL& m) {
    auto r = runStateT(m, Int(1));
    return std::tuple<Str, Int, Int>(r.first, r.second.first.force(), r.second.second.force());
  };
  laws<TyCon<StateT, Int, Log>>({SL{[](Lazy<Int> s) { return std::pair<Str, LazyPair<Int, Int>>("t", LazyPair<Int, Int>(s, lazy([s] { return s.force() + 1; }))); }},
                                 SL{[](Lazy<Int> s) { return std::pair<Str, LazyPair<Int, Int>>("u", LazyPair<Int, Int>(Lazy<Int>::ready(7), lazy([s] { return s.force() * 2; }))); }},
                                 SL{[](Lazy<Int> s) { return std::pair<Str, LazyPair<Int, Int>>("", LazyPair<Int, Int>(s, s)); }}},
                                lrun);
  using SM = strict::StateT<Int, TyMaybe, Int>;
  laws<TyCon<strict::StateT, Int, TyMaybe>>(
      {SM{[](Int s) { return Maybe<std::pair<Int, Int>>(std::pair<Int, Int>(s, s + 1)); }},
       SM{[](Int s) { return s > 2 ? Maybe<std::pair<Int, Int>>() : Maybe<std::pair<Int, Int>>(std::pair<Int, Int>(s * 3, s * 2)); }},
       SM{[](Int) { return Maybe<std::pair<Int, Int>>(std::pair<Int, Int>(4, 0)); }}},
      [](const SM& m) { return std::vector<Maybe<std::pair<Int, Int>>>{m.runStateT(0), m.runStateT(2)}; });
}

}  // namespace
}  // namespace strata::semigroupoids_test
