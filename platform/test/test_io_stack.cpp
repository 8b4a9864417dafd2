// Actions run in constant C++ stack: a million binds nested either way, the
// list traversals over a million elements, a failure a million steps deep,
// on a thread with a 1 MiB stack (which a frame per step would overflow).
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <vector>

#include "strata/Control/Monad/ST.hpp"
#include "strata/Control/Monad/Trans/Except.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Data/IORef.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/System/IO.hpp"
#include "strata_test/HeapPeak.hpp"
#include "strata_test/SmallStack.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace strata {
namespace test_io_stack {

using strata_test::onSmallStack;

constexpr Int kDeep = 1000000;

// A step that the machine cannot call in place (a mapped action), beside
// one it can (a lifted function): loops take different paths for each.
IO<Int> direct(Int x) { return pure<TyIO>(x); }
IO<Int> indirect(Int x) { return fmap([](Int v) { return v; }, pure<TyIO>(x)); }

IO<Int> countDown(Int n, Int acc, bool viaFrames) {
  if (n == 0) return pure<TyIO>(acc);
  IO<Int> step = viaFrames ? indirect(1) : direct(1);
  return strata::bind(step, [n, acc, viaFrames](Int one) { return countDown(n - 1, acc + one, viaFrames); });
}

TEST(IOStack, RightNestedBinds) {
  onSmallStack([] {
    for (bool viaFrames : {false, true}) EXPECT_EQ(runIO(countDown(kDeep, 0, viaFrames)), kDeep) << viaFrames;
  });
}

TEST(IOStack, LeftNestedChains) {
  onSmallStack([] {
    IO<Int> acc = direct(0);
    for (Int i = 0; i < kDeep; ++i) acc = strata::bind(acc, [](Int x) { return pure<TyIO>(x + 1); });
    EXPECT_EQ(runIO(acc), kDeep);
    EXPECT_EQ(runIO(acc), kDeep) << "runs again";
    IO<Int> mapped = direct(0);
    for (Int i = 0; i < kDeep; ++i) mapped = fmap([](Int x) { return x + 2; }, mapped);
    EXPECT_EQ(runIO(mapped), 2 * kDeep);
    IO<Int> seq = direct(0);
    for (Int i = 0; i < kDeep; ++i) seq = strata::then(seq, indirect(i));
    EXPECT_EQ(runIO(seq), kDeep - 1);
  });
}

TEST(IOStack, TraversalsOfAMillion) {
  onSmallStack([] {
    List<Int> xs = rangeFromTo(Int(1), kDeep);
    const Int total = kDeep * (kDeep + 1) / 2;
    Int sum = 0;
    auto add = [&sum](Int x) { return io([&sum, x] { sum += x; }); };
    runIO(traverse_(add, xs));
    EXPECT_EQ(sum, total);
    runIO(forM_(xs, add));
    EXPECT_EQ(sum, 2 * total);

    // Results come back in order; the effects ran in order too.
    Int last = 0;
    bool inOrder = true;
    List<Int> ys = runIO(mapM(
        [&](Int x) {
          return io([&, x] {
            inOrder = inOrder && x == last + 1;
            last = x;
            return x * 2;
          });
        },
        xs));
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(last, kDeep);
    EXPECT_EQ(length(ys), kDeep);
    EXPECT_EQ(ys.head(), 2);
    EXPECT_EQ(index(ys, kDeep - 1), 2 * kDeep);

    Int runs = 0;
    runIO(replicateM_(kDeep, io([&runs] { ++runs; })));
    runIO(replicateM_(kDeep, fmap([&runs](Unit) { return ++runs; }, pure<TyIO>(unit))));
    runIO(replicateM_(0, io([&runs] { ++runs; })));
    EXPECT_EQ(runs, 2 * kDeep);
  });
}

// replicateM_ without a loop of the applicative's own: the same effects as
// n steps in a row, for every count's bits, in strict and choice-making
// applicatives.
TEST(IOStack, ReplicateByDoublingKeepsTheCount) {
  using S = strict::State<Int, Unit>;
  for (Int n : {0, 1, 2, 3, 5, 8, 13, 64, 1000, 1023, 1024}) {
    S inc = strict::modifyStrict<Int, TyIdentity>([](Int s) { return s + 1; });
    EXPECT_EQ(strict::execState(replicateM_(n, inc), Int(7)), 7 + n) << n;
    // Steps that do not commute with a shift of the state: s -> 2s + 1, n
    // times from 0, is 2^n - 1.
    S twice = strict::modifyStrict<Int, TyIdentity>([](Int s) { return 2 * s + 1; });
    if (n < 62) EXPECT_EQ(strict::execState(replicateM_(n, twice), Int(0)), (Int(1) << n) - 1) << n;
    EXPECT_EQ(replicateM_(n, Just(Int(1))), Just(unit)) << n;
    EXPECT_EQ(replicateM_(n, Maybe<Int>()), n > 0 ? Maybe<Unit>() : Just(unit)) << n;
  }
  for (Int n : {0, 1, 2, 3, 5, 6}) {
    List<Int> two{1, 2};
    EXPECT_EQ(length(replicateM_(n, two)), Int(1) << n) << "every combination, " << n;
  }
}

// A million modify' steps through a reader over the strict state over IO:
// the repetition is held in O(log n) values, not a node per step.
TEST(IOStack, ReplicateThroughCarriersInConstantMemory) {
  onSmallStack([] {
    using St = TyCon<strict::StateT, Int, TyIO>;
    ReaderT<Int, St, Unit> step = lift<TyTrans<ReaderT, Int>>(
        strict::modifyStrict<Int, TyIO>([](Int s) { return s + 1; }));
    std::size_t peak = strata_test::heapPeakDuring([&] {
      auto loop = replicateM_(kDeep, step);
      EXPECT_EQ(runIO(strict::execStateT(runReaderT(loop, Int(0)), Int(5))), kDeep + 5);
    });
    if (strata_test::heapCounted()) EXPECT_LT(peak, std::size_t(1) << 20);
    // The same over Identity, where the runs are C++ calls.
    using Si = TyCon<strict::StateT, Int, TyIdentity>;
    ReaderT<Int, Si, Unit> pure = lift<TyTrans<ReaderT, Int>>(
        strict::modifyStrict<Int, TyIdentity>([](Int s) { return s + 1; }));
    peak = strata_test::heapPeakDuring([&] {
      EXPECT_EQ(strict::execState(runReaderT(replicateM_(kDeep, pure), Int(0)), Int(5)), kDeep + 5);
    });
    if (strata_test::heapCounted()) EXPECT_LT(peak, std::size_t(1) << 20);
  });
}

// forM_ through carriers over IO makes each step when the one before it
// has run: a million steps in the loop, and an error that stops an endless
// traversal.
TEST(IOStack, TraversalThroughCarriersRunsStepByStep) {
  onSmallStack([] {
    auto add = [](Int x) {
      return lift<TyTrans<ReaderT, Int>>(strict::modifyStrict<Int, TyIO>([x](Int s) { return s + x; }));
    };
    auto loop = forM_(rangeFromTo(Int(1), kDeep), add);
    EXPECT_EQ(runIO(strict::execStateT(runReaderT(loop, Int(0)), Int(0))), kDeep * (kDeep + 1) / 2);

    using Ex = TyCon<ExceptT, String, TyIO>;
    Int ran = 0;
    auto upTo = [&ran](Int x) -> ExceptT<String, TyIO, Unit> {
      if (x > 10) return throwE<TyIO, Unit>(String("stop at ") + std::to_string(x));
      return lift<TyTrans<ExceptT, String>>(io([&ran] { ++ran; }));
    };
    auto endless = forM_(rangeFrom(Int(1)), upTo);
    static_assert(std::is_same_v<TagOf<decltype(endless)>, Ex>);
    Either<String, Unit> r = runIO(runExceptT(endless));
    EXPECT_EQ(r, (Either<String, Unit>(Left(String("stop at 11")))));
    EXPECT_EQ(ran, 10);
  });
}

// traverse and mapM_ through carriers over IO: a million steps of three
// kinds (one that needs no machine, a bind that runs in place, an IO
// action every thousandth that waits for the machine) give their values in
// order; a Left ends the run where it stands; an empty list is pure.
TEST(IOStack, TraverseThroughCarriersKeepsOrder) {
  onSmallStack([] {
    using Ex = TyCon<ExceptT, String, TyIO>;
    using St = TyCon<strict::StateT, Int, Ex>;
    using Rd = ReaderT<Int, St, Int>;
    using LiftRd = TyTrans<ReaderT, Int>;
    using LiftSt = TyTrans<strict::StateT, Int>;
    using LiftEx = TyTrans<ExceptT, String>;
    Int ran = 0;
    auto step = [&ran](Int x) -> Rd {
      if (x < 0) return lift<LiftRd>(lift<LiftSt>(throwE<TyIO, Int>(String("negative"))));
      if (x % 1000 == 0) return lift<LiftRd>(lift<LiftSt>(lift<LiftEx>(io([&ran, x] { return ++ran, x; }))));
      if (x % 2 == 0)
        return lift<LiftRd>(strict::state<Int, Ex>([x](Int s) { return std::pair<Int, Int>(s, s + x); }));
      return strata::bind(ask<Int, St>(), [x](Int r) {
        return lift<LiftRd>(strict::state<Int, Ex>([x, r](Int s) { return std::pair<Int, Int>(s, s + x * r); }));
      });
    };
    auto run = [](const auto& m) { return runIO(runExceptT(strict::runStateT(runReaderT(m, Int(3)), Int(0)))); };
    std::vector<Int> want;
    Int s = 0;
    for (Int x = 1; x <= kDeep; ++x) {
      if (x % 1000 == 0) {
        want.push_back(x);
      } else {
        want.push_back(s);
        s += x % 2 == 0 ? x : 3 * x;
      }
    }
    const List<Int> xs = rangeFromTo(Int(1), kDeep);
    auto all = run(traverse(step, xs));
    ASSERT_TRUE(all.isRight());
    EXPECT_EQ(all.right().second, s);
    EXPECT_TRUE(all.right().first == List<Int>(want));
    EXPECT_EQ(ran, kDeep / 1000);
    auto dropped = run(mapM_(step, xs));
    ASSERT_TRUE(dropped.isRight());
    EXPECT_EQ(dropped.right().second, s);
    EXPECT_EQ(ran, 2 * (kDeep / 1000));

    ran = 0;
    const List<Int> broken = append(rangeFromTo(Int(1), Int(4500)), cons(Int(-1), rangeFromTo(Int(1), Int(10))));
    EXPECT_EQ(run(traverse(step, broken)), (Either<String, std::pair<List<Int>, Int>>(Left(String("negative")))));
    EXPECT_EQ(run(mapM_(step, broken)), (Either<String, std::pair<Unit, Int>>(Left(String("negative")))));
    EXPECT_EQ(ran, 8);
    EXPECT_EQ(run(traverse(step, List<Int>())), (Either<String, std::pair<List<Int>, Int>>(Right(std::pair(List<Int>(), Int(0))))));
  });
}

// Raises at the last of a million nested steps.
IO<Int> failAtBottom(Int n) {
  if (n == 0) return io([]() -> Int { throw ErrorCall("bottom"); });
  return strata::bind(indirect(n), [n](Int) { return failAtBottom(n - 1); });
}

TEST(IOStack, ExceptionAMillionDeepCaughtAtTheTop) {
  onSmallStack([] {
    IO<Int> left = io([]() -> Int { throw ErrorCall("bottom"); });
    for (Int i = 0; i < kDeep; ++i) left = strata::bind(left, [](Int x) { return indirect(x + 1); });
    IO<Int> inTraversal = fmap(
        [](const List<Int>& r) { return length(r); },
        mapM([](Int x) { return x < kDeep ? direct(x) : io([]() -> Int { throw ErrorCall("bottom"); }); },
             rangeFromTo(Int(1), kDeep)));
    for (const IO<Int>& deep : {left, failAtBottom(kDeep), inTraversal}) {
      try {
        runIO(deep);
        ADD_FAILURE() << "no exception";
      } catch (const ErrorCall& e) {
        EXPECT_STREQ(e.what(), "bottom");
      }
      auto handled = catch_<ErrorCall>(deep, [](const ErrorCall& e) { return pure<TyIO>(Int(e.message().size())); });
      EXPECT_EQ(runIO(handled), 6);
    }
  });
}

// Recursion through bind of a lifted function, a million steps on a host
// thread's stack: the bind is
// built in the function's block, its continuation plain or holding an action.
IO<Int> tailLoop(Int n, Int acc) {
  if (n == 0) return pure<TyIO>(acc);
  return strata::bind(io([n] { return n % 3; }), [n, acc](Int r) { return tailLoop(n - 1, acc + r); });
}
IO<Int> tailLoopHolding(Int n, IO<Int> last) {
  if (n == 0) return last;
  return strata::bind(io([n] { return n; }), [n, last](Int r) {
    return tailLoopHolding(n - 1, fmap([r](Int x) { return x + r; }, last));
  });
}

TEST(IONodes, BindOfALiftedFunctionInItsBlock) {
  strata_test::onHostStack([] {
    const Int want = (kDeep / 3) * (0 + 1 + 2) + 1;  // n % 3 summed over n = 1 .. 10^6
    IO<Int> loop = deferIO([] { return tailLoop(kDeep, 0); });
    EXPECT_EQ(runIO(loop), want);
    EXPECT_EQ(runIO(loop), want) << "runs again";
    EXPECT_EQ(runIO(tailLoopHolding(1000, pure<TyIO>(Int(0)))), 1000 * 1001 / 2);
    // Built ahead: a million binds whose continuations hold the rest,
    // run and destroyed without a C++ frame per step.
    IO<Int> built = pure<TyIO>(Int(0));
    for (Int i = 0; i < kDeep; ++i)
      built = strata::bind(io([] { return Int(1); }), [built](Int one) { return fmap([one](Int x) { return x + one; }, built); });
    EXPECT_EQ(runIO(built), kDeep);
  });
  // A lifted function that something else holds keeps its node: each bind
  // of it and the function alone run as written.
  Int calls = 0;
  IO<Int> two = io([&calls] {
    ++calls;
    return Int(2);
  });
  IO<Int> times = strata::bind(two, [](Int x) { return pure<TyIO>(x * 10); });
  IO<Int> plus = strata::bind(two, [](Int x) { return pure<TyIO>(x + 1); });
  EXPECT_EQ(runIO(times), 20);
  EXPECT_EQ(runIO(plus), 3);
  EXPECT_EQ(runIO(two), 2);
  EXPECT_EQ(calls, 3);
  IO<Int> moved = strata::bind(std::move(two), [](Int x) { return pure<TyIO>(x - 5); });
  EXPECT_EQ(runIO(moved), -3);
  EXPECT_EQ(runIO(times), 20);
  // The function's exception and the continuation's pass to a catch.
  auto caught = [](const IO<Int>& act) {
    return runIO(catch_<ErrorCall>(act, [](const ErrorCall& e) { return pure<TyIO>(Int(e.message().size())); }));
  };
  EXPECT_EQ(caught(strata::bind(io([]() -> Int { throw ErrorCall("left"); }), [](Int x) { return pure<TyIO>(x); })), 4);
  EXPECT_EQ(caught(strata::bind(io([] { return Int(1); }), [](Int) -> IO<Int> { throw ErrorCall("right!"); })), 6);
}

// Left-nested chains whose steps leave their continuations as words (bind,
// fmap, then) among steps that push frames (catch_, liftA2): a raise at
// every 1000th step is taken by the catch_ above it, popping the words in
// between, and the words below it go on.
TEST(IONodes, ContinuationsAsWordsAmongFrames) {
  strata_test::onHostStack([] {
    IORef<Int> count(0);
    auto bump = [count] { return modifyIORef(count, [](Int x) { return x + 1; }); };
    IO<Unit> acc = pure<TyIO>(unit);
    Int want = 0;
    for (Int i = 1; i <= kDeep; ++i) {
      if (i % 1000 == 0) {
        // Steps that wait above the raise inside the catch_ never run.
        IO<Unit> raises = strata::then(acc, throwIO<Unit>(ErrorCall("step")));
        IO<Unit> waiting = fmap([](Unit u) { return u; }, strata::then(strata::bind(raises, [bump](Unit) { return bump(); }), bump()));
        acc = catch_<ErrorCall>(waiting, [bump](const ErrorCall&) { return bump(); });
        ++want;
        continue;
      }
      switch (i % 4) {
        case 0: acc = strata::bind(acc, [bump](Unit) { return bump(); }), ++want; break;
        case 1: acc = strata::then(acc, bump()), ++want; break;
        case 2: acc = fmap([](Unit u) { return u; }, acc); break;
        default: acc = liftA2([](Unit, Unit) { return unit; }, acc, strata::then(bump(), bump())), want += 2; break;
      }
    }
    runIO(acc);
    EXPECT_EQ(count.read(), want);
    runIO(acc);
    EXPECT_EQ(count.read(), 2 * want) << "runs again";
    EXPECT_EQ(platform::detail::maskingLevel(), MaskingState::Unmasked);
  });
}

// Left-nested chains built ahead whose levels are of one kind, which the
// machine walks down and back up in a loop of their own, beside one whose
// levels alternate between two kinds. Each level's function holds its own
// number, so the value tells whether every level ran, once and in order;
// some levels' actions need the machine, the chain may be reached from a
// continuation (with an owner), and a raise halfway down is taken by a
// catch_ above it. Each runs again unchanged.
TEST(IOStack, LeftNestedChainsOfOneKind) {
  onSmallStack([] {
    constexpr Int kMod = 1000003;
    auto next = [](Int x, Int i) { return (x * 3 + i) % kMod; };
    Int want = 0;
    for (Int i = 0; i < kDeep; ++i) want = next(want, i);
    IO<Int> binds = direct(0), someIndirect = direct(0), maps = direct(0), alternating = direct(0);
    IO<Int> raising = direct(0);
    for (Int i = 0; i < kDeep; ++i) {
      binds = strata::bind(binds, [i, next](Int x) { return direct(next(x, i)); });
      someIndirect = strata::bind(someIndirect, [i, next](Int x) {
        return i % 1000 == 0 ? indirect(next(x, i)) : io([y = next(x, i)] { return y; });
      });
      maps = fmap([i, next](Int x) { return next(x, i); }, maps);
      if (i % 2) alternating = strata::bind(alternating, [i, next](Int x) { return direct(next(x, i)); });
      else alternating = fmap([i, next](Int x) { return next(x, i); }, alternating);
      raising = strata::bind(raising, [i, next](Int x) {
        if (i == kDeep / 2) throw ErrorCall("half");
        return direct(next(x, i));
      });
    }
    struct Case {
      const char* name;
      IO<Int> act;
      Int want;
    };
    const Case cases[] = {
        {"binds", binds, want},
        {"some actions need the machine", someIndirect, want},
        {"maps", maps, want},
        {"two kinds", alternating, want},
        {"from a continuation", strata::bind(io([] { return Int(0); }), [binds](Int) { return binds; }), want},
        {"raise taken above", catch_<ErrorCall>(raising, [](const ErrorCall&) { return direct(-1); }), -1},
        {"raise, then more", strata::bind(catch_<ErrorCall>(raising, [](const ErrorCall&) { return direct(-1); }),
                                          [](Int x) { return indirect(x - 1); }),
         -2},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(runIO(c.act), c.want) << c.name;
      EXPECT_EQ(runIO(c.act), c.want) << c.name << ", again";
    }
  });
}

// A retry loop through handlers: each handler's action is another catch_
// of a raising action, which the loop calls in place; the handlers' actions
// still run one after another, not inside each other.
IO<Int> retry(Int n) {
  return catch_<ErrorCall>(io([n]() -> Int {
                             if (n > 0) throw ErrorCall("again");
                             return Int(7);
                           }),
                           [n](const ErrorCall&) { return retry(n - 1); });
}

TEST(IOStack, RetriesThroughHandlersStayFlat) {
  onSmallStack([] { EXPECT_EQ(runIO(retry(kDeep)), 7); });
}

// A state carrier over IO, as the transformer carriers build one: the run
// of a bind defers the inner run, so a left-nested chain is built as IO
// steps when it runs, not as C++ calls.
template <class A>
struct StateIO {
  using value_type = A;
  Function<IO<std::pair<A, Int>>(Int)> run;
};
template <class A, class F>
auto bindS(StateIO<A> m, F k) {
  using B = typename std::invoke_result_t<F&, const A&>::value_type;
  return StateIO<B>{[m, k](Int s) {
    IO<std::pair<A, Int>> inner = deferM<TyIO>([m, s] { return m.run(s); });
    return strata::bind(inner, [k](const std::pair<A, Int>& p) { return k(p.first).run(p.second); });
  }};
}
template <class A>
StateIO<A> tick(A a) {
  return StateIO<A>{[a](Int s) { return pure<TyIO>(std::pair<A, Int>(a, s + 1)); }};
}

TEST(IOStack, CarrierOverIOStaysFlat) {
  onSmallStack([] {
    StateIO<Int> m = tick(Int(0));
    for (Int i = 0; i < kDeep; ++i) m = bindS(m, [](Int x) { return tick(x + 1); });
    auto [a, s] = runIO(m.run(5));
    EXPECT_EQ(a, kDeep);
    EXPECT_EQ(s, kDeep + 6);
  });
}

ST<Int> countST(Int n, Int acc) {
  if (n == 0) return pure<TyST>(acc);
  return strata::bind(st([] { return Int(1); }), [n, acc](Int one) { return countST(n - 1, acc + one); });
}

TEST(IOStack, StateThreadsShareTheEngine) {
  onSmallStack([] {
    EXPECT_EQ(runST(countST(kDeep, 0)), kDeep);
    ST<Int> left = st([] { return Int(0); });
    for (Int i = 0; i < kDeep; ++i) left = fmap([](Int x) { return x + 1; }, left);
    EXPECT_EQ(runIO(stToIO(left)), kDeep);
    Int runs = 0;
    runST(replicateM_(kDeep, st([&runs] { return ++runs; })));
    EXPECT_EQ(runs, kDeep);
  });
}

// A thread cancelled inside nested catch frames and choices ends: the
// cancellation is no exception a handler may take.
TEST(IOStack, CancellationPassesEveryHandler) {
  static std::atomic<bool> started;
  static std::atomic<bool> handled;
  started = false;
  handled = false;
  auto body = [](void* arg) -> void* {
    IO<Int> wait = io([]() -> Int {
      started = true;
#if defined(__SANITIZE_ADDRESS__)
      // Cancellation unwinds the stack without telling the address
      // sanitizer, as a throw would; tell it here.
      __asan_handle_no_return();
#endif
      for (;;) ::usleep(1000);  // a cancellation point
    });
    auto any = [](const std::exception&) {
      handled = true;
      return pure<TyIO>(Int(0));
    };
    IO<Int> inMany = strata::then(many(wait), wait);
    IO<Int> nested = alt(catch_<std::exception>(strata::then(indirect(1), inMany), any), pure<TyIO>(Int(2)));
    // A catch of an action the loop calls in place catches in C++ itself.
    IO<Int> inPlace = catchAll(wait, [](const std::exception_ptr&) {
      handled = true;
      return pure<TyIO>(Int(0));
    });
    IO<Int> typedInPlace = catch_<std::exception>(wait, any);
    const IO<Int>* acts[] = {&nested, &inPlace, &typedInPlace};
    runIO(*acts[*static_cast<int*>(arg)]);
    return nullptr;
  };
  static int which[] = {0, 1, 2};
  for (void* arg : {static_cast<void*>(&which[0]), static_cast<void*>(&which[1]), static_cast<void*>(&which[2])}) {
    started = false;
    pthread_t t;
    ASSERT_EQ(pthread_create(&t, nullptr, body, arg), 0);
    while (!started) ::usleep(1000);
    ASSERT_EQ(pthread_cancel(t), 0);
    void* result = nullptr;
    ASSERT_EQ(pthread_join(t, &result), 0);
    EXPECT_EQ(result, PTHREAD_CANCELED);
    EXPECT_FALSE(handled);
  }
}

}  // namespace test_io_stack
}  // namespace strata
