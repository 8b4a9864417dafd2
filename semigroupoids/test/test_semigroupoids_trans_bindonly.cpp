// The state and reader-writer-state carriers combine over an inner type that
// has Bind but no unit (a map keyed by Int): their Apply and Bind use only
// the inner >>- and mapping.
#include "semigroupoids_trans_cases.hpp"

#include "strata/Data/Map.hpp"

namespace strata::semigroupoids_cases {
namespace test_semigroupoids_trans_bindonly {

using MI = TyCon<map::Map, Int>;
template <class V>
Map<Int, V> keyed(List<std::pair<Int, V>> kvs) {
  return map::fromList(std::move(kvs));
}
using P = std::pair<Int, Int>;

static_assert(!IsApplicative<MI>);
static_assert(sg::IsBind<TyCon<strict::StateT, Int, MI>> && sg::IsBind<TyCon<StateT, Int, MI>>);
static_assert(sg::IsBind<TyCon<strict::RWST, Int, Str, Int, MI>> && sg::IsBind<TyCon<RWST, Int, Str, Int, MI>>);
static_assert(sg::IsBind<TyCon<cps::RWST, Int, Str, Int, MI>>);

// A result key survives when every step that follows has it too.
TEST(BindOnlyInner, StrictStateBindApplyJoin) {
  using SS = strict::StateT<Int, MI, Int>;
  SS m{[](Int s) { return keyed<P>({{1, {s, s + 1}}, {2, {s * 10, s + 2}}}); }};
  auto k = [](Int a) { return SS{[a](Int s) { return keyed<P>({{1, {a + s, s}}, {3, {0, 0}}}); }}; };
  EXPECT_EQ(sg::bind(m, k).runStateT(5), keyed<P>({{1, {11, 6}}}));

  using SF = strict::StateT<Int, MI, IntFn>;
  SF mf{[](Int s) { return keyed<std::pair<IntFn, Int>>({{1, {plus(1), s + 1}}, {2, {plus(2), s + 2}}}); }};
  SS mx{[](Int s) { return keyed<P>({{1, {s * 100, s}}, {2, {s, s * 2}}}); }};
  EXPECT_EQ(sg::apply(mf, mx).runStateT(0), keyed<P>({{1, {101, 1}}, {2, {4, 4}}}));
  EXPECT_EQ(sg::liftF2(std::plus<>{}, m, mx).runStateT(1), keyed<P>({{1, {201, 2}}, {2, {13, 6}}}));

  using SSS = strict::StateT<Int, MI, SS>;
  SSS outer{[mx](Int s) { return keyed<std::pair<SS, Int>>({{1, {mx, s + 1}}, {4, {mx, s}}}); }};
  EXPECT_EQ(sg::join(outer).runStateT(3), keyed<P>({{1, {400, 4}}}));
}

// The lazy carrier takes a pair apart only when a part is used.
TEST(BindOnlyInner, LazyStateUndefinedPairs) {
  using SL = StateT<Int, MI, Int>;
  using LP = LazyPair<Int, Int>;
  SL bad{[](Lazy<Int>) { return keyed<LP>({{1, LP(undefined<Int>(), undefined<Int>())}}); }};
  SL done{[](Lazy<Int>) { return keyed<LP>({{1, LP(Lazy<Int>::ready(7), Lazy<Int>::ready(8))}, {2, LP(Lazy<Int>::ready(0), Lazy<Int>::ready(0))}}); }};
  Map<Int, LP> r = sg::bind(bad, [done](const Lazy<Int>&) { return done; }).runStateT(Lazy<Int>::ready(0));
  ASSERT_EQ(map::size(r), 1);
  EXPECT_EQ(map::lookup(Int(1), r)->first.force(), 7);
  EXPECT_EQ(map::lookup(Int(1), r)->second.force(), 8);

  using SSL = StateT<Int, MI, SL>;
  using LO = LazyPair<SL, Int>;
  SSL outer{[](Lazy<Int>) { return keyed<LO>({{1, LO(undefined<SL>(), Lazy<Int>::ready(1))}}); }};
  EXPECT_THROW(sg::join(outer).runStateT(Lazy<Int>::ready(0)), std::runtime_error);

  // <.>: the function is read only when the result value is.
  using SF = StateT<Int, MI, IntFn>;
  using FP = LazyPair<IntFn, Int>;
  SF nofn{[](Lazy<Int> s) { return keyed<FP>({{1, FP(undefined<IntFn>(), s)}}); }};
  Map<Int, LP> q = sg::apply(nofn, done).runStateT(Lazy<Int>::ready(0));
  EXPECT_EQ(map::lookup(Int(1), q)->second.force(), 8);
  EXPECT_THROW(map::lookup(Int(1), q)->first.force(), std::runtime_error);
}

// b runs with the state a left and its output follows a's.
TEST(BindOnlyInner, ReaderWriterStateSequencing) {
  using T = std::tuple<Int, Int, Str>;
  using RS = strict::RWST<Int, Str, Int, MI, Int>;
  RS a{[](Int, Int s) { return keyed<T>({{1, T(0, s + 1, "a")}, {2, T(0, s, "x")}}); }};
  RS b{[](Int r, Int s) { return keyed<T>({{1, T(r + s, s * 10, "b")}}); }};
  EXPECT_EQ(sg::applyRight(a, b).runRWST(2, 1), keyed<T>({{1, T(4, 20, "ab")}}));
  EXPECT_EQ(sg::bind(a, [b](Int) { return b; }).runRWST(2, 1), keyed<T>({{1, T(4, 20, "ab")}}));

  using LT3 = LazyTriple<Int, Int, Str>;
  using RL = RWST<Int, Str, Int, MI, Int>;
  RL la{[](Int, Lazy<Int> s) { return keyed<LT3>({{1, LT3(Lazy<Int>::ready(0), lazy([s] { return s.force() + 1; }), Lazy<Str>::ready("a"))}}); }};
  RL lb{[](Int r, Lazy<Int> s) { return keyed<LT3>({{1, LT3(lazy([r, s] { return r + s.force(); }), s, Lazy<Str>::ready("b"))}}); }};
  Map<Int, LT3> lr = sg::applyRight(la, lb).runRWST(2, Lazy<Int>::ready(1));
  const LT3 t = *map::lookup(Int(1), lr);
  EXPECT_EQ(std::get<0>(t).force(), 4);
  EXPECT_EQ(std::get<1>(t).force(), 2);
  EXPECT_EQ(std::get<2>(t).force(), Str("ab"));
}

}  // namespace test_semigroupoids_trans_bindonly
}  // namespace strata::semigroupoids_cases
