// The error, list, accumulation and selection carriers.
#include <gtest/gtest.h>

#include "strata/Control/Monad/Trans/Accum.hpp"
#include "strata/Control/Monad/Trans/Error.hpp"
#include "strata/Control/Monad/Trans/List.hpp"
#include "strata/Control/Monad/Trans/Select.hpp"

namespace strata {
namespace test_trans_select {

TEST(TransError, FailAndEmptyUseTheErrorInterface) {
  using TyEr = TyCon<ErrorT, String, TyIO>;
  using Er = ErrorT<String, TyIO, Int>;
  Int ran = 0;
  // The lifted increment comes before the failure, so it takes effect on every run of failed; the
  // error does not undo it.
  Er failed = strata::then(liftIO<TyEr>(io([&ran] { ++ran; })), fail_<TyEr, Int>("bad pattern"));
  EXPECT_EQ(runIO(runErrorT(strata::then(failed, liftIO<TyEr>(io([&ran] { return ++ran; }))))),
            (Either<String, Int>(Left(String("bad pattern")))));
  // Must stay ahead of the alt checks: they run failed again, and each run adds one to ran. The
  // count of 1 also shows that the step after the failure did not run.
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(runIO(runErrorT(empty<TyEr, Int>())), (Either<String, Int>(Left(noMsg<String>()))));
  EXPECT_EQ(strMsg<String>("m"), String("m"));
  // alt gives the second's whole result after an error (errors are not joined).
  EXPECT_EQ(runIO(runErrorT(alt(failed, fail_<TyEr, Int>("other")))), (Either<String, Int>(Left(String("other")))));
  EXPECT_EQ(runIO(runErrorT(alt(failed, pure<TyEr>(Int(4))))), (Either<String, Int>(Right(Int(4)))));
  // The function runs the IO action itself and wraps the Either in Just, so the mapped carrier has
  // Maybe as its base.
  auto mapped = mapErrorT([](const IO<Either<String, Int>>& m) { return Just(runIO(m)); }, pure<TyEr>(Int(2)));
  EXPECT_EQ(runErrorT(mapped), Just(Either<String, Int>(Right(Int(2)))));
}

TEST(TransList, BindRunsEachResultInOrder) {
  using TyLt = TyCon<ListT, TyIO>;
  std::vector<Int> trace;
  // Logs the length of its list when run, so the trace records which actions ran and in what
  // order.
  auto pick = [&trace](List<Int> xs) {
    return ListT<TyIO, Int>{io([&trace, xs] {
      trace.push_back(length(xs));
      return xs;
    })};
  };
  auto m = strata::bind(pick({1, 2}), [&trace](Int x) {
    return ListT<TyIO, Int>{io([&trace, x] {
      // The factor 100 keeps these entries apart from the lengths logged by pick.
      trace.push_back(x * 100);
      return List<Int>{x, x * 10};
    })};
  });
  // Each result's list is finished before the next begins: 1 gives 1 and 10, then 2 gives 2 and
  // 20.
  EXPECT_EQ(runIO(runListT(m)), (List<Int>{1, 10, 2, 20}));
  EXPECT_EQ(trace, (std::vector<Int>{2, 100, 200})) << "the outer action, then each continuation in result order";
  // The empty list stops what follows; alt joins both sides.
  trace.clear();
  // The first action still runs and logs 0, but it has no results to continue with, so pick({5})
  // never logs its 1.
  auto stopped = strata::then(pick({}), pick({5}));
  EXPECT_EQ(runIO(runListT(stopped)), List<Int>());
  EXPECT_EQ(trace, (std::vector<Int>{0}));
  EXPECT_EQ(runIO(runListT(alt(pick({1}), pick({2, 3})))), (List<Int>{1, 2, 3}));
  // The first operand varies slowest: 1 meets 3 and 4 before 2 does.
  EXPECT_EQ(runIO(runListT(liftA2([](Int a, Int b) { return a * 10 + b; }, pick({1, 2}), pick({3, 4})))), (List<Int>{13, 14, 23, 24}));
  EXPECT_EQ(runIO(runListT(fail_<TyLt, Int>("x"))), List<Int>());
  auto lifted = lift<TyTrans<ListT>>(Just(Int(3)));
  EXPECT_EQ(runListT(lifted), Just(List<Int>{3}));
  EXPECT_EQ(runListT(mapListT([](const Maybe<List<Int>>& x) { return Identity(x.value_or(List<Int>())); }, lifted)).runIdentity, (List<Int>{3}));
}

TEST(TransAccum, LookSeesEverythingAddedBefore) {
  using W = String;
  using TyAc = TyCon<AccumT, W, TyIdentity>;
  // Started with <, the first look reads < and the second reads <ab, so the value is <|<ab.
  auto m = strata::bind(look<W>(), [](const W& before) {
    return strata::then(add(W("a")), strata::then(add(W("b")), fmap([before](const W& now) { return before + "|" + now; }, look<W>())));
  });
  // The run's addition is only what the steps added; look also sees the start.
  EXPECT_EQ(runAccum(m, W("<")), (std::pair<W, W>(W("<|<ab"), W("ab"))));
  EXPECT_EQ(evalAccum(looks<W>([](const W& w) { return Int(w.size()); }), W("xyz")), 3);
  auto both = liftA2([](Unit, const W& w) { return w; }, add(W("p")), look<W>());
  EXPECT_EQ(runAccum(both, W("")), (std::pair<W, W>(W("p"), W("p"))));
  // The function is given the start, 12, and returns it as its addition. execAccum reports the
  // addition alone, hence 12 and not 1212.
  EXPECT_EQ(execAccum(accum<W>([](const W& w) { return std::pair<Int, W>(Int(w.size()), w); }), W("12")), W("12"));
  // Conversions: a reader reads the accumulated output, a writer adds, the
  // state form carries the whole accumulation.
  auto rd = readerToAccumT(asks<W, TyIdentity>([](const W& w) { return Int(w.size()); }));
  // The reader's environment is the start plus what was added so far: cab, of size 3.
  EXPECT_EQ(runAccum(strata::then(add(W("ab")), rd), W("c")), (std::pair<Int, W>(3, W("ab"))));
  auto wr = writerToAccumT(strict::tell(W("w")));
  EXPECT_EQ(execAccum(strata::then(wr, strata::then(wr, pure<TyAc>(unit))), W()), W("ww"));
  // The state form starts from < and ends with <s, start included, where runAccum would report
  // only s.
  EXPECT_EQ(strict::runState(accumToStateT(strata::then(add(W("s")), look<W>())), W("<")), (std::pair<W, W>(W("<s"), W("<s"))));
}

TEST(TransSelect, ChoosesByTheVerdictOfTheWhole) {
  using TySl = TyCon<SelectT, Int, TyIdentity>;
  // Pick one of a list by the verdict on it.
  auto among = [](List<Int> xs) {
    // judge scores a candidate by the outcome of the whole computation that follows, not by the
    // candidate alone.
    return select<Int, Int>([xs](Function<Int(Int)> judge) {
      // Needs a non-empty list. The comparison below is strict, so on a tie the earlier element
      // stays.
      Int best = head(xs);
      for (Int x : xs)
        if (judge(x) > judge(best)) best = x;
      return best;
    });
  };
  // Two choices made together: the first is judged by the best second.
  auto pairUp = strata::bind(among({1, 2, 3}), [among](Int a) {
    // For a = 1 the best is 13 (verdict -100), for a = 2 it is 23 (verdict 0), for a = 3 it is 31
    // (verdict -64), so the first choice settles on 2.
    return fmap([a](Int b) { return a * 10 + b; }, among({1, 2, 3}));
  });
  auto closeTo23 = [](Int v) { return -(v - 23) * (v - 23); };
  EXPECT_EQ(runSelect(pairUp, closeTo23), 23);
  // pure offers no choice, so the verdict function has no influence on the 7.
  EXPECT_EQ(runSelect(pure<TySl>(Int(7)), closeTo23), 7);
  auto viaCont = selectToContT(among({4, 9}));
  EXPECT_EQ(runCont(viaCont, [](Int x) { return x * 2; }), 18) << "the continuation's verdict picks 9 and then answers";
  // The map applies to the element already chosen: 5 wins under the identity verdict and is then
  // doubled to 10.
  auto doubled = mapSelectT([](const Identity<Int>& x) { return Identity<Int>(x.runIdentity * 2); }, among({1, 5}));
  EXPECT_EQ(runSelect(doubled, [](Int x) { return x; }), 10);
}

}  // namespace test_trans_select
}  // namespace strata
