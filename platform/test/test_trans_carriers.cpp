// The transformer carriers: state threading, environments, lifting, and
// deep chains over IO in constant C++ stack.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "strata/Control/Monad/Trans/Except.hpp"
#include "strata/Control/Monad/Trans/Identity.hpp"
#include "strata/Control/Monad/Trans/Maybe.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/State/Lazy.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Control/Monad/Trans/Writer/Lazy.hpp"
#include "strata/Control/Monad/Trans/Writer/Strict.hpp"
#include "strata/Data/IORef.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata_test/SmallStack.hpp"

namespace strata {
namespace test_trans_carriers {

using strata_test::onSmallStack;
constexpr Int kDeep = 1000000;  // far past what a frame per step fits in 1 MiB

TEST(TransState, StrictThreadsTheState) {
  using St = strict::State<Int, Int>;
  // Each step reads the state, leaves its double, and yields what it read.
  St step = strict::state<Int>([](Int s) { return std::pair<Int, Int>(s, s * 2); });
  St two = strata::bind(step, [step](Int a) { return fmap([a](Int b) { return a * 100 + b; }, step); });
  EXPECT_EQ(strict::runState(two, Int(3)), (std::pair<Int, Int>(306, 12)));
  EXPECT_EQ(strict::evalState(two, Int(1)), 102);
  EXPECT_EQ(strict::execState(two, Int(1)), 4);
  // liftA2 runs its first operand first.
  St pairUp = liftA2([](Int a, Int b) { return a * 10 + b; }, step, step);
  EXPECT_EQ(strict::runState(pairUp, Int(1)), (std::pair<Int, Int>(12, 4)));
  auto prog = strata::then(strict::put<Int>(Int(5)),
                           strata::then(strict::modify<Int>([](Int s) { return s + 1; }),
                                        strict::gets<Int>([](Int s) { return s * 3; })));
  EXPECT_EQ(strict::runState(prog, Int(0)), (std::pair<Int, Int>(18, 6)));
  EXPECT_EQ(strict::evalState(strict::withState([](Int s) { return s + 10; }, strict::get<Int>()), Int(1)), 11);
  auto mapped = strict::mapState([](const std::pair<Int, Int>& p) { return std::pair<Int, Int>(p.second, p.first); },
                                 step);
  EXPECT_EQ(strict::runState(mapped, Int(4)), (std::pair<Int, Int>(8, 4)));
}

TEST(TransState, StrictOverMaybeFailsAndChooses) {
  using St = strict::StateT<Int, TyMaybe, Int>;
  St bump = strict::state<Int, TyMaybe>([](Int s) { return std::pair<Int, Int>(s, s + 1); });
  St failing = fail_<TyCon<strict::StateT, Int, TyMaybe>, Int>("no");
  EXPECT_EQ(strict::runStateT(strata::then(bump, failing), Int(0)), Nothing);
  // Both alternatives start from the state before the choice.
  St either = alt(strata::then(bump, failing), strata::then(bump, bump));
  EXPECT_EQ(strict::runStateT(either, Int(0)), Just(std::pair<Int, Int>(1, 2)));
  EXPECT_EQ(strict::runStateT(lift<TyTrans<strict::StateT, Int>>(Just(Int(7))), Int(4)),
            Just(std::pair<Int, Int>(7, 4)));
}

// A step whose pair fails: the lazy carrier never takes it apart when
// nothing after it needs its value or state; the strict carrier does.
TEST(TransState, LazyAgainstStrictOnAFailingPair) {
  auto boom = [](Int) -> std::pair<Int, Int> { throw ErrorCall("pair"); };
  using TyLz = TyCon<StateT, Int, TyIdentity>;
  using TySt = TyCon<strict::StateT, Int, TyIdentity>;
  State<Int, Int> lz = strata::then(state<Int>(boom), pure<TyLz>(Int(1)));
  EXPECT_EQ(evalState(lz, Int(0)), 1);
  EXPECT_EQ(execState(strata::then(state<Int>(boom), put<Int>(Int(4))), Int(0)), 4);
  // A mapped value is computed only when asked for (the function takes a
  // whole value, so asking for it forces the pair).
  State<Int, Int> mapped = fmap([](Int) { return Int(2); }, state<Int>(boom));
  EXPECT_EQ(evalState(strata::then(mapped, pure<TyLz>(Int(5))), Int(0)), 5);
  EXPECT_THROW(evalState(mapped, Int(0)), ErrorCall);
  EXPECT_THROW(execState(lz, Int(0)), ErrorCall) << "the final state is the failing pair's";
  strict::State<Int, Int> st = strata::then(strict::state<Int>(boom), pure<TySt>(Int(1)));
  EXPECT_THROW(strict::evalState(st, Int(0)), ErrorCall);
  // Otherwise the two agree.
  auto step = [](Int s) { return std::pair<Int, Int>(s * 10, s + 1); };
  auto lzTwo = strata::bind(state<Int>(step), [step](Int a) { return fmap([a](Int b) { return a + b; }, state<Int>(step)); });
  auto stTwo = strata::bind(strict::state<Int>(step), [step](Int a) { return fmap([a](Int b) { return a + b; }, strict::state<Int>(step)); });
  EXPECT_EQ(evalState(lzTwo, Int(2)), strict::evalState(stTwo, Int(2)));
  EXPECT_EQ(execState(lzTwo, Int(2)), strict::execState(stTwo, Int(2)));
  EXPECT_EQ(execState(strata::then(modify<Int>([](Int s) { return s * 3; }), gets<Int>([](Int s) { return s; })), Int(2)), 6);
}

TEST(TransReader, EnvironmentIsSharedAndLocal) {
  using Rd = Reader<Int, Int>;
  Rd env = ask<Int, TyIdentity>();
  Rd both = liftA2([](Int a, Int b) { return a * 10 + b; }, env, local([](Int e) { return e + 1; }, env));
  EXPECT_EQ(runReader(both, Int(2)), 23);
  EXPECT_EQ(runReader(strata::bind(env, [](Int e) { return asks<Int, TyIdentity>([e](Int r) { return e * r; }); }), Int(5)), 25);
  EXPECT_EQ(runReader(withReader<String>([](const String& s) { return Int(s.size()); }, env), String("abc")), 3);
  EXPECT_EQ(runReader(mapReader([](Int x) { return x * 2; }, env), Int(4)), 8);
  auto lifted = lift<TyTrans<ReaderT, Int>>(Just(Int(9)));
  EXPECT_EQ(runReaderT(lifted, Int(0)), Just(Int(9)));
}

TEST(TransIdentity, DelegatesToTheInnerMonad) {
  using It = IdentityT<TyMaybe, Int>;
  It one{Just(Int(1))};
  EXPECT_EQ(runIdentityT(strata::bind(one, [](Int x) { return It{Just(x + 1)}; })), Just(Int(2)));
  EXPECT_EQ(runIdentityT(alt(It{Nothing}, one)), Just(Int(1)));
  EXPECT_EQ(runIdentityT(fail_<TyCon<IdentityT, TyMaybe>, Int>("x")), Nothing);
  EXPECT_EQ(runIdentityT(mapIdentityT([](const Maybe<Int>& m) { return List<Int>{m.value_or(0)}; }, one)),
            (List<Int>{1}));
}

TEST(TransWriter, OutputsInOrder) {
  using TyWr = TyCon<strict::WriterT, String, TyIdentity>;
  auto say = [](const char* s) { return strict::tell(String(s)); };
  auto m = strata::bind(strict::writer(std::pair<Int, String>(Int(1), String("a"))),
                        [say](Int x) { return strata::then(say("b"), pure<TyWr>(x + 1)); });
  EXPECT_EQ(strict::runWriter(m), (std::pair<Int, String>(2, String("ab"))));
  auto both = liftA2([](Int a, Unit) { return a; }, m, say("c"));
  EXPECT_EQ(strict::execWriter(both), String("abc")) << "the first operand's output on the left";
  auto heard = strict::listen(m);
  EXPECT_EQ(strict::runWriter(heard).first.second, String("ab"));
  EXPECT_EQ(strict::execWriter(strict::censor([](const String& w) { return w + w; }, m)), String("abab"));
  auto passed = strict::pass(fmap([](Int x) { return std::pair<Int, Function<String(String)>>(x, [](String w) { return w + "!"; }); }, m));
  EXPECT_EQ(strict::runWriter(passed), (std::pair<Int, String>(2, String("ab!"))));
}

TEST(TransWriter, LazyAgreesAndSurvivesAFailingPair) {
  using TyLw = TyCon<WriterT, String, TyIdentity>;
  auto m = strata::bind(writer(std::pair<Int, String>(Int(1), String("a"))),
                        [](Int x) { return strata::then(tell(String("b")), pure<TyLw>(x + 1)); });
  auto both = liftA2([](Int a, Unit) { return a; }, m, tell(String("c")));
  EXPECT_EQ(execWriter(both), String("abc"));
  EXPECT_EQ(runWriter(both).first.force(), 2);
  auto boom = lazy([]() -> Int { throw ErrorCall("pair"); });
  Writer<String, Int> failing{Identity(LazyPair<Int, String>(boom, lazy([]() -> String { throw ErrorCall("pair"); })))};
  auto after = strata::then(failing, pure<TyLw>(Int(7)));
  EXPECT_EQ(runWriter(after).first.force(), 7);
  EXPECT_THROW(execWriter(after), ErrorCall) << "the output holds the failing pair's";
  EXPECT_EQ(execWriter(censor([](const String& w) { return w + "!"; }, m)), String("ab!"));
}

TEST(TransExcept, ErrorsStopAndAreCaught) {
  using Ex = ExceptT<String, TyIO, Int>;
  using TyEx = TyCon<ExceptT, String, TyIO>;
  Int ran = 0;
  auto count = [&ran] { return liftIO<TyEx>(io([&ran] { return ++ran; })); };
  Ex stopped = strata::then(count(), strata::then(throwE<TyIO, Int>(String("e1")), count()));
  EXPECT_EQ(runIO(runExceptT(stopped)), (Either<String, Int>(Left(String("e1")))));
  EXPECT_EQ(ran, 1) << "nothing after the error runs";
  auto caught = catchE(stopped, [](const String& e) { return pure<TyEx>(Int(e.size())); });
  EXPECT_EQ(runIO(runExceptT(caught)), (Either<String, Int>(Right(Int(2)))));
  // alt joins the errors when both fail.
  Ex both = alt(throwE<TyIO, Int>(String("a")), throwE<TyIO, Int>(String("b")));
  EXPECT_EQ(runIO(runExceptT(both)), (Either<String, Int>(Left(String("ab")))));
  EXPECT_EQ(runIO(runExceptT(alt(throwE<TyIO, Int>(String("a")), pure<TyEx>(Int(3))))), (Either<String, Int>(Right(Int(3)))));
  auto renamed = withExceptT([](const String& e) { return Int(e.size()); }, throwE<TyIdentity, Int>(String("abc")));
  EXPECT_EQ(runExcept(renamed), (Either<Int, Int>(Left(Int(3)))));
  EXPECT_EQ(runExcept(except(Either<String, Int>(Right(Int(1))))), (Either<String, Int>(Right(Int(1)))));
}

TEST(TransMaybe, NothingStopsAndAltChooses) {
  using Mt = MaybeT<TyCon<List>, Int>;
  using TyMt = TyCon<MaybeT, TyCon<List>>;
  Mt branches{List<Maybe<Int>>{Just(Int(1)), Maybe<Int>(), Just(Int(2))}};
  Mt doubled = strata::bind(branches, [](Int x) { return pure<TyMt>(x * 2); });
  EXPECT_EQ(runMaybeT(doubled), (List<Maybe<Int>>{Just(Int(2)), Maybe<Int>(), Just(Int(4))}));
  EXPECT_EQ(runMaybeT(alt(branches, pure<TyMt>(Int(9)))), (List<Maybe<Int>>{Just(Int(1)), Just(Int(9)), Just(Int(2))}));
  EXPECT_EQ(runMaybeT(fail_<TyMt, Int>("x")), (List<Maybe<Int>>{Maybe<Int>()}));
  auto ex = maybeToExceptT(String("none"), MaybeT<TyIdentity, Int>{Identity(Maybe<Int>())});
  EXPECT_EQ(runExcept(ex), (Either<String, Int>(Left(String("none")))));
  EXPECT_EQ(runMaybeT(exceptToMaybeT(except(Either<String, Int>(Right(Int(5)))))).runIdentity, Just(Int(5)));
}

// Over IO: a long mapM, and left-nested chains of binds and maps, run
// on a 1 MiB stack; each carrier's run defers the inner run into IO's loop.
TEST(TransOverIO, DeepChainsInConstantStack) {
  onSmallStack([] {
    using St = strict::StateT<Int, TyIO, Int>;
    using TySt = TyCon<strict::StateT, Int, TyIO>;
    List<Int> xs = rangeFromTo(Int(1), kDeep);
    Int effects = 0;
    auto step = [&effects](Int x) {
      return strata::bind(strict::get<Int, TyIO>(), [&effects, x](Int s) {
        return strata::then(liftIO<TySt>(io([&effects] { ++effects; })),
                            strata::then(strict::put<Int, TyIO>(s + x), pure<TySt>(s)));
      });
    };
    auto [ys, total] = runIO(strict::runStateT(mapM(step, xs), Int(0)));
    EXPECT_EQ(total, kDeep * (kDeep + 1) / 2);
    EXPECT_EQ(effects, kDeep);
    EXPECT_EQ(length(ys), kDeep);
    EXPECT_EQ(index(ys, 2), 3) << "each element sees the state its predecessors left";

    St chain = pure<TySt>(Int(0));
    for (Int i = 0; i < kDeep; ++i)
      chain = strata::bind(chain, [](Int a) { return strict::state<Int, TyIO>([a](Int s) { return std::pair<Int, Int>(a + 1, s + 2); }); });
    EXPECT_EQ(runIO(strict::runStateT(chain, Int(1))), (std::pair<Int, Int>(kDeep, 2 * kDeep + 1)));
    St mapped = pure<TySt>(Int(0));
    for (Int i = 0; i < kDeep; ++i) mapped = fmap([](Int a) { return a + 3; }, mapped);
    EXPECT_EQ(runIO(strict::evalStateT(mapped, Int(0))), 3 * kDeep);

    using TyLz = TyCon<StateT, Int, TyIO>;
    auto lazyStep = [](Int x) {
      return strata::bind(get<Int, TyIO>(), [x](Int s) { return strata::then(put<Int, TyIO>(s + x), pure<TyLz>(s)); });
    };
    EXPECT_EQ(runIO(execStateT(mapM(lazyStep, xs), Int(0))), kDeep * (kDeep + 1) / 2);
    StateT<Int, TyIO, Int> lchain = pure<TyLz>(Int(0));
    for (Int i = 0; i < kDeep; ++i) lchain = strata::bind(lchain, [](Int a) { return pure<TyLz>(a + 1); });
    EXPECT_EQ(runIO(evalStateT(lchain, Int(0))), kDeep);

    using Rd = ReaderT<Int, TyIO, Int>;
    Rd rchain = ask<Int, TyIO>();
    for (Int i = 0; i < kDeep; ++i)
      rchain = strata::bind(rchain, [](Int a) { return asks<Int, TyIO>([a](Int e) { return a + e; }); });
    EXPECT_EQ(runIO(runReaderT(rchain, Int(2))), 2 * (kDeep + 1));
    Rd rlocal = ask<Int, TyIO>();
    for (Int i = 0; i < kDeep; ++i) rlocal = local([](Int e) { return e + 1; }, rlocal);
    EXPECT_EQ(runIO(runReaderT(rlocal, Int(0))), kDeep);
    auto rmapped = mapM([](Int x) { return asks<Int, TyIO>([x](Int e) { return x * e; }); }, xs);
    EXPECT_EQ(index(runIO(runReaderT(rmapped, Int(2))), kDeep - 1), 2 * kDeep);

    using TyWr = TyCon<strict::WriterT, Sum<Int>, TyIO>;
    strict::WriterT<Sum<Int>, TyIO, Int> wchain = pure<TyWr>(Int(0));
    for (Int i = 0; i < kDeep; ++i)
      wchain = strata::bind(wchain, [](Int a) { return strata::then(strict::tell<TyIO>(Sum<Int>(a)), pure<TyWr>(a + 1)); });
    auto [wn, wout] = runIO(strict::runWriterT(wchain));
    EXPECT_EQ(wn, kDeep);
    EXPECT_EQ(wout.getSum, kDeep * (kDeep - 1) / 2);
    using TyEx = TyCon<ExceptT, String, TyIO>;
    ExceptT<String, TyIO, Int> echain = pure<TyEx>(Int(0));
    for (Int i = 0; i < kDeep; ++i) echain = strata::bind(echain, [](Int a) { return pure<TyEx>(a + 1); });
    EXPECT_EQ(runIO(runExceptT(echain)), (Either<String, Int>(Right(kDeep))));
    auto emapped = mapM([](Int x) { return x < kDeep ? pure<TyEx>(x) : throwE<TyIO, Int>(String("last")); }, xs);
    EXPECT_TRUE(runIO(runExceptT(emapped)).isLeft());
    using TyMt = TyCon<MaybeT, TyIO>;
    MaybeT<TyIO, Int> mchain = pure<TyMt>(Int(0));
    for (Int i = 0; i < kDeep; ++i) mchain = strata::bind(mchain, [](Int a) { return pure<TyMt>(a + 1); });
    EXPECT_EQ(runIO(runMaybeT(mchain)), Just(kDeep));

    using It = IdentityT<TyIO, Int>;
    It ichain{pure<TyIO>(Int(0))};
    for (Int i = 0; i < kDeep; ++i) ichain = strata::bind(ichain, [](Int a) { return It{pure<TyIO>(a + 1)}; });
    EXPECT_EQ(runIO(runIdentityT(ichain)), kDeep);
  });
}


// A reader over the strict state over the exception carrier over IO runs as
// one action over the environment and the state. Each step adds the
// environment to the state and counts an IO effect; past the limit it
// stops the run with an error, and no later step's effect happens.
namespace over_io {
using Ex = TyCon<ExceptT, String, TyIO>;
using St = TyCon<strict::StateT, Int, Ex>;
using Rd = TyCon<ReaderT, Int, St>;
using Result = Either<String, std::pair<Unit, Int>>;

ReaderT<Int, St, Unit> step(IORef<Int> effects, Int limit) {
  return strata::bind(ask<Int, St>(), [effects, limit](Int r) {
    return strata::then(liftIO<Rd>(modifyIORefStrict(effects, [](Int n) { return n + 1; })),
                        lift<TyTrans<ReaderT, Int>>(strata::bind(
                            strict::get<Int, Ex>(), [r, limit](Int s) -> strict::StateT<Int, Ex, Unit> {
                              if (s >= limit) return lift<TyTrans<strict::StateT, Int>>(throwE<TyIO, Unit>(String("limit")));
                              return strict::put<Int, Ex>(s + r);
                            })));
  });
}
Result run(const ReaderT<Int, St, Unit>& m, Int r, Int s) {
  return runIO(runExceptT(strict::runStateT(runReaderT(m, r), s)));
}
}  // namespace over_io

TEST(TransOverIO, StackedCarriersStopAtTheError) {
  using namespace over_io;
  IORef<Int> effects = runIO(newIORef(Int(0)));
  struct Case {
    Int steps, env, limit;
    Result want;
    Int effects;
  };
  const Case cases[] = {
      {0, 3, 100, Result(Right(std::pair<Unit, Int>(unit, 0))), 0},
      {10, 3, 100, Result(Right(std::pair<Unit, Int>(unit, 30))), 10},
      // The 35th step finds 102 and raises, after its effect; no step
      // runs after it.
      {1000, 3, 100, Result(Left(String("limit"))), 35},
      {kDeep, 1, kDeep, Result(Right(std::pair<Unit, Int>(unit, kDeep))), kDeep},
      {kDeep, 1, kDeep / 2, Result(Left(String("limit"))), kDeep / 2 + 1},
  };
  onSmallStack([&] {
    for (const Case& c : cases) {
      runIO(writeIORef(effects, Int(0)));
      EXPECT_EQ(run(replicateM_(c.steps, step(effects, c.limit)), c.env, 0), c.want) << c.steps << " " << c.limit;
      EXPECT_EQ(runIO(readIORef(effects)), c.effects) << c.steps << " " << c.limit;
    }
  });
  // The same step with no IO effect: every bind's left side needs no
  // machine, so the repetition runs the binds in place, through the lift.
  auto pureStep = [](Int limit) {
    return strata::bind(ask<Int, St>(), [limit](Int r) {
      return lift<TyTrans<ReaderT, Int>>(
          strata::bind(strict::get<Int, Ex>(), [r, limit](Int s) -> strict::StateT<Int, Ex, Unit> {
            if (s >= limit) return lift<TyTrans<strict::StateT, Int>>(throwE<TyIO, Unit>(String("limit")));
            return strict::put<Int, Ex>(s + r);
          }));
    });
  };
  onSmallStack([&] {
    for (const Case& c : cases)
      EXPECT_EQ(run(replicateM_(c.steps, pureStep(c.limit)), c.env, 0), c.want) << c.steps << " " << c.limit;
  });
  // Over the exception carrier alone a Left needs no machine: from a
  // continuation's right side, or as a bind's left side.
  {
    using Rx = TyCon<ReaderT, Int, Ex>;
    using LiftRx = TyTrans<ReaderT, Int>;
    auto runRx = [](const ReaderT<Int, Ex, Unit>& m, Int r) { return runIO(runExceptT(runReaderT(m, r))); };
    auto guard = strata::bind(ask<Int, Ex>(), [](Int r) {
      if (r > 2) return lift<LiftRx>(throwE<TyIO, Unit>(String("big")));
      return pure<Rx>(unit);
    });
    EXPECT_EQ(runRx(replicateM_(kDeep, guard), 2), (Either<String, Unit>(Right(unit))));
    EXPECT_EQ(runRx(replicateM_(kDeep, guard), 3), (Either<String, Unit>(Left(String("big")))));
    auto first = strata::bind(lift<LiftRx>(throwE<TyIO, Int>(String("first"))), [](Int) { return pure<Rx>(unit); });
    EXPECT_EQ(runRx(mapM_([&](Int i) { return i < 3 ? guard : first; }, List<Int>{0, 1, 2, 3, 4}), 1),
              (Either<String, Unit>(Left(String("first")))));
  }
  // Recursion through bind and a left-nested chain make the same runs.
  std::function<ReaderT<Int, St, Unit>(Int)> go = [&](Int n) -> ReaderT<Int, St, Unit> {
    if (n == 0) return pure<Rd>(unit);
    return strata::bind(step(effects, 100), [&go, n](Unit) { return go(n - 1); });
  };
  EXPECT_EQ(run(go(10), 3, 0), Result(Right(std::pair<Unit, Int>(unit, 30))));
  EXPECT_EQ(run(go(1000), 3, 0), Result(Left(String("limit"))));
  ReaderT<Int, St, Unit> chain = pure<Rd>(unit);
  for (int i = 0; i < 10; ++i) chain = strata::then(chain, step(effects, 100));
  EXPECT_EQ(run(chain, 2, 1), Result(Right(std::pair<Unit, Int>(unit, 21))));
}

// What a step's continuation makes runs in place, nested a bounded depth
// in C++ calls, and a repetition goes on in place after a step that ended
// so: recursion through bind a million deep stays in bounded stack, and
// steps that wait for the machine (an IO effect lifted through the
// exception carrier) mix with steps that do not, in any order.
TEST(TransOverIO, StepsRunInPlaceInBoundedStack) {
  using namespace over_io;
  onSmallStack([] {
    std::function<ReaderT<Int, St, Unit>(Int)> go = [&go](Int n) -> ReaderT<Int, St, Unit> {
      if (n == 0) return pure<Rd>(unit);
      return strata::bind(ask<Int, St>(), [&go, n](Int r) {
        return strata::then(lift<TyTrans<ReaderT, Int>>(strict::modify<Int, Ex>([r](Int s) { return s + r; })), go(n - 1));
      });
    };
    EXPECT_EQ(run(go(kDeep), 2, 1), Result(Right(std::pair<Unit, Int>(unit, 2 * kDeep + 1))));
    // A repeated step whose continuations make binds of steps that need no
    // machine a million deep, through the reader's lift: walked in a loop.
    std::function<strict::StateT<Int, Ex, Unit>(Int)> down = [&down](Int n) {
      return strata::bind(strict::get<Int, Ex>(), [&down, n](Int s) {
        return n == 0 ? strict::put<Int, Ex>(s + 1) : down(n - 1);
      });
    };
    auto lifted = strata::bind(ask<Int, St>(), [&down](Int) { return lift<TyTrans<ReaderT, Int>>(down(kDeep)); });
    EXPECT_EQ(run(replicateM_(2, lifted), 0, 5), Result(Right(std::pair<Unit, Int>(unit, 7))));

    IORef<Int> effects = runIO(newIORef(Int(0)));
    auto step = strata::bind(strict::get<Int, Ex>(), [effects](Int s) {
      strict::StateT<Int, Ex, Unit> next = strict::put<Int, Ex>(s + 1);
      if (s % 3 != 0) return next;
      return strata::then(liftIO<St>(modifyIORefStrict(effects, [](Int n) { return n + 1; })), next);
    });
    for (Int steps : {Int(1), Int(2), Int(4), kDeep}) {
      runIO(writeIORef(effects, Int(0)));
      EXPECT_EQ(run(replicateM_(steps, lift<TyTrans<ReaderT, Int>>(step)), 0, 0), Result(Right(std::pair<Unit, Int>(unit, steps))))
          << steps;
      EXPECT_EQ(runIO(readIORef(effects)), (steps + 2) / 3) << steps;
    }

    // A repetition run in place from a step's tail runs its own steps
    // nested no deeper: repetitions of repetitions a million deep.
    ReaderT<Int, St, Unit> nested = lift<TyTrans<ReaderT, Int>>(strict::modify<Int, Ex>([](Int s) { return s + 1; }));
    for (Int i = 0; i < kDeep; ++i) nested = replicateM_(i % 100000 == 0 ? 2 : 1, nested);
    EXPECT_EQ(run(nested, 0, 0), Result(Right(std::pair<Unit, Int>(unit, Int(1) << 10))));
  });
}

// A step that holds nothing (get, ask, a gets of a captureless function)
// is one node for the process, shared by threads and runs by hand; one
// whose function holds a value keeps its own.
TEST(TransOverIO, StatelessStepsSharedCapturingStepsApart) {
  using namespace over_io;
  EXPECT_TRUE((strict::get<Int, Ex>().runStateT.sameAs(strict::get<Int, Ex>().runStateT)));
  EXPECT_TRUE((ask<Int, St>().runReaderT.sameAs(ask<Int, St>().runReaderT)));
  auto plusOf = [](Int k) { return strict::gets<Int, Ex>([k](Int s) { return s + k; }); };
  EXPECT_EQ(runIO(runExceptT(strict::evalStateT(plusOf(1), Int(10)))), (Either<String, Int>(Right(Int(11)))));
  EXPECT_EQ(runIO(runExceptT(strict::evalStateT(plusOf(2), Int(10)))), (Either<String, Int>(Right(Int(12)))));
  // Applied by hand: the shared node's run owns it without a count.
  EXPECT_EQ(runIO(runExceptT(strict::runStateT(strict::get<Int, Ex>(), Int(4)))),
            (Either<String, std::pair<Int, Int>>(Right(std::pair<Int, Int>(4, 4)))));
  auto loop = replicateM_(Int(20000), strata::bind(ask<Int, St>(), [](Int r) {
                            return lift<TyTrans<ReaderT, Int>>(strata::bind(
                                strict::get<Int, Ex>(), [r](Int s) { return strict::put<Int, Ex>(s + r); }));
                          }));
  std::vector<Result> got(4, Result(Left(String("not run"))));
  std::vector<std::thread> threads;
  for (Int t = 0; t < 4; ++t) threads.emplace_back([&got, loop, t] { got[size_t(t)] = run(loop, t + 1, 0); });
  for (std::thread& th : threads) th.join();
  for (Int t = 0; t < 4; ++t) EXPECT_EQ(got[size_t(t)], Result(Right(std::pair<Unit, Int>(unit, 20000 * (t + 1)))));
}

// Running such a carrier by hand applies its functions one layer at a
// time; each partial value is an action that may run again, from other
// inputs, and carriers made of plain functions mix with the rest.
TEST(TransOverIO, StackedCarriersAppliedByHand) {
  using namespace over_io;
  IORef<Int> effects = runIO(newIORef(Int(0)));
  ReaderT<Int, St, Unit> twice = strata::then(step(effects, 100), step(effects, 100));
  strict::StateT<Int, Ex, Unit> withEnv = runReaderT(twice, Int(5));
  ExceptT<String, TyIO, std::pair<Unit, Int>> fromOne = strict::runStateT(withEnv, Int(1));
  EXPECT_EQ(runIO(runExceptT(fromOne)), Result(Right(std::pair<Unit, Int>(unit, 11))));
  EXPECT_EQ(runIO(runExceptT(fromOne)), Result(Right(std::pair<Unit, Int>(unit, 11))));
  EXPECT_EQ(runIO(runExceptT(strict::runStateT(withEnv, Int(100)))), Result(Left(String("limit"))));
  EXPECT_EQ(runIO(readIORef(effects)), 2 + 2 + 1);

  // A reader written as a function of its environment, bound on both sides.
  ReaderT<Int, St, Int> byHand{[](Int r) { return strict::gets<Int, Ex>([r](Int s) { return r * 100 + s; }); }};
  auto mixed = strata::bind(byHand, [byHand](Int a) {
    return fmap([a](Int b) { return a + b; }, strata::then(lift<TyTrans<ReaderT, Int>>(strict::put<Int, Ex>(Int(7))), byHand));
  });
  EXPECT_EQ(runIO(runExceptT(strict::runStateT(runReaderT(mixed, Int(2)), Int(1)))),
            (Either<String, std::pair<Int, Int>>(Right(std::pair<Int, Int>(201 + 207, 7)))));

  // local and withStateT change the input of the part they wrap only.
  auto envs = liftA2([](Int a, Int b) { return a * 10 + b; }, local([](Int r) { return r + 1; }, ask<Int, St>()), ask<Int, St>());
  EXPECT_EQ(runIO(runExceptT(strict::evalStateT(runReaderT(envs, Int(3)), Int(0)))), (Either<String, Int>(Right(Int(43)))));
  auto states = strata::then(strict::withStateT([](Int s) { return s * 2; }, strict::modify<Int, Ex>([](Int s) { return s + 1; })),
                             strict::get<Int, Ex>());
  EXPECT_EQ(runIO(runExceptT(strict::runStateT(states, Int(4)))), (Either<String, std::pair<Int, Int>>(Right(std::pair<Int, Int>(9, 9)))));
}

// The order of the carriers decides what an error keeps: the exception
// carrier over the state keeps the state the error found; the state over
// the exception carrier loses it. An exception raised by a step's own code
// passes out of the run, and the action runs again afterwards.
TEST(TransOverIO, ErrorsAndExceptionsThroughTheStack) {
  using TyS = TyCon<strict::StateT, Int, TyIO>;
  using TyE = TyCon<ExceptT, String, TyS>;
  auto keeps = strata::then(lift<TyTrans<ExceptT, String>>(strict::put<Int, TyIO>(Int(5))),
                            strata::then(throwE<TyS, Unit>(String("x")), lift<TyTrans<ExceptT, String>>(strict::put<Int, TyIO>(Int(9)))));
  EXPECT_EQ(runIO(strict::runStateT(runExceptT(keeps), Int(0))),
            (std::pair<Either<String, Unit>, Int>(Either<String, Unit>(Left(String("x"))), 5)));
  auto caught = catchE(keeps, [](const String&) { return pure<TyE>(unit); });
  EXPECT_EQ(runIO(strict::runStateT(runExceptT(caught), Int(0))),
            (std::pair<Either<String, Unit>, Int>(Either<String, Unit>(Right(unit)), 5)));

  using TyX = TyCon<ExceptT, String, TyIO>;
  auto loses = strata::then(strict::put<Int, TyX>(Int(5)), lift<TyTrans<strict::StateT, Int>>(throwE<TyIO, Unit>(String("x"))));
  EXPECT_EQ(runIO(runExceptT(strict::runStateT(loses, Int(0)))), (Either<String, std::pair<Unit, Int>>(Left(String("x")))));

  Int calls = 0;
  auto raising = strata::bind(strict::get<Int, TyX>(), [&calls](Int s) {
    if (++calls == 1) throw ErrorCall("first");
    return strict::put<Int, TyX>(s + 1);
  });
  IO<Either<String, std::pair<Unit, Int>>> act = runExceptT(strict::runStateT(replicateM_(3, raising), Int(0)));
  EXPECT_THROW(runIO(act), ErrorCall);
  EXPECT_EQ(runIO(act), (Either<String, std::pair<Unit, Int>>(Right(std::pair<Unit, Int>(unit, 3)))));
}

}  // namespace test_trans_carriers
}  // namespace strata
