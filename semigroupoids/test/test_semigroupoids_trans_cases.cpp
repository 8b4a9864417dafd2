/*
 * Checks how the transformer carriers combine, mostly over an inner effect that logs text. Each
 * inner action writes its own letter, so the combined text shows which actions ran and in what
 * order, beside the value they produced. The continuation and state cases use Identity instead and
 * rely on call counters or undefined values to show what was run or read.
 */
#include "semigroupoids_trans_cases.hpp"

namespace strata::semigroupoids_cases {
namespace test_semigroupoids_trans_cases {

TEST(FailureCarriers, FirstFailureStopsTheRest) {
  using EF = ExceptT<Str, Log, IntFn>;
  using EX = ExceptT<Str, Log, Int>;
  EF failing{Logged<Either<Str, IntFn>>("f", Left(Str("e")))};
  EF fine{Logged<Either<Str, IntFn>>("f", Right(plus(1)))};
  EX arg{Logged<Either<Str, Int>>("x", Right(Int(2)))};
  using R = Logged<Either<Str, Int>>;
  // The log is "f" without "x": after a Left the argument's inner action is not run at all.
  EXPECT_EQ(sg::apply(failing, arg).runExceptT, R("f", Left(Str("e"))));
  EXPECT_EQ(sg::applyRight(EX{Logged<Either<Str, Int>>("a", Left(Str("e")))}, arg).runExceptT, R("a", Left(Str("e"))));
  // Both actions run, function first, and plus(1) applied to 2 gives 3.
  EXPECT_EQ(sg::apply(fine, arg).runExceptT, R("fx", Right(Int(3))));
  using MX = MaybeT<Log, Int>;
  MX nothing{Logged<Maybe<Int>>("n", Nothing)};
  MX two{Logged<Maybe<Int>>("x", Maybe<Int>(2))};
  EXPECT_EQ(sg::applyRight(nothing, two).runMaybeT, (Logged<Maybe<Int>>("n", Nothing)));
  MaybeT<Log, IntFn> mf{Logged<Maybe<IntFn>>("f", Maybe<IntFn>(plus(1)))};
  // Here the function succeeds, so the argument's action does run and logs "n" before its Nothing
  // decides the result.
  EXPECT_EQ(sg::apply(mf, nothing).runMaybeT, (Logged<Maybe<Int>>("fn", Nothing)));
  using ER = ErrorT<Int, TyIdentity, Int>;  // no error class needed of Int
  // The continuation throws if called, so the Left must pass through without reaching it.
  auto er = sg::bind(ER{Identity<Either<Int, Int>>(Left(Int(5)))}, [](Int) -> ER { throw std::runtime_error("called"); });
  EXPECT_EQ(er.runErrorT.runIdentity, (Either<Int, Int>(Left(Int(5)))));
}

TEST(ListCarrier, EveryPairingAndJoinOrder) {
  using LF = ListT<Log, IntFn>;
  using LX = ListT<Log, Int>;
  LF fs{Logged<List<IntFn>>("f", List<IntFn>{plus(1), plus(10)})};
  LX xs{Logged<List<Int>>("x", List<Int>{1, 2})};
  // Each function meets all the arguments before the next one: 1 + 1, 2 + 1, 1 + 10, 2 + 10. The
  // inner actions run once each, not once per pairing, hence a plain "fx".
  EXPECT_EQ(sg::apply(fs, xs).runListT, (Logged<List<Int>>("fx", List<Int>{2, 3, 11, 12})));
  // An empty function list is not a failure: the argument's action still runs and logs "x", unlike
  // the Left and Nothing cases above.
  EXPECT_EQ(sg::apply(LF{Logged<List<IntFn>>("f", List<IntFn>())}, xs).runListT, (Logged<List<Int>>("fx", List<Int>())));
  EXPECT_EQ(sg::apply(fs, LX{Logged<List<Int>>("x", List<Int>())}).runListT, (Logged<List<Int>>("fx", List<Int>())));
  using LL = ListT<Log, LX>;
  LL outer{Logged<List<LX>>("o", List<LX>{LX{Logged<List<Int>>("1", List<Int>{1})}, LX{Logged<List<Int>>("2", List<Int>{2, 3})}})};
  // The outer action logs first, then each inner one in list order; their elements are
  // concatenated the same way.
  EXPECT_EQ(sg::join(outer).runListT, (Logged<List<Int>>("o12", List<Int>{1, 2, 3})));
  // With no inner carriers there is nothing further to run, so only "o" is logged.
  EXPECT_EQ(sg::join(LL{Logged<List<LX>>("o", List<LX>())}).runListT, (Logged<List<Int>>("o", List<Int>())));
}

TEST(ReaderAndContinuation, SharingAndCalls) {
  using RL = ReaderT<Int, Log, Int>;
  RL a{[](Int e) { return Logged<Int>("a" + std::to_string(e), e); }};
  RL b{[](Int e) { return Logged<Int>("b" + std::to_string(e), e * 2); }};
  // Both readers receive the same environment 3; a's value is dropped but its log stays, and b
  // gives 3 * 2.
  EXPECT_EQ(sg::applyRight(a, b).runReaderT(3), (Logged<Int>("a3b3", 6)));
  EXPECT_EQ(sg::liftF2(std::minus<>{}, a, b).runReaderT(4), (Logged<Int>("a4b4", -4)));
  using C = ContT<Int, TyIdentity, Int>;
  // The counter is shared through a pointer because the lambda may be copied into carriers, and
  // all copies must count in one place.
  auto runs = std::make_shared<Int>(0);
  C right{[runs](Function<Identity<Int>(Int)> k) { ++*runs; return k(5); }};
  C never{[](Function<Identity<Int>(Int)>) { return Identity<Int>(0); }};
  C twice{[](Function<Identity<Int>(Int)> k) { return Identity<Int>(k(1).runIdentity + k(2).runIdentity); }};
  auto done = [](Int x) { return Identity<Int>(x * 100); };
  // never ignores its continuation, so right is not started and runs stays at 0.
  EXPECT_EQ(sg::applyRight(never, right).runContT(done).runIdentity, 0);
  EXPECT_EQ(*runs, 0);
  // twice calls its continuation two times, each giving done(5) = 500, for a sum of 1000. Since
  // right does not depend on the value passed, its answer is computed once and reused, so runs
  // ends at 1.
  EXPECT_EQ(sg::applyRight(twice, right).runContT(done).runIdentity, 1000);
  EXPECT_EQ(*runs, 1);
  auto calls = std::make_shared<Int>(0);
  auto counted = [calls](Int x) { ++*calls; return Identity<Int>(x); };
  C one{[](Function<Identity<Int>(Int)> k) { return k(3); }};
  // 3 - 5 reaches the final continuation as -2, and that continuation is called a single time.
  EXPECT_EQ(sg::liftF2(std::minus<>{}, one, right).runContT(counted).runIdentity, -2);
  EXPECT_EQ(*calls, 1);
}

TEST(StateCarriers, LazyPairsTakenApartOnDemand) {
  // m's pair is undefined; the continuation ignores its value and the next
  // step its state.
  using SL = StateT<Int, TyIdentity, Int>;
  // Forcing either part of this pair throws, so the bind below passes only if it hands both parts
  // on unread.
  SL bad{[](Lazy<Int>) { return Identity<LazyPair<Int, Int>>(LazyPair<Int, Int>(undefined<Int>(), undefined<Int>())); }};
  SL done{[](Lazy<Int>) { return Identity<LazyPair<Int, Int>>(LazyPair<Int, Int>(Lazy<Int>::ready(7), Lazy<Int>::ready(8))); }};
  auto r = sg::bind(bad, [done](const Lazy<Int>&) { return done; }).runStateT(Lazy<Int>::ready(0)).runIdentity;
  EXPECT_EQ(r.first.force(), 7);
  EXPECT_EQ(r.second.force(), 8);
  // the strict carrier's pair is computed with the step
  using SS = strict::StateT<Int, TyIdentity, Int>;
  // The throw is in the step itself, not in a part of its result, so even a continuation that
  // ignores its argument cannot avoid it.
  SS sbad{[](Int) -> Identity<std::pair<Int, Int>> { throw std::runtime_error("undefined"); }};
  SS sdone{[](Int) { return Identity<std::pair<Int, Int>>(std::pair<Int, Int>(7, 8)); }};
  EXPECT_THROW(sg::bind(sbad, [sdone](Int) { return sdone; }).runStateT(0), std::runtime_error);
  // join needs the inner carrier out of the pair
  using SSL = StateT<Int, TyIdentity, SL>;
  // The undefined part is the very step that join has to run next, so it must be forced; the state
  // beside it is well defined.
  SSL outer{[](Lazy<Int>) { return Identity<LazyPair<SL, Int>>(LazyPair<SL, Int>(undefined<SL>(), Lazy<Int>::ready(1))); }};
  EXPECT_THROW(sg::join(outer).runStateT(Lazy<Int>::ready(0)), std::runtime_error);
  // lazy <.> reads the function only when its result is used
  using SF = StateT<Int, TyIdentity, IntFn>;
  SF nofn{[](Lazy<Int> s) { return Identity<LazyPair<IntFn, Int>>(LazyPair<IntFn, Int>(undefined<IntFn>(), s)); }};
  auto p = sg::apply(nofn, done).runStateT(Lazy<Int>::ready(0)).runIdentity;
  // The state 8 comes from done alone, so reading it leaves the undefined function untouched.
  // Forcing first has to call that function, and throws.
  EXPECT_EQ(p.second.force(), 8);
  EXPECT_THROW(p.first.force(), std::runtime_error);
}

}  // namespace test_semigroupoids_trans_cases
}  // namespace strata::semigroupoids_cases
