// The strict writer and reader-writer-state carriers over IO, alone and
// under and over the reader, state and exception carriers: outputs come in
// program order whichever way binds nest and whether a step needs the
// machine or not; a Left keeps the output written before it only where the
// writer is below the exception carrier; exceptions pass pending outputs;
// and a million steps (recursion through bind, repetitions, traversals)
// run on a 1 MiB stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strata/Control/Monad/Trans/Except.hpp"
#include "strata/Control/Monad/Trans/RWS/Strict.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Control/Monad/Trans/Writer/Strict.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/System/IO.hpp"
#include "strata_test/HeapPeak.hpp"
#include "strata_test/SmallStack.hpp"

namespace strata {
namespace test_trans_writer_io {

using strata_test::onSmallStack;

constexpr Int kDeep = 1000000;

using Ex = TyCon<ExceptT, String, TyIO>;
using LiftEx = TyTrans<ExceptT, String>;

// One stack per case: how to write a letter, how to write it through a
// step that needs the machine (an IO action lifted), how to pure a value,
// and how to run the whole to its output.
struct WriterIO {
  using Tag = TyCon<strict::WriterT, String, TyIO>;
  static auto say(char c) { return strict::tell<TyIO>(String(1, c)); }
  static auto sayLater(char c) {
    return strata::then(lift<TyTrans<strict::WriterT, String>>(io([] { return unit; })), say(c));
  }
  static auto pureOf(Int x) { return pure<Tag>(x); }
  template <class A>
  static String output(const strict::WriterT<String, TyIO, A>& m) {
    return runIO(strict::execWriterT(m));
  }
};
// ReaderT Int (WriterT String (ExceptT String IO)): letters after the
// environment's letter.
struct ReaderOverWriter {
  using Wr = TyCon<strict::WriterT, String, Ex>;
  using Tag = TyCon<ReaderT, Int, Wr>;
  using LiftRd = TyTrans<ReaderT, Int>;
  static auto say(char c) {
    return strata::bind(ask<Int, Wr>(), [c](Int r) { return lift<LiftRd>(strict::tell<Ex>(String(1, char(c + r)))); });
  }
  static auto sayLater(char c) {
    return strata::then(lift<LiftRd>(lift<TyTrans<strict::WriterT, String>>(lift<LiftEx>(io([] { return unit; })))),
                        say(c));
  }
  static auto pureOf(Int x) { return pure<Tag>(x); }
  template <class A>
  static String output(const ReaderT<Int, Wr, A>& m) {
    auto r = runIO(runExceptT(strict::execWriterT(runReaderT(m, Int(0)))));
    return r.isRight() ? r.right() : String("Left ") + r.left();
  }
};
// StateT Int (WriterT String IO): each letter also counts in the state.
struct StateOverWriter {
  using Wr = TyCon<strict::WriterT, String, TyIO>;
  using Tag = TyCon<strict::StateT, Int, Wr>;
  using LiftSt = TyTrans<strict::StateT, Int>;
  static auto say(char c) {
    return strata::then(strict::modifyStrict<Int, Wr>([](Int s) { return s + 1; }),
                        lift<LiftSt>(strict::tell<TyIO>(String(1, c))));
  }
  static auto sayLater(char c) {
    return strata::then(lift<LiftSt>(lift<TyTrans<strict::WriterT, String>>(io([] { return unit; }))), say(c));
  }
  static auto pureOf(Int x) { return pure<Tag>(x); }
  template <class A>
  static String output(const strict::StateT<Int, Wr, A>& m) {
    auto [p, w] = runIO(strict::runWriterT(strict::runStateT(m, Int(0))));
    return w + "/" + std::to_string(p.second);
  }
};
// RWST Int String Int IO: letters after the environment's letter, counted
// in the state.
struct RWSIO {
  using Tag = TyCon<strict::RWST, Int, String, Int, TyIO>;
  static auto say(char c) {
    return strata::bind(strict::ask<Int, String, Int, TyIO>(), [c](Int r) {
      return strata::then(strict::modify<Int, String, Int, TyIO>([](Int s) { return s + 1; }),
                          strict::tell<Int, Int, TyIO>(String(1, char(c + r))));
    });
  }
  static auto sayLater(char c) {
    return strata::then(lift<TyTrans<strict::RWST, Int, String, Int>>(io([] { return unit; })), say(c));
  }
  static auto pureOf(Int x) { return pure<Tag>(x); }
  template <class A>
  static String output(const strict::RWST<Int, String, Int, TyIO, A>& m) {
    auto [a, s, w] = runIO(strict::runRWST(m, Int(0), Int(0)));
    return w + "/" + std::to_string(s);
  }
};
// RWST over ExceptT String IO.
struct RWSOverExcept {
  using Tag = TyCon<strict::RWST, Int, String, Int, Ex>;
  static auto say(char c) {
    return strata::then(strict::modify<Int, String, Int, Ex>([](Int s) { return s + 1; }),
                        strict::tell<Int, Int, Ex>(String(1, c)));
  }
  static auto sayLater(char c) {
    return strata::then(lift<TyTrans<strict::RWST, Int, String, Int>>(lift<LiftEx>(io([] { return unit; }))), say(c));
  }
  static auto pureOf(Int x) { return pure<Tag>(x); }
  template <class A>
  static String output(const strict::RWST<Int, String, Int, Ex, A>& m) {
    auto r = runIO(runExceptT(strict::runRWST(m, Int(0), Int(0))));
    if (r.isLeft()) return String("Left ") + r.left();
    return std::get<2>(r.right()) + "/" + std::to_string(std::get<1>(r.right()));
  }
};

template <class C>
class WriterOrder : public ::testing::Test {};
using Stacks = ::testing::Types<WriterIO, ReaderOverWriter, StateOverWriter, RWSIO, RWSOverExcept>;
TYPED_TEST_SUITE(WriterOrder, Stacks);

// The same five letters written by programs of every shape: the output is
// "abcde" (with the count of letters where the stack has a state).
TYPED_TEST(WriterOrder, OutputsInProgramOrder) {
  using C = TypeParam;
  using T = typename C::Tag;
  const bool counts = !std::is_same_v<C, WriterIO> && !std::is_same_v<C, ReaderOverWriter>;
  const String want = counts ? String("abcde/5") : String("abcde");
  auto u = [](Unit) { return unit; };
  // Right-nested binds, some right sides needing the machine.
  auto right = strata::bind(C::say('a'), [](Unit) {
    return strata::bind(C::sayLater('b'), [](Unit) {
      return strata::then(C::say('c'), strata::then(C::sayLater('d'), C::say('e')));
    });
  });
  EXPECT_EQ(C::output(right), want);
  // Left-nested.
  auto left = strata::then(strata::then(strata::then(strata::then(C::say('a'), C::sayLater('b')), C::say('c')),
                                        C::sayLater('d')),
                           C::say('e'));
  EXPECT_EQ(C::output(left), want);
  // Mapped, and combined by liftA2 (the first operand's output first).
  auto mapped = fmap(u, strata::then(fmap(u, C::say('a')), C::sayLater('b')));
  auto both = liftA2([](Unit, Unit) { return unit; }, mapped, strata::then(C::say('c'), C::say('d')));
  EXPECT_EQ(C::output(strata::then(both, fmap(u, C::sayLater('e')))), want);
  // Loops: mapM_ and traverse over the letters, forM_ over a mix of steps
  // that need the machine and steps that do not.
  const List<Int> five{0, 1, 2, 3, 4};
  EXPECT_EQ(C::output(mapM_([](Int i) { return C::say(char('a' + i)); }, five)), want);
  auto traversed = traverse([](Int i) { return fmap([i](Unit) { return i * 10; }, C::sayLater(char('a' + i))); }, five);
  EXPECT_EQ(C::output(traversed), want);
  auto values = strata::bind(traversed, [](const List<Int>& xs) {
    return strata::then(C::pureOf(length(xs)), C::pureOf(xs.head() + index(xs, 4)));
  });
  EXPECT_EQ(C::output(values), want);
  auto mixed = forM_(five, [](Int i) {
    using M = decltype(C::say('a'));
    return i % 2 ? M(C::sayLater(char('a' + i))) : M(C::say(char('a' + i)));
  });
  EXPECT_EQ(C::output(mixed), want);
  // replicateM_ of a step that writes two letters.
  const String twice = counts ? String("ababab/6") : String("ababab");
  EXPECT_EQ(C::output(replicateM_(3, strata::then(C::say('a'), C::sayLater('b')))), twice);
  EXPECT_EQ(C::output(replicateM_(0, C::say('a'))), counts ? String("/0") : String(""));
  // Loops whose step binds steps that need no machine, down the binds its
  // continuations make, to a right side that needs the machine or not; a
  // left side that writes (where say needs no machine) goes first.
  auto chained = strata::bind(C::pureOf(Int('a')), [](Int x) {
    return strata::bind(C::pureOf(x + 1), [](Int y) { return strata::then(C::say(char(y - 1)), C::sayLater(char(y))); });
  });
  EXPECT_EQ(C::output(replicateM_(3, chained)), twice);
  auto pairs = mapM_(
      [](Int i) {
        return strata::bind(C::say(char('a' + i)), [i](Unit) {
          return strata::bind(C::pureOf(i + 1), [](Int j) { return C::say(char('a' + j)); });
        });
      },
      List<Int>{0, 2});
  EXPECT_EQ(C::output(strata::then(pairs, C::say('e'))), want);
  (void)sizeof(T);
}

// A Left ends the run. An exception carrier above the writer (ExceptT over
// WriterT) keeps what was written before it; a writer above the exception
// carrier (WriterT over ExceptT) has no output in a Left.
TEST(WriterIO, ALeftKeepsTheOutputBelowIt) {
  using Wr = TyCon<strict::WriterT, String, TyIO>;
  using LiftExW = TyTrans<ExceptT, String>;
  auto say = [](const char* s) { return lift<LiftExW>(strict::tell<TyIO>(String(s))); };
  auto stop = throwE<Wr, Unit>(String("stop"));
  auto m = strata::then(say("a"), strata::then(strata::then(say("b"), stop), say("c")));
  EXPECT_EQ(runIO(strict::runWriterT(runExceptT(m))),
            (std::pair<Either<String, Unit>, String>(Left(String("stop")), String("ab"))));
  auto looped = mapM_([&](Int i) { return i == 3 ? stop : say(i == 0 ? "x" : "y"); }, List<Int>{0, 1, 2, 3, 4});
  EXPECT_EQ(runIO(strict::execWriterT(runExceptT(looped))), String("xyy"));
  auto caught = catchE(m, [say](const String& e) { return say(e == "stop" ? "!" : "?"); });
  EXPECT_EQ(runIO(strict::execWriterT(runExceptT(caught))), String("ab!"));

  using WrE = TyCon<strict::WriterT, String, Ex>;
  auto sayE = [](const char* s) { return strict::tell<Ex>(String(s)); };
  auto stopE = lift<TyTrans<strict::WriterT, String>>(throwE<TyIO, Unit>(String("stop")));
  auto n = strata::then(sayE("a"), strata::then(stopE, sayE("c")));
  EXPECT_EQ(runIO(runExceptT(strict::runWriterT(n))), (Either<String, std::pair<Unit, String>>(Left(String("stop")))));
  auto ok = strata::then(sayE("a"), strata::then(pure<WrE>(unit), sayE("c")));
  EXPECT_EQ(runIO(runExceptT(strict::execWriterT(ok))), (Either<String, String>(Right(String("ac")))));
}

// An IO exception raised while outputs wait (in frames below the step that
// raised) passes them; a writer's liftCatch runs the handler, whose output
// takes the failed action's place.
TEST(WriterIO, ExceptionsPassPendingOutputs) {
  using Wr = TyCon<strict::WriterT, String, TyIO>;
  using LiftWr = TyTrans<strict::WriterT, String>;
  auto say = [](const char* s) { return strict::tell<TyIO>(String(s)); };
  auto boom = lift<LiftWr>(io([]() -> Unit { throw ErrorCall("boom"); }));
  auto m = strata::then(say("a"), strata::bind(say("b"), [&](Unit) { return strata::then(boom, say("c")); }));
  EXPECT_THROW(runIO(strict::runWriterT(m)), ErrorCall);
  auto caught = strict::liftCatch([](const IO<std::pair<Unit, String>>& act, auto h) { return catch_<ErrorCall>(act, h); },
                                  m, [say](const ErrorCall&) { return say("h"); });
  EXPECT_EQ(runIO(strict::execWriterT(strata::then(say("<"), caught))), String("<h"));
  auto again = strata::then(caught, say(">"));
  EXPECT_EQ(runIO(strict::execWriterT(again)), String("h>"));
  (void)sizeof(Wr);
}

// A million steps: recursion through bind whose right sides need the
// machine (each level's output waits in a frame), a repetition and a
// traversal, over the writer and the reader-writer-state carriers.
strict::WriterT<Sum<Int>, TyIO, Unit> countUp(Int n) {
  using LiftWr = TyTrans<strict::WriterT, Sum<Int>>;
  if (n == 0) return strict::tell<TyIO>(Sum<Int>(0));
  return strata::bind(strict::tell<TyIO>(Sum<Int>(n)), [n](Unit) {
    return strata::then(lift<LiftWr>(io([] { return unit; })), countUp(n - 1));
  });
}
using Rws = strict::RWST<Int, Sum<Int>, Int, TyIO, Unit>;
Rws rwsCount(Int n) {
  if (n == 0) return pure<TyCon<strict::RWST, Int, Sum<Int>, Int, TyIO>>(unit);
  return strata::bind(strict::ask<Int, Sum<Int>, Int, TyIO>(), [n](Int r) {
    return strata::then(strict::tell<Int, Int, TyIO>(Sum<Int>(r)),
                        strata::then(strict::modify<Int, Sum<Int>, Int, TyIO>([](Int s) { return s + 1; }), rwsCount(n - 1)));
  });
}

// A step whose continuations make binds of steps that need no machine n
// deep, the last adding one to the state and writing the environment.
Rws bindsDown(Int n) {
  return strata::bind(strict::get<Int, Sum<Int>, Int, TyIO>(), [n](Int s) -> Rws {
    if (n == 0)
      return strata::bind(strict::ask<Int, Sum<Int>, Int, TyIO>(), [s](Int r) {
        return strata::then(strict::put<Int, Sum<Int>, Int, TyIO>(s + 1), strict::tell<Int, Int, TyIO>(Sum<Int>(r)));
      });
    return bindsDown(n - 1);
  });
}

TEST(WriterIO, AMillionStepsOnASmallStack) {
  onSmallStack([] {
    {
      auto [u, s, w] = runIO(strict::runRWST(replicateM_(3, bindsDown(kDeep)), Int(2), Int(0)));
      EXPECT_EQ(s, 3);
      EXPECT_EQ(w.getSum, 6);
      auto [u1, s1, w1] = runIO(strict::runRWST(bindsDown(kDeep), Int(2), Int(0)));
      EXPECT_EQ(s1, 1);
      EXPECT_EQ(w1.getSum, 2);
    }
    constexpr Int kTotal = kDeep * (kDeep + 1) / 2;
    EXPECT_EQ(runIO(strict::execWriterT(countUp(kDeep))).getSum, kTotal);
    auto [a, s, w] = runIO(strict::runRWST(rwsCount(kDeep), Int(2), Int(0)));
    EXPECT_EQ(s, kDeep);
    EXPECT_EQ(w.getSum, 2 * kDeep);

    // A list log of a million entries: combined in one pass, in order.
    using Log = List<Int>;
    auto logged = mapM_([](Int x) { return strict::tell<TyIO>(Log{x}); }, rangeFromTo(Int(1), kDeep));
    Log log = runIO(strict::execWriterT(logged));
    EXPECT_EQ(length(log), kDeep);
    EXPECT_EQ(log.head(), 1);
    EXPECT_EQ(index(log, kDeep - 1), kDeep);

    using Wr = TyCon<strict::WriterT, Sum<Int>, Ex>;
    using LiftRd = TyTrans<ReaderT, Int>;
    ReaderT<Int, Wr, Unit> step = lift<LiftRd>(strict::tell<Ex>(Sum<Int>(1)));
    std::size_t peak = strata_test::heapPeakDuring([&] {
      auto r = runIO(runExceptT(strict::execWriterT(runReaderT(replicateM_(kDeep, step), Int(0)))));
      ASSERT_TRUE(r.isRight());
      EXPECT_EQ(r.right().getSum, kDeep);
    });
    if (strata_test::heapCounted()) EXPECT_LT(peak, std::size_t(1) << 20) << "the repetition keeps no output per step";

    // Chains built ahead of steps that need no machine, mapped and
    // sequenced both ways: joined a bounded depth, then run step by step.
    using TyRws = TyCon<strict::RWST, Int, Sum<Int>, Int, TyIO>;
    strict::RWST<Int, Sum<Int>, Int, TyIO, Int> mapped = strict::get<Int, Sum<Int>, Int, TyIO>();
    for (Int i = 0; i < kDeep; ++i) mapped = fmap([](Int x) { return x + 1; }, mapped);
    EXPECT_EQ(std::get<0>(runIO(strict::runRWST(mapped, Int(0), Int(5)))), kDeep + 5);
    auto tick = strata::then(strict::modify<Int, Sum<Int>, Int, TyIO>([](Int v) { return v + 1; }),
                             strict::tell<Int, Int, TyIO>(Sum<Int>(2)));
    strict::RWST<Int, Sum<Int>, Int, TyIO, Unit> leftChain = tick, rightChain = tick;
    for (Int i = 1; i < kDeep; ++i) {
      leftChain = strata::then(leftChain, tick);
      rightChain = strata::then(tick, rightChain);
    }
    for (const auto& chain : {leftChain, rightChain}) {
      auto [u, n, two] = runIO(strict::runRWST(chain, Int(0), Int(0)));
      EXPECT_EQ(n, kDeep);
      EXPECT_EQ(two.getSum, 2 * kDeep);
    }
    (void)sizeof(TyRws);

    auto traversed = traverse(
        [](Int x) { return strict::state<Int, Sum<Int>, Int, TyIO>([x](Int s) { return std::pair<Int, Int>(s, s + x); }); },
        rangeFromTo(Int(1), kDeep));
    auto [xs, total, none] = runIO(strict::runRWST(traversed, Int(0), Int(0)));
    EXPECT_EQ(total, kTotal);
    EXPECT_EQ(index(xs, kDeep - 1), kTotal - kDeep);
    EXPECT_EQ(none.getSum, 0);
  });
}

}  // namespace test_trans_writer_io
}  // namespace strata
