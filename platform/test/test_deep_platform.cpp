// The platform's deep cases on a host thread's 8 MiB stack: folds whose step
// forces the rest, carriers stacked on carriers, chains of carrier binds over
// bases other than IO (nested either way), recursion through the binds of
// Identity, Maybe and continuations. Loops run a million steps; nested cases
// a hundred thousand levels (each costs some 2 KiB under the sanitizers).
#include <gtest/gtest.h>

#include <functional>

#include "strata/Control/Monad/Trans/Cont.hpp"
#include "strata/Control/Monad/Trans/Except.hpp"
#include "strata/Control/Monad/Trans/Maybe.hpp"
#include "strata/Control/Monad/Trans/RWS/Lazy.hpp"
#include "strata/Control/Monad/Trans/RWS/Strict.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/State/Lazy.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Control/Monad/Trans/Writer/Lazy.hpp"
#include "strata/Data/Functor/Compose.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata_test/DeepCases.hpp"

namespace strata {
namespace test_deep_platform {

// The expected sums multiply before halving: kLoop * (kLoop + 1) is about 10^12 and kNest * (kNest
// + 1) about 10^10, so both need an Int wider than 32 bits.
constexpr Int kLoop = 1000000;
constexpr Int kNest = 100000;

// Nests to the left: with n = 2 the result is (m then step) then step, so the outermost bind holds
// the whole chain as its first operand. With n = 0 it is m itself.
template <class M, class Step>
M leftChain(M m, const Step& step, Int n) {
  for (Int i = 0; i < n; ++i) m = strata::then(m, step);
  return m;
}
// Nests to the right: with n = 2 the result is step then (step then m), so m comes last and each
// bind has a single step as its first operand.
template <class M, class Step>
M rightChain(M m, const Step& step, Int n) {
  for (Int i = 0; i < n; ++i) m = strata::then(step, m);
  return m;
}

TEST(DeepPlatform, FoldsOnAHostStack) {
  List<Int> nest = rangeFromTo(Int(1), kNest);
  List<Int> loop = rangeFromTo(Int(1), kLoop);
  strata_test::onHostStackEach({
      {"foldr whose step forces the rest",
       [&] { EXPECT_EQ(foldr([](Int x, const Lazy<Int>& r) { return x + *r; }, Int(0), nest), kNest * (kNest + 1) / 2); }},
      {"foldr that stops early on an endless list",
       [] { EXPECT_EQ(foldr([](Int x, const Lazy<Int>& r) { return x > 3 ? x : *r; }, Int(0), rangeFrom(Int(1))), 4); }},
      {"foldl and foldl' loop",
       [&] {
         EXPECT_EQ(foldl([](Int a, Int x) { return a + x; }, Int(0), loop), kLoop * (kLoop + 1) / 2);
         // Subtracting from 0 gives the negated sum only if the accumulator is the left argument;
         // with the arguments swapped the signs would alternate.
         EXPECT_EQ(foldlStrict([](Int a, Int x) { return a - x; }, Int(0), loop), -kLoop * (kLoop + 1) / 2);
         // The step depends on order, so this pins the direction. For the list 1, 2 the right fold
         // goes 0, 2, 2 * 3 + 1 = 7, as does the left fold of 2, 1; a left fold of 1, 2 would give
         // 5. The remainder keeps the accumulator near two million at most, so a * 3 can't
         // overflow.
         EXPECT_EQ(foldrStrict([](Int x, Int a) { return a * 3 % 1000003 + x; }, Int(0), loop),
                   foldlStrict([](Int a, Int x) { return a * 3 % 1000003 + x; }, Int(0), reverse(loop)));
       }},
      {"foldr1 and foldl1 of a long non-empty list",
       [&] {
         // The head is 0, so it adds nothing to the sum and the closed form for 1 to kNest still
         // holds.
         NonEmpty<Int> ne(Int(0), nest);
         EXPECT_EQ(foldr1([](Int x, const Lazy<Int>& r) { return x + *r; }, ne), kNest * (kNest + 1) / 2);
         EXPECT_EQ(foldl1([](Int a, Int x) { return a - x; }, NonEmpty<Int>(Int(0), loop)), -kLoop * (kLoop + 1) / 2);
       }},
      {"mapM over Maybe", [&] { EXPECT_EQ(length(*mapM([](Int x) { return Just(x); }, loop)), kLoop); }},
  });
}

// A carrier whose inner monad is another carrier: each level's run is made
// when it runs, so a left-nested chain is built step by step.
TEST(DeepPlatform, StackedCarriers) {
  strata_test::onHostStackEach({
      {"reader over strict state over IO, modify' steps",
       [] {
         using SI = TyCon<strict::StateT, Int, TyIO>;
         // The state step is lifted into the reader, so each bind in the chain goes through the
         // reader's bind and then the state's.
         auto step = MonadTrans<TyTrans<ReaderT, Int>>::lift(strict::modifyStrict<Int, TyIO>([](Int s) { return s + 1; }));
         // The declared type matters: the chain helpers take M from this argument and assign every
         // longer chain back to a variable of that type.
         ReaderT<Int, SI, Unit> start = pure<TyCon<ReaderT, Int, SI>>(unit);
         // The layers come off from the outside in: the environment 0 goes to the reader, then the
         // initial state 0 to the state carrier, and runIO runs what is left. Each step adds 1, so
         // the final state counts the steps.
         EXPECT_EQ(runIO(strict::execStateT(runReaderT(leftChain(start, step, kNest), Int(0)), Int(0))), kNest);
         EXPECT_EQ(runIO(strict::execStateT(runReaderT(rightChain(start, step, kNest), Int(0)), Int(0))), kNest);
       }},
      {"reader over strict state over Identity, modify' steps",
       [] {
         using SI = TyCon<strict::StateT, Int, TyIdentity>;
         auto step = MonadTrans<TyTrans<ReaderT, Int>>::lift(strict::modifyStrict<Int>([](Int s) { return s + 2; }));
         ReaderT<Int, SI, Unit> start = pure<TyCon<ReaderT, Int, SI>>(unit);
         // The state starts at 1 and each step adds 2, so a lost or repeated step shows in the
         // result: three steps would give 7.
         EXPECT_EQ(strict::execState(runReaderT(leftChain(start, step, kNest), Int(0)), Int(1)), 2 * kNest + 1);
         EXPECT_EQ(strict::execState(runReaderT(rightChain(start, step, kNest), Int(0)), Int(1)), 2 * kNest + 1);
       }},
      {"writer over reader over Maybe",
       [] {
         using RM = TyCon<ReaderT, Int, TyMaybe>;
         using WR = TyCon<WriterT, Sum<Int>, RM>;
         auto step = tell<RM>(Sum<Int>(1));
         WriterT<Sum<Int>, RM, Unit> start = pure<WR>(unit);
         // The writer is the outer layer, so it is run first; that leaves a reader over Maybe,
         // which takes the unused environment 0.
         auto run = [](const WriterT<Sum<Int>, RM, Unit>& w) { return runReaderT(execWriterT(w), Int(0)); };
         // The starting pure writes the empty sum, so the total is one for each tell, in either
         // nesting.
         EXPECT_EQ(run(leftChain(start, step, kNest)), Just(Sum<Int>(kNest)));
         EXPECT_EQ(run(rightChain(start, step, kNest)), Just(Sum<Int>(kNest)));
       }},
  });
}

// Over a base other than IO a carrier's run calls its inner run and its
// continuation's run nested; each continues on fresh stack when it must.
TEST(DeepPlatform, CarrierChainsOverStrictBases) {
  strata_test::onHostStackEach({
      {"lazy state modify chains over Identity",
       [] {
         auto step = modify<Int>([](Int s) { return s + 1; });
         State<Int, Unit> start = pure<TyCon<StateT, Int, TyIdentity>>(unit);
         EXPECT_EQ(execState(leftChain(start, step, kNest), Int(0)), kNest);
         EXPECT_EQ(execState(rightChain(start, step, kNest), Int(0)), kNest);
       }},
      {"lazy state mapM over Identity",
       [] {
         using TL = TyCon<StateT, Int, TyIdentity>;
         // Each step stores s + x but returns the old s, so the results are the totals before each
         // element: from state 0 the elements 1, 2, 3 give 0, 1, 3 and leave the state at 6.
         auto step = [](Int x) { return strata::bind(get<Int, TyIdentity>(), [x](Int s) { return strata::then(put<Int, TyIdentity>(s + x), pure<TL>(s)); }); };
         auto r = runState(mapM(step, rangeFromTo(Int(1), kNest)), Int(0));
         EXPECT_EQ(r.second.force(), kNest * (kNest + 1) / 2);
         // The last result is the total before kNest was added, the sum of 1 to kNest - 1, which
         // is smaller than the final state by kNest.
         EXPECT_EQ(index(r.first.force(), kNest - 1), kNest * (kNest - 1) / 2);
       }},
      {"strict and lazy state over Maybe",
       [] {
         auto st = strict::modify<Int, TyMaybe>([](Int s) { return s + 1; });
         strict::StateT<Int, TyMaybe, Unit> s0 = pure<TyCon<strict::StateT, Int, TyMaybe>>(unit);
         // Over Maybe the final state comes back inside Just; a chain that failed at some step
         // would give Nothing instead.
         EXPECT_EQ(strict::execStateT(leftChain(s0, st, kNest), Int(0)), Just(kNest));
         EXPECT_EQ(strict::execStateT(rightChain(s0, st, kNest), Int(0)), Just(kNest));
         auto lz = modify<Int, TyMaybe>([](Int s) { return s + 1; });
         StateT<Int, TyMaybe, Unit> l0 = pure<TyCon<StateT, Int, TyMaybe>>(unit);
         EXPECT_EQ(execStateT(leftChain(l0, lz, kNest), Int(0)), Just(kNest));
         EXPECT_EQ(execStateT(rightChain(l0, lz, kNest), Int(0)), Just(kNest));
       }},
      {"reader over Either, binds nested to the left",
       [] {
         using E = TyCon<Either, String>;
         ReaderT<Int, E, Int> m = ask<Int, E>();
         // Each round wraps the whole chain so far as the first operand of a new bind, then adds
         // the environment once more. With environment 1 the first ask gives 1 and every bind adds
         // 1, hence kNest + 1.
         for (Int i = 0; i < kNest; ++i) m = strata::bind(m, [](Int a) { return asks<Int, TyCon<Either, String>>([a](Int e) { return a + e; }); });
         EXPECT_EQ(runReaderT(m, Int(1)), (Either<String, Int>(Right(kNest + 1))));
       }},
      {"strict and lazy reader-writer-state",
       [] {
         using TS = TyCon<strict::RWST, Int, Sum<Int>, Int, TyMaybe>;
         auto st = strict::tell<Int, Int, TyMaybe>(Sum<Int>(1));
         strict::RWST<Int, Sum<Int>, Int, TyMaybe, Unit> s0 = pure<TS>(unit);
         // The tuple holds the result, the state and the output, in that order. The steps only
         // tell, so the state stays 0 while the output counts them.
         EXPECT_EQ(strict::runRWST(leftChain(s0, st, kNest), Int(0), Int(0)), Just(std::tuple<Unit, Int, Sum<Int>>(unit, 0, Sum<Int>(kNest))));
         using TL = TyCon<RWST, Int, Sum<Int>, Int, TyIdentity>;
         RWST<Int, Sum<Int>, Int, TyIdentity, Int> l = pure<TL>(Int(0));
         for (Int i = 0; i < kNest; ++i) l = strata::bind(l, [](Int a) { return pure<TyCon<RWST, Int, Sum<Int>, Int, TyIdentity>>(a + 1); });
         // In the lazy variant the result inside the tuple is itself delayed, so it has to be
         // forced before it can be compared.
         EXPECT_EQ(std::get<0>(runRWST(l, Int(0), Int(0)).runIdentity).force(), kNest);
       }},
      {"continuations over Identity, nested either way",
       [] {
         using T = TyCon<ContT, Int, TyIdentity>;
         ContT<Int, TyIdentity, Int> m = pure<T>(Int(0));
         for (Int i = 0; i < kNest; ++i) m = strata::bind(m, [](Int a) { return pure<TyCon<ContT, Int, TyIdentity>>(a + 1); });
         EXPECT_EQ(evalCont(m), kNest);
         // The recursive call sits inside the continuation, so each level is entered while the one
         // above is running. Every level adds 2 on the way back: down(2) is (0 + 2) + 2 = 4. The
         // lambdas hold down by reference, so it must outlive the evalCont call below.
         std::function<ContT<Int, TyIdentity, Int>(Int)> down = [&down](Int k) -> ContT<Int, TyIdentity, Int> {
           if (k == 0) return pure<T>(Int(0));
           return strata::bind(pure<T>(k), [&down](Int a) { return strata::fmap([](Int x) { return x + 2; }, down(a - 1)); });
         };
         EXPECT_EQ(evalCont(down(kNest)), 2 * kNest);
       }},
  });
}

// A strict monad's bind runs its continuation inside itself: recursion
// through bind nests a call per step.
TEST(DeepPlatform, RecursionThroughStrictBinds) {
  strata_test::onHostStackEach({
      {"Identity",
       [] {
         // The fmap around the recursive call has to wait for the inner result, so every level
         // stays open until n reaches 0. Each adds 1 on the way out, so down(3) is 3.
         std::function<Identity<Int>(Int)> down = [&down](Int n) {
           return strata::bind(Identity<Int>(n), [&down](Int a) { return a == 0 ? Identity<Int>(0) : strata::fmap([](Int x) { return x + 1; }, down(a - 1)); });
         };
         EXPECT_EQ(down(kNest).runIdentity, kNest);
       }},
      {"Maybe and Either",
       [] {
         std::function<Maybe<Int>(Int)> downM = [&downM](Int n) {
           return strata::bind(Just(n), [&downM](Int a) { return a == 0 ? Just(Int(0)) : strata::fmap([](Int x) { return x + 1; }, downM(a - 1)); });
         };
         EXPECT_EQ(downM(kNest), Just(kNest));
         using E = Either<String, Int>;
         // Here the inner result is returned as it is: the Left made at the bottom, kNest levels
         // down, must come out through every bind unchanged.
         std::function<E(Int)> downE = [&downE](Int n) {
           return strata::bind(E(Right(n)), [&downE](Int a) { return a == 0 ? E(Left(String("bottom"))) : downE(a - 1); });
         };
         EXPECT_EQ(downE(kNest), E(Left(String("bottom"))));
       }},
  });
}

// The repetition defaults over carriers that are functions nest a run in
// the one before it, so a long repetition goes on on fresh stack (some
// 5 KiB a run under the sanitizers: 20,000 runs are over ten times the
// host stack); over IO the runs are steps of IO's loop.
constexpr Int kRuns = 20000;
TEST(DeepPlatform, RepetitionThroughTheDefaults) {
  strata_test::onHostStackEach({
      {"many over strict state over Maybe",
       [] {
         using SS = strict::StateT<List<Int>, TyMaybe, Int>;
         // The state is the list still to be read: a run gives its head and leaves its tail. On
         // the empty list it gives Nothing, and that failure is what ends the repetition.
         SS pop{[](List<Int> xs) -> Maybe<std::pair<Int, List<Int>>> {
           if (xs.null()) return Nothing;
           return std::pair<Int, List<Int>>(xs.head(), xs.tail());
         }};
         // The outcome is a pair of the collected results and the state left over, so r->first
         // should hold 1 to kRuns.
         auto r = strata::many(pop).runStateT(rangeFromTo(Int(1), kRuns));
         ASSERT_TRUE(r.has_value());
         EXPECT_EQ(length(r->first), kRuns);
         EXPECT_EQ(foldlStrict([](Int a, Int x) { return a + x; }, Int(0), r->first), kRuns * (kRuns + 1) / 2);
       }},
      {"many over Maybe over IO",
       [] {
         // The counter lives outside the action and is shared with it, so each run of the same IO
         // value sees what the earlier runs left.
         auto left = std::make_shared<Int>(kNest);
         // The decrement is postfix: the runs give kNest, kNest - 1 and so on down to 1. At 0 the
         // action gives Nothing without touching the counter, and the repetition stops.
         MaybeT<TyIO, Int> next{io([left] { return *left == 0 ? Maybe<Int>() : Maybe<Int>((*left)--); })};
         auto got = runIO(strata::many(next).runMaybeT);
         ASSERT_TRUE(got.has_value());
         EXPECT_EQ(length(*got), kNest);
         EXPECT_EQ(got->head(), kNest);
       }},
  });
}

// A running total in lazy State: each element becomes the total before it.
State<Int, Int> totalBefore(Int x) {
  // Neither half of the pair is computed here: the result is the incoming state, still delayed,
  // and the new state is a delayed sum. A walk can therefore run this step without forcing the
  // steps before it. With s = 3 and x = 3 the result is 3 and the next state 6.
  return {[x](Lazy<Int> s) { return Identity<LazyPair<Int, Int>>(LazyPair<Int, Int>(s, lazy([s, x] { return Int(s.force() + x); }))); }};
}
// A right-fold step that never forces the rest itself: the force sits inside the lazy tail and
// happens only when a reader gets that far. Forcing r directly would never return on an endless
// input.
List<Int> keepingRest(Int x, const Lazy<List<Int>>& r) { return cons(x, List<Int>::lazy([r] { return r.force(); })); }
using ListOfLists = Compose<TyCon<List>, TyCon<List>, Int>;

// The walks that list semantics make lazy give a prefix of an endless input.
TEST(DeepPlatform, EndlessWalksGiveTheirPrefixes) {
  // Despite its name this list counts up without end: 1, 2, 3 and so on.
  List<Int> ones = rangeFrom(Int(1));
  EXPECT_EQ(take(4, evalState(strata::traverse(totalBefore, ones), Int(0))), (List<Int>{0, 1, 3, 6}));
  EXPECT_EQ(take(3, evalState(strata::mapM(totalBefore, ones), Int(10))), (List<Int>{10, 11, 13}));
  // The elements are 5, 1, 2 and so on, so the totals before them are 0, 5, 6.
  NonEmpty<Int> ne = evalState(strata::traverse(totalBefore, NonEmpty<Int>(Int(5), ones)), Int(0));
  EXPECT_EQ(ne.head(), 0);
  EXPECT_EQ(take(2, ne.tail()), (List<Int>{5, 6}));

  auto twice = [](Int x) { return List<Int>{x, x}; };
  EXPECT_EQ(take(3, foldMap(twice, ones)), (List<Int>{1, 1, 2}));
  EXPECT_EQ(take(3, foldMap(twice, NonEmpty<Int>(Int(0), ones))), (List<Int>{0, 0, 1}));
  // Here the outer list is endless and each inner list is short: 1, -1, then 2, -2, and so on.
  ListOfLists outer(list::map([](Int n) { return List<Int>{n, -n}; }, ones));
  // Here an inner list is the endless one, and the empty list before it must be passed over
  // without ending the walk.
  ListOfLists inner(List<List<Int>>{List<Int>(), ones});
  EXPECT_EQ(take(3, foldMap(twice, outer)), (List<Int>{1, 1, -1}));
  EXPECT_EQ(take(3, foldMap(twice, inner)), (List<Int>{1, 1, 2}));
  EXPECT_EQ(take(3, foldr(keepingRest, List<Int>(), outer)), (List<Int>{1, -1, 2}));
  EXPECT_EQ(take(2, foldr(keepingRest, List<Int>(), inner)), (List<Int>{1, 2}));
  // The result's later parts are made only when read: an endless traversal's
  // final state is never needed for its results.
  auto r = runState(strata::traverse(totalBefore, ones), Int(0));
  // The element at index 99 is the total before 100 is added, 1 + ... + 99 = 4950.
  EXPECT_EQ(index(r.first.force(), 99), 4950);
}

// The final state runs the steps without computing the results, and the
// results read after it are the same.
TEST(DeepPlatform, LazyStateFinalStateBeforeResults) {
  // The result half throws when it is read while the state half adds as usual, so any walk that
  // computes a result on its way to the final state is caught.
  auto unread = [](Int x) {
    return State<Int, Int>{[x](Lazy<Int> s) {
      return Identity<LazyPair<Int, Int>>(
          LazyPair<Int, Int>(Lazy<Int>::delay([]() -> Int { throw ErrorCall("result read"); }), lazy([s, x] { return Int(s.force() + x); })));
    }};
  };
  auto u = runState(strata::traverse(unread, rangeFromTo(Int(1), Int(100))), Int(0));
  EXPECT_EQ(u.second.force(), 5050);
  EXPECT_THROW(u.first.force().head(), ErrorCall);
  auto r = runState(strata::mapM(totalBefore, rangeFromTo(Int(1), Int(5))), Int(0));
  EXPECT_EQ(r.second.force(), 15);
  EXPECT_EQ(r.first.force(), (List<Int>{0, 1, 3, 6, 10}));
  // A step that asks for the walk's own final state is a loop.
  auto fin = std::make_shared<std::optional<Lazy<Int>>>();
  auto knot = [fin](Int x) {
    return State<Int, Int>{[x, fin](Lazy<Int> s) {
      // The force happens while the step runs, and the final state can't be known before this step
      // is done, so the demand comes back to itself and is expected to end in an ErrorCall.
      Int f = (*fin)->force();
      return Identity<LazyPair<Int, Int>>(LazyPair<Int, Int>(Lazy<Int>::ready(f + x), s));
    }};
  };
  auto k = runState(strata::traverse(knot, rangeFromTo(Int(1), Int(3))), Int(0));
  *fin = k.second;
  EXPECT_THROW(k.first.force().head(), ErrorCall);
  // A result that reads the final state only when it is itself read is no loop.
  auto later = [fin](Int x) {
    return State<Int, Int>{[x, fin](Lazy<Int> s) {
      return Identity<LazyPair<Int, Int>>(
          LazyPair<Int, Int>(lazy([fin, x] { return Int((*fin)->force() + x); }), lazy([s, x] { return Int(s.force() + x); })));
    }};
  };
  auto l = runState(strata::traverse(later, rangeFromTo(Int(1), Int(3))), Int(0));
  *fin = l.second;
  // The final state is 0 + 1 + 2 + 3 = 6, and each result adds its own element to it: 7, 8, 9.
  EXPECT_EQ(l.first.force(), (List<Int>{7, 8, 9}));
  fin->reset();  // the knots hold themselves through fin
}

TEST(DeepPlatform, LongWalksLoop) {
  List<Int> loop = rangeFromTo(Int(1), kLoop);
  strata_test::onHostStackEach({
      {"traverse in lazy state, results then final state",
       [&] {
         auto r = runState(strata::traverse(totalBefore, loop), Int(0));
         // The start value is one that no total can have, so an empty result list can't pass the
         // check below.
         Int last = -1;
         for (Int x : r.first.force()) last = x;
         EXPECT_EQ(last, kLoop * (kLoop - 1) / 2);
         EXPECT_EQ(r.second.force(), kLoop * (kLoop + 1) / 2);
       }},
      {"traverse in lazy state, final state then results",
       [&] {
         // A new run is made, so nothing computed by the case before is reused and the final state
         // is really demanded first.
         auto r = runState(strata::traverse(totalBefore, loop), Int(0));
         EXPECT_EQ(r.second.force(), kLoop * (kLoop + 1) / 2);
         EXPECT_EQ(index(r.first.force(), kLoop - 1), kLoop * (kLoop - 1) / 2);
       }},
      {"foldMap into a list", [&] { EXPECT_EQ(length(foldMap([](Int x) { return List<Int>{x, x}; }, loop)), 2 * kLoop); }},
      {"foldr keeping the rest over a composition",
       [&] {
         // A thousand lists of a thousand elements make kLoop elements in all, so both folds must
         // cross every inner border without losing any.
         ListOfLists c(list::map([](Int) { return rangeFromTo(Int(1), Int(1000)); }, rangeFromTo(Int(1), Int(1000))));
         EXPECT_EQ(length(foldr(keepingRest, List<Int>(), c)), kLoop);
         EXPECT_EQ(length(foldMap([](Int x) { return List<Int>{x}; }, c)), kLoop);
       }},
  });
}

}  // namespace test_deep_platform
}  // namespace strata
