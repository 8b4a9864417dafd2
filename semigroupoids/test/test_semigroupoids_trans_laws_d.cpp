#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace {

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
