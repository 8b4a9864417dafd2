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

TEST(TransformerLaws, Writer) {
  using WI = WriterT<Str, TyIdentity, Int>;
  auto w = [](Int x, Str o) { return WI{Identity<LazyPair<Int, Str>>(LazyPair<Int, Str>(Lazy<Int>::ready(x), Lazy<Str>::ready(o)))}; };
  laws<TyCon<WriterT, Str, TyIdentity>>({w(1, "a"), w(2, "b"), w(3, "")}, [](const WI& m) {
    const auto& p = m.runWriterT.runIdentity;
    return std::pair<Int, Str>(p.first.force(), p.second.force());
  });
  using WM = strict::WriterT<Str, TyMaybe, Int>;
  auto v = [](Int x, Str o) { return WM{Maybe<std::pair<Int, Str>>(std::pair<Int, Str>(x, o))}; };
  laws<TyCon<strict::WriterT, Str, TyMaybe>>({v(1, "a"), v(2, "b"), WM{Maybe<std::pair<Int, Str>>()}}, [](const WM& m) { return m.runWriterT; });
  using WC = cps::WriterT<Str, Log, Int>;
  auto c = [](Int x, Str o) {
    return sg::mkWriterT<Str>([x, o](const Str& acc) { return std::pair<Str, std::pair<Int, Str>>("e" + o, std::pair<Int, Str>(x, acc + o)); });
  };
  laws<TyCon<cps::WriterT, Str, Log>>({c(1, "a"), c(2, "b"), c(3, "")}, [](const WC& m) { return sg::unWriterT(m)(Str(">")); });
}

}  // namespace
}  // namespace strata::semigroupoids_test
