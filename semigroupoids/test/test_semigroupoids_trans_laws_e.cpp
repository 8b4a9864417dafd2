#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace {

TEST(TransformerLaws, ReaderWriterState) {
  using RL = RWST<Int, Str, Int, TyMaybe, Int>;
  using LT = LazyTriple<Int, Int, Str>;
  auto l = [](Int x, Str o) {
    return RL{[x, o](Int r, Lazy<Int> s) {
      if (x == 0) return Maybe<LT>();
      return Maybe<LT>(LT(Lazy<Int>::ready(x + r), lazy([s, x] { return s.force() + x; }), Lazy<Str>::ready(o)));
    }};
  };
  laws<TyCon<RWST, Int, Str, Int, TyMaybe>>({l(1, "a"), l(2, "b"), l(0, "")}, [](const RL& m) {
    auto t = m.runRWST(10, Lazy<Int>::ready(1));
    if (!t.has_value()) return Maybe<std::tuple<Int, Int, Str>>();
    return Maybe<std::tuple<Int, Int, Str>>(std::tuple<Int, Int, Str>(std::get<0>(*t).force(), std::get<1>(*t).force(), std::get<2>(*t).force()));
  });
  using RS = strict::RWST<Int, Str, Int, Log, Int>;
  using T = std::tuple<Int, Int, Str>;
  auto s = [](Int x, Str o) { return RS{[x, o](Int r, Int st) { return std::pair<Str, T>("l" + o, T(x * r, st + x, o)); }}; };
  laws<TyCon<strict::RWST, Int, Str, Int, Log>>({s(1, "a"), s(2, "b"), s(3, "")}, [](const RS& m) { return m.runRWST(2, 1); });
  using RC = cps::RWST<Int, Str, Int, TyIdentity, Int>;
  auto c = [](Int x, Str o) { return sg::mkRWST<Int, Str, Int>([x, o](const Int& r, const Int& st, const Str& w) { return Identity<T>(T(x + r, st * x, w + o)); }); };
  laws<TyCon<cps::RWST, Int, Str, Int, TyIdentity>>({c(1, "a"), c(2, "b"), c(3, "")}, [](const RC& m) { return sg::unRWST(m)(1, 2, Str(">")).runIdentity; });
}

}  // namespace
}  // namespace strata::semigroupoids_test
