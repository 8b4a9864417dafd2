/*
 * Runs hand-built writers, reader-writer-states, lifted actions and do-style blocks through apply,
 * bind and lift, and checks the exact values that come out. Lazy carriers are fed undefined parts
 * to show which results stay unforced, and strict or continuation-passing counterparts run beside
 * them. Where two steps are chained, the output of the first stands before that of the second, so
 * the expected strings and lists also pin the order.
 */
#include "semigroupoids_trans_cases.hpp"

namespace strata::semigroupoids_cases {
namespace test_semigroupoids_trans_cases_b {

TEST(WriterCarriers, OutputsInOrderAndLaziness) {
  using WL = WriterT<List<Int>, TyIdentity, Int>;
  using WF = WriterT<List<Int>, TyIdentity, Function<Int(Lazy<Int>)>>;
  // Both halves come in as Lazy, so a test can pass an undefined value or output without a throw
  // while the writer is built.
  auto w = [](Lazy<Int> x, Lazy<List<Int>> o) { return WL{Identity<LazyPair<Int, List<Int>>>(LazyPair<Int, List<Int>>(x, o))}; };
  WL a = w(Lazy<Int>::ready(1), Lazy<List<Int>>::ready(List<Int>{1}));
  WL b = w(Lazy<Int>::ready(2), Lazy<List<Int>>::ready(List<Int>{2}));
  auto ra = sg::applyRight(a, b).runWriterT.runIdentity;
  EXPECT_EQ(ra.first.force(), 2);
  // applyRight drops the first value but keeps its output, in front of the second's: {1} then {2}
  // gives {1, 2}.
  EXPECT_EQ(ra.second.force(), (List<Int>{1, 2}));
  EXPECT_EQ(sg::applyLeft(a, b).runWriterT.runIdentity.first.force(), 1);
  // the value side's pair undefined, the function ignoring its argument
  WF ignores{Identity<LazyPair<Function<Int(Lazy<Int>)>, List<Int>>>(LazyPair<Function<Int(Lazy<Int>)>, List<Int>>(
      Lazy<Function<Int(Lazy<Int>)>>::ready([](Lazy<Int>) { return Int(9); }), Lazy<List<Int>>::ready(List<Int>{1})))};
  // apply must not force the argument: the function returns 9 without reading it. The combined
  // output does need the undefined half, so forcing that one throws.
  auto lz = sg::apply(ignores, w(undefined<Int>(), undefined<List<Int>>())).runWriterT.runIdentity;
  EXPECT_EQ(lz.first.force(), 9);
  EXPECT_THROW(lz.second.force(), std::runtime_error);
  using WS = strict::WriterT<List<Int>, TyIdentity, Int>;
  WS sa{Identity<std::pair<Int, List<Int>>>(std::pair<Int, List<Int>>(1, List<Int>{1}))};
  WS sb{Identity<std::pair<Int, List<Int>>>(std::pair<Int, List<Int>>(2, List<Int>{2}))};
  EXPECT_EQ(sg::applyLeft(sa, sb).runWriterT.runIdentity, (std::pair<Int, List<Int>>(1, List<Int>{1, 2})));
  EXPECT_EQ(sg::bind(sa, [sb](Int) { return sb; }).runWriterT.runIdentity, (std::pair<Int, List<Int>>(2, List<Int>{1, 2})));
}

// An output type with no Semigroup: the continuation-passing writer never
// combines outputs itself.
struct Trail {
  Str s;
  friend bool operator==(const Trail&, const Trail&) = default;
};

TEST(WriterCarriers, ContinuationPassingThreadsTheOutput) {
  auto add = [](Str x, Int v) { return sg::mkWriterT<Trail>([x, v](const Trail& t) { return Identity<std::pair<Int, Trail>>(std::pair<Int, Trail>(v, Trail{t.s + x})); }); };
  // From an empty trail, the first step yields 5 and "x", the second 2 and "xy"; minus then gives
  // 5 - 2 = 3, which would be -3 with the arguments swapped.
  auto r = sg::liftF2(std::minus<>{}, add("x", 5), add("y", 2));
  EXPECT_EQ(sg::unWriterT(r)(Trail{""}).runIdentity, (std::pair<Int, Trail>(3, Trail{"xy"})));
  auto b = sg::bind(add("x", 1), [add](Int v) { return add("y", v + 1); });
  EXPECT_EQ(sg::unWriterT(b)(Trail{">"}).runIdentity, (std::pair<Int, Trail>(2, Trail{">xy"})));
}

TEST(ReaderWriterState, StateFlowsAndOutputsAppend) {
  using T = std::tuple<Int, Int, Str>;
  using RS = strict::RWST<Int, Str, Int, TyIdentity, Int>;
  RS a{[](Int r, Int s) { return Identity<T>(T(r, s + 1, "a")); }};
  RS b{[](Int r, Int s) { return Identity<T>(T(r * s, s * 10, "b")); }};
  // With r = 3 and s = 1, a leaves state 2 and output "a"; b then gives 3 * 2 = 6, state 2 * 10 =
  // 20 and output "b".
  EXPECT_EQ(sg::applyRight(a, b).runRWST(3, 1).runIdentity, T(6, 20, "ab"));
  using RL = RWST<Int, Str, Int, TyIdentity, Int>;
  using LT = LazyTriple<Int, Int, Str>;
  RL la{[](Int r, Lazy<Int> s) { return Identity<LT>(LT(Lazy<Int>::ready(r), lazy([s] { return s.force() + 1; }), Lazy<Str>::ready("a"))); }};
  RL lb{[](Int r, Lazy<Int> s) { return Identity<LT>(LT(lazy([r, s] { return r * s.force(); }), lazy([s] { return s.force() * 10; }), Lazy<Str>::ready("b"))); }};
  auto t = sg::applyRight(la, lb).runRWST(3, Lazy<Int>::ready(1)).runIdentity;
  EXPECT_EQ(std::get<0>(t).force(), 6);
  EXPECT_EQ(std::get<1>(t).force(), 20);
  EXPECT_EQ(std::get<2>(t).force(), "ab");
}

// The lazy carrier builds the next triple at once; the strict one takes the
// first step's triple apart as soon as it is bound.
TEST(ReaderWriterState, LazyTriplesTakenApartOnDemand) {
  using RL = RWST<Int, Str, Int, TyIdentity, Int>;
  using LT = LazyTriple<Int, Int, Str>;
  RL bad{[](Int, Lazy<Int>) { return Identity<LT>(LT(undefined<Int>(), undefined<Int>(), undefined<Str>())); }};
  RL next{[](Int r, Lazy<Int>) { return Identity<LT>(LT(Lazy<Int>::ready(r), Lazy<Int>::ready(4), Lazy<Str>::ready("n"))); }};
  // next ignores both the bound value and the incoming state, so 3 and 4 come out without touching
  // bad's undefined parts.
  auto t = sg::bind(bad, [next](const Lazy<Int>&) { return next; }).runRWST(3, Lazy<Int>::ready(0)).runIdentity;
  EXPECT_EQ(std::get<0>(t).force(), 3);
  EXPECT_EQ(std::get<1>(t).force(), 4);
  EXPECT_THROW(std::get<2>(t).force(), std::runtime_error);  // the first output is part of it
  using T = std::tuple<Int, Int, Str>;
  using RS = strict::RWST<Int, Str, Int, TyIdentity, Int>;
  RS sbad{[](Int, Int) -> Identity<T> { throw std::runtime_error("undefined"); }};
  RS snext{[](Int r, Int) { return Identity<T>(T(r, 4, "n")); }};
  // The strict step throws while it runs, so the exception leaves runRWST itself and there is no
  // result to force.
  EXPECT_THROW(sg::bind(sbad, [snext](Int) { return snext; }).runRWST(3, 0), std::runtime_error);
}

TEST(BindTransformers, LiftWithoutAUnit) {
  auto m = map::fromList(List<std::pair<Int, Int>>{{1, 10}, {2, 20}});
  auto st = sg::liftB<TyTrans<strict::StateT, Str>>(m).runStateT("s");
  EXPECT_EQ(st, (map::fromList(List<std::pair<Int, std::pair<Int, Str>>>{{1, {10, "s"}}, {2, {20, "s"}}})));
  auto lst = sg::liftB<TyTrans<StateT, Str>>(m).runStateT(Lazy<Str>::ready("t"));
  EXPECT_EQ(map::lookup(Int(2), lst)->second.force(), "t");
  auto rd = sg::liftB<TyTrans<ReaderT, Int>>(m);
  EXPECT_EQ(rd.runReaderT(1), rd.runReaderT(2));
  auto wr = sg::liftB<TyTrans<strict::WriterT, List<Int>>>(m).runWriterT;
  // A lifted action has written nothing, so its output is the empty list.
  EXPECT_EQ(map::lookup(Int(1), wr), (Maybe<std::pair<Int, List<Int>>>(std::pair<Int, List<Int>>(10, List<Int>()))));
  auto cw = sg::unWriterT(sg::liftB<TyTrans<cps::WriterT, List<Int>>>(m))(List<Int>{7});
  EXPECT_EQ(map::lookup(Int(1), cw)->second, List<Int>{7});
  // Running the lifted list binds it to the continuation: 1 gives {1, 1}, 2 gives {2, 2}, and the
  // lists are joined.
  auto ct = sg::liftB<TyTrans<ContT, Int>>(List<Int>{1, 2}).runContT([](Int n) { return List<Int>{n, n}; });
  EXPECT_EQ(ct, (List<Int>{1, 1, 2, 2}));
  auto runs = std::make_shared<Int>(0);
  // The counter is shared through a pointer, so copies of the action count together; a total of 1
  // shows that lifting plus running performs it once.
  IO<Int> act = io([runs] { return ++*runs; });
  EXPECT_EQ(runIO(sg::liftB<TyTrans<IdentityT>>(act).runIdentityT), 1);
  EXPECT_EQ(*runs, 1);
}

TEST(DoAliases, BlocksWithoutAUnit) {
  namespace d = sg::do_;
  NonEmpty<Int> xs(1, List<Int>{2});
  NonEmpty<Int> ys(10, List<Int>{20});
  // The inner block closes over x, so ys runs in full for x = 1 (11, 21) before x = 2 (12, 22). A
  // one-element NonEmpty ends it in place of a unit.
  auto r = d::bind(xs, [ys](Int x) { return d::bind(ys, [x](Int y) { return NonEmpty<Int>(x + y, List<Int>()); }); });
  EXPECT_EQ(r.toList(), (List<Int>{11, 21, 12, 22}));
  EXPECT_EQ(d::then(xs, ys).toList(), (List<Int>{10, 20, 10, 20}));
  // The message is undefined, so this passes only if fail_ for Maybe leaves it unforced.
  EXPECT_EQ((d::fail_<TyMaybe, Int>(undefined<Str>())), Maybe<Int>());
  EXPECT_EQ(d::ap(Maybe<IntFn>(plus(1)), Maybe<Int>(1)), Maybe<Int>(2));
}


}  // namespace test_semigroupoids_trans_cases_b
}  // namespace strata::semigroupoids_cases
