/*
 * Runs choice (alt) and repetition (some, many) on the transformer carriers and compares the
 * results, states and outputs they leave. Most repeated steps are partial: they pop a list or
 * count to a limit over Maybe or Either, so the repetition has an end to check. Steps over
 * Identity never fail, so a lazy carrier must give an endless list and a strict one must raise.
 * The later tests turn to alt, first where failure belongs to the carrier or the list layer, then
 * where the choice is passed to the inner type and both alternatives start from the same input.
 */
#include <gtest/gtest.h>

#include "strata/Data/Functor/Alt/Transformers.hpp"

namespace strata {
namespace sg = semigroupoids;
namespace test_semigroupoids_alt_trans {

using Str = String;

// A step taking one element from a list state, failing on the empty list.
template <class ST>
ST pop() {
  using P = std::pair<Int, List<Int>>;
  // The lazy StateT takes a deferred state and returns a pair of deferred parts, so its step needs
  // a different signature from the strict one. Any other ST falls into the second branch and must
  // accept a plain list state over Maybe.
  if constexpr (std::is_same_v<ST, StateT<List<Int>, TyMaybe, Int>>)
    return ST{[](Lazy<List<Int>> s) -> Maybe<LazyPair<Int, List<Int>>> {
      const List<Int>& xs = s.force();
      // The test for the empty list has to precede head and tail, and it is also what ends the
      // repetition.
      if (xs.null()) return Nothing;
      return LazyPair<Int, List<Int>>(Lazy<Int>::ready(xs.head()), Lazy<List<Int>>::ready(xs.tail()));
    }};
  else
    return ST{[](List<Int> xs) -> Maybe<P> {
      if (xs.null()) return Nothing;
      return P(xs.head(), xs.tail());
    }};
}

TEST(AltTransformers, StateRepetition) {
  using LS = StateT<List<Int>, TyMaybe, Int>;
  // Three pops succeed with 1, 2 and 3; the fourth finds the empty list and fails, which ends the
  // run with that empty list as the state.
  auto r = runStateT(sg::many(pop<LS>()), List<Int>{1, 2, 3});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->first.force(), (List<Int>{1, 2, 3}));
  EXPECT_EQ(r->second.force(), List<Int>());
  // When the very first pop fails, many still succeeds with no results, whereas some in the next
  // line fails as a whole.
  EXPECT_EQ(runStateT(sg::many(pop<LS>()), List<Int>())->first.force(), List<Int>());
  EXPECT_FALSE(runStateT(sg::some(pop<LS>()), List<Int>()).has_value());
  using SS = strict::StateT<List<Int>, TyMaybe, Int>;
  auto q = strict::runStateT(sg::many(pop<SS>()), List<Int>{4, 5});
  EXPECT_EQ(q, (Maybe<std::pair<List<Int>, List<Int>>>(std::pair<List<Int>, List<Int>>(List<Int>{4, 5}, List<Int>()))));
}

// The function carriers over Maybe and Either repeat in a loop: the results,
// state and output of the defaults, the failure of a first run for some.
TEST(AltTransformers, RepetitionOfFunctionCarriers) {
  using LI = List<Int>;
  using E = Either<Str, std::pair<Int, LI>>;
  using SE = strict::StateT<LI, TyCon<Either, Str>, Int>;
  // The same pop over Either, so that a failure carries a message: many drops it when it stops,
  // some returns it when the first run fails.
  SE popE{[](LI xs) -> E {
    if (xs.null()) return Left(Str("empty"));
    return Right(std::pair<Int, LI>(xs.head(), xs.tail()));
  }};
  EXPECT_EQ(strict::runStateT(sg::many(popE), LI{1, 2}), (Either<Str, std::pair<LI, LI>>(Right(std::pair<LI, LI>(LI{1, 2}, LI())))));
  EXPECT_EQ(strict::runStateT(sg::some(popE), LI()), (Either<Str, std::pair<LI, LI>>(Left(Str("empty")))));
  // the lazy carrier: the final state is the one the last success left
  using LS = StateT<LI, TyMaybe, Int>;
  auto r = runStateT(sg::some(pop<LS>()), LI{7, 8});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->first.force(), (LI{7, 8}));
  EXPECT_TRUE(r->second.force().null());
  // outputs of the successful runs in order; the failed run's is dropped
  using RW = strict::RWST<Int, Str, Int, TyMaybe, Int>;
  // The environment is the limit and the state the counter. From 0 with limit 3 the runs yield 0,
  // 1, 2 and write "0", "1", "2"; the run at state 3 fails, leaving state 3 and output "012".
  RW tick{[](Int limit, Int s) -> Maybe<std::tuple<Int, Int, Str>> {
    if (s >= limit) return Nothing;
    return std::tuple<Int, Int, Str>(s, s + 1, show(s));
  }};
  EXPECT_EQ(tick.runRWST(3, 0).has_value(), true);
  EXPECT_EQ(sg::many(tick).runRWST(3, 0), (Maybe<std::tuple<LI, Int, Str>>(std::tuple<LI, Int, Str>(LI{0, 1, 2}, 3, "012"))));
  // Starting with the state already at the limit makes the first run fail, so some has nothing to
  // return.
  EXPECT_EQ(sg::some(tick).runRWST(3, 3), (Maybe<std::tuple<LI, Int, Str>>()));
  using CR = cps::RWST<Int, Str, Int, TyMaybe, Int>;
  // This carrier passes the output so far in as w, and the step must return it extended. Starting
  // from "w", two runs give "w01".
  CR ctick{[](Int limit, Int s, Str w) -> Maybe<std::tuple<Int, Int, Str>> {
    if (s >= limit) return Nothing;
    return std::tuple<Int, Int, Str>(s, s + 1, w + show(s));
  }};
  EXPECT_EQ(sg::many(ctick).unRWST(2, 0, "w"), (Maybe<std::tuple<LI, Int, Str>>(std::tuple<LI, Int, Str>(LI{0, 1}, 2, "w01"))));
  using LR = RWST<Int, Str, Int, TyMaybe, Int>;
  LR ltick{[](Int limit, Lazy<Int> s) -> Maybe<LazyTriple<Int, Int, Str>> {
    Int t = s.force();
    if (t >= limit) return Nothing;
    return LazyTriple<Int, Int, Str>(Lazy<Int>::ready(t), Lazy<Int>::ready(t + 1), Lazy<Str>::ready(show(t)));
  }};
  auto lr = sg::many(ltick).runRWST(2, Lazy<Int>::ready(0));
  ASSERT_TRUE(lr.has_value());
  EXPECT_EQ(std::get<0>(*lr).force(), (LI{0, 1}));
  EXPECT_EQ(std::get<2>(*lr).force(), "01");
  using CW = cps::WriterT<Str, TyMaybe, Int>;
  // The output's own length is the counter here: "" gives 0, "x" gives 1, "xx" gives 2, and "xxx"
  // stops it. This works only if each run receives the output of the runs before it.
  CW upTo3{[](Str w) -> Maybe<std::pair<Int, Str>> {
    if (w.size() >= 3) return Nothing;
    return std::pair<Int, Str>(Int(w.size()), w + "x");
  }};
  EXPECT_EQ(sg::many(upTo3).unWriterT(""), (Maybe<std::pair<LI, Str>>(std::pair<LI, Str>(LI{0, 1, 2}, "xxx"))));
  // a reader sees one environment: a failure stops at once, a success never ends
  using RD = ReaderT<Int, TyMaybe, Int>;
  RD positive{[](Int e) { return e > 0 ? Maybe<Int>(e) : Maybe<Int>(); }};
  EXPECT_EQ(sg::many(positive).runReaderT(0), Maybe<LI>(LI()));
  EXPECT_EQ(sg::some(positive).runReaderT(0), Maybe<LI>());
  // The environment stays 1 in every run, so the step never fails and the repetition must raise
  // instead of returning.
  EXPECT_THROW(sg::many(positive).runReaderT(1), std::exception);
  // over Identity, which never fails, the lazy carrier's repetition stays
  // the endless list the defaults give
  using LI1 = StateT<Int, TyIdentity, Int>;
  // The step hands its state on unforced and defers the increment, so taking three results from 4
  // needs only the first three runs.
  LI1 count{[](Lazy<Int> s) {
    return Identity<LazyPair<Int, Int>>(LazyPair<Int, Int>(s, lazy([s] { return s.force() + 1; })));
  }};
  auto endless = runStateT(sg::many(count), Int(4)).runIdentity;
  EXPECT_EQ(take(3, endless.first.force()), (LI{4, 5, 6}));
  EXPECT_THROW(endless.second.force(), std::exception);  // no run is the last
  using LR1 = RWST<Int, Str, Int, TyIdentity, Int>;
  // The environment 10 is added to the state after each run, which gives 1, 11, 21.
  LR1 step{[](Int d, Lazy<Int> s) {
    return Identity<LazyTriple<Int, Int, Str>>(LazyTriple<Int, Int, Str>(s, lazy([s, d] { return s.force() + d; }), Lazy<Str>::ready("x")));
  }};
  EXPECT_EQ(take(3, std::get<0>(sg::some(step).runRWST(10, Lazy<Int>::ready(1)).runIdentity).force()), (LI{1, 11, 21}));
  // the strict carriers can give no value at all, and say so
  using SI = strict::StateT<Int, TyIdentity, Int>;
  SI inc{[](Int s) { return Identity<std::pair<Int, Int>>(std::pair<Int, Int>(s, s + 1)); }};
  EXPECT_THROW(strict::runStateT(sg::many(inc), Int(0)), std::exception);
  EXPECT_THROW(sg::some(inc).runStateT(0), std::exception);
}

TEST(AltTransformers, FailureCarriers) {
  using EL = Except<List<Int>, Int>;
  auto ex = [](Either<List<Int>, Int> e) { return EL{Identity<Either<List<Int>, Int>>(e)}; };
  using R = Either<List<Int>, Int>;
  // Except appends the errors when both alternatives fail, {1} and {2} giving {1, 2}; in the next
  // two lines a success on either side discards the other's error.
  EXPECT_EQ(runExcept(sg::alt(ex(Left(List<Int>{1})), ex(Left(List<Int>{2})))), R(Left(List<Int>{1, 2})));
  EXPECT_EQ(runExcept(sg::alt(ex(Left(List<Int>{1})), ex(Right(Int(5))))), R(Right(Int(5))));
  EXPECT_EQ(runExcept(sg::alt(ex(Right(Int(4))), ex(Left(List<Int>{2})))), R(Right(Int(4))));
  using ER = ErrorT<Str, TyIdentity, Int>;
  auto er = [](Either<Str, Int> e) { return ER{Identity<Either<Str, Int>>(e)}; };
  // ErrorT, unlike Except above, keeps only the second error when both fail.
  EXPECT_EQ(sg::alt(er(Left(Str("1"))), er(Left(Str("2")))).runErrorT.runIdentity, (Either<Str, Int>(Left(Str("2")))));
  // MaybeT over IO: a failing first alternative's effect happens, then the second runs
  auto log = std::make_shared<Str>();
  MaybeT<TyIO, Int> m{io([log] { *log += "m"; return Maybe<Int>(); })};
  MaybeT<TyIO, Int> n{io([log] { *log += "n"; return Maybe<Int>(2); })};
  EXPECT_EQ(runIO(sg::alt(m, n).runMaybeT), Maybe<Int>(2));
  EXPECT_EQ(*log, "mn");
  // The log is not cleared between the two runs. Now n comes first and succeeds, so m is not run
  // and a single "n" is added to "mn".
  EXPECT_EQ(runIO(sg::alt(n, m).runMaybeT), Maybe<Int>(2));
  EXPECT_EQ(*log, "mnn");
  EXPECT_EQ(sg::many(MaybeT<TyIdentity, Int>{Identity<Maybe<Int>>(Nothing)}).runMaybeT.runIdentity, Maybe<List<Int>>(List<Int>()));
  // ListT over Maybe: both lists, or nothing
  using LT = ListT<TyMaybe, Int>;
  EXPECT_EQ(sg::alt(LT{Maybe<List<Int>>(List<Int>{1})}, LT{Maybe<List<Int>>(List<Int>{2})}).runListT, Maybe<List<Int>>(List<Int>{1, 2}));
  // The inner Maybe wraps the whole list, so a Nothing on one side loses the other side's elements
  // too; it does not fall back to the first list.
  EXPECT_EQ(sg::alt(LT{Maybe<List<Int>>(List<Int>{1})}, LT{Maybe<List<Int>>()}).runListT, Maybe<List<Int>>());
}

TEST(AltTransformers, ChoicePassedInward) {
  using SL = strict::StateT<Int, TyCon<List>, Int>;
  SL m{[](Int s) { return List<std::pair<Int, Int>>{{s, s + 1}}; }};
  SL n{[](Int s) { return List<std::pair<Int, Int>>{{s * 10, s}}; }};
  // Both alternatives start from state 2: m gives {2, 3} and n gives {20, 2}. Had n been given m's
  // new state 3, it would have returned {30, 3}.
  EXPECT_EQ(strict::runStateT(sg::alt(m, n), Int(2)), (List<std::pair<Int, Int>>{{2, 3}, {20, 2}}));
  // the continuation-passing writer: both alternatives see the output so far
  using CW = cps::WriterT<List<Int>, TyMaybe, Int>;
  CW fails{[](List<Int>) { return Maybe<std::pair<Int, List<Int>>>(); }};
  CW adds{[](List<Int> w) { return Maybe<std::pair<Int, List<Int>>>(std::pair<Int, List<Int>>(1, append(w, List<Int>{2}))); }};
  // The first alternative fails, and the second still receives the original output {1}, to which
  // it appends 2.
  auto r = sg::alt(fails, adds).unWriterT(List<Int>{1});
  EXPECT_EQ(r->second, (List<Int>{1, 2}));
  using RD = ReaderT<Int, TyMaybe, Int>;
  RD none{[](Int) { return Maybe<Int>(); }};
  RD env{[](Int e) { return Maybe<Int>(e); }};
  // Both readers get the environment 9; the first ignores it and fails, so the second's value is
  // the answer.
  EXPECT_EQ(sg::alt(none, env).runReaderT(9), Maybe<Int>(9));
}

}  // namespace test_semigroupoids_alt_trans
}  // namespace strata
