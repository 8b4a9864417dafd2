// Transactions: isolation under contention, rollback on raise and in catch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "strata/Control/Monad/STM.hpp"

using namespace strata;

namespace test_stm {

STM<Unit> addTo(const TVar<Int>& v, Int d) {
  return strata::bind(readTVar(v), [v, d](Int x) { return writeTVar(v, x + d); });
}

Int value(const TVar<Int>& v) { return runIO(readTVarIO(v)); }

// n increments, each made by the continuation of the one before.
struct StmCountUp {
  TVar<Int> v;
  STM<Unit> operator()(Int n) const {
    if (n == 0) return pure<TySTM>(unit);
    return strata::bind(readTVar(v), [self = *this, n](Int x) { return then(writeTVar(self.v, x + 1), self(n - 1)); });
  }
};

}  // namespace test_stm
using namespace test_stm;

TEST(Stm, ConcurrentIncrementsLoseNothing) {
  TVar<Int> n = runIO(newTVarIO(Int(0)));
  // A second variable kept equal to the first: a torn transaction would
  // show them apart.
  TVar<Int> m = runIO(newTVarIO(Int(0)));
  IO<Unit> inc = atomically(then(addTo(n, 1), addTo(m, 1)));
  IO<Bool> same = atomically(strata::bind(readTVar(n), [m](Int a) {
    return fmap([a](Int b) { return a == b; }, readTVar(m));
  }));
  constexpr int threads = 8, each = 100000;
  std::vector<std::thread> ts;
  std::atomic<bool> torn{false};
  for (int t = 0; t < threads; ++t)
    ts.emplace_back([&, t] {
      for (int i = 0; i < each; ++i) {
        runIO(inc);
        if (t == 0 && i % 1000 == 0 && !runIO(same)) torn = true;
      }
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(value(n), threads * each);
  EXPECT_EQ(value(m), threads * each);
  EXPECT_FALSE(torn);
}

// modifyTVar alone is one node run as the whole transaction; beside other
// steps it is one of them. Neither form may lose an update under contention.
TEST(Stm, ModifyIsOneIsolatedUpdate) {
  TVar<Int> n = runIO(newTVarIO(Int(0)));
  TVar<Int> m = runIO(newTVarIO(Int(0)));
  auto inc = [](Int x) { return x + 1; };
  IO<Unit> alone = atomically(modifyTVar(n, inc));
  IO<Unit> both = atomically(then(modifyTVarStrict(m, inc), addTo(n, 1)));
  constexpr int threads = 8, each = 50000;
  std::vector<std::thread> ts;
  for (int t = 0; t < threads; ++t)
    ts.emplace_back([&, t] {
      for (int i = 0; i < each; ++i) runIO(t % 2 ? alone : both);
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(value(n), threads * each);
  EXPECT_EQ(value(m), threads / 2 * each);
}

// A raise from the function, or after the update, leaves the variable as it
// was, a word or not, alone or after other writes; catchSTM undoes an update
// inside it.
TEST(Stm, ModifyIsUndoneOnARaise) {
  TVar<Int> v = runIO(newTVarIO(Int(1)));
  TVar<std::string> s = runIO(newTVarIO(std::string("a")));
  auto boom = [](Int) -> Int { throw ErrorCall("f"); };
  auto append = [](const std::string& x) { return x + "b"; };
  EXPECT_THROW(runIO(atomically(modifyTVar(v, boom))), ErrorCall);
  EXPECT_THROW(runIO(atomically(then(modifyTVar(v, [](Int x) { return x * 10; }), modifyTVar(v, boom)))),
               ErrorCall);
  EXPECT_THROW(runIO(atomically(then(modifyTVar(s, append), throwSTM<Unit>(ErrorCall("g"))))), ErrorCall);
  EXPECT_THROW(runIO(atomically(
                   then(modifyTVar(s, append), modifyTVar(s, [](const std::string&) -> std::string {
                          throw ErrorCall("h");
                        })))),
               ErrorCall);
  EXPECT_EQ(value(v), 1);
  EXPECT_EQ(runIO(readTVarIO(s)), "a");
  STM<Int> caught = then(modifyTVar(v, [](Int x) { return x + 1; }),
                         catchSTM<ErrorCall>(then(modifyTVar(v, [](Int x) { return x + 100; }),
                                                  then(modifyTVar(s, append), throwSTM<Int>(ErrorCall("e")))),
                                             [v](const ErrorCall&) { return readTVar(v); }));
  EXPECT_EQ(runIO(atomically(caught)), 2);
  EXPECT_EQ(value(v), 2);
  EXPECT_EQ(runIO(readTVarIO(s)), "a");
  runIO(atomically(modifyTVar(s, append)));
  EXPECT_EQ(runIO(readTVarIO(s)), "ab");
  // Inside a transaction that already holds another variable.
  runIO(atomically(then(addTo(v, 1), modifyTVar(s, append))));
  EXPECT_EQ(value(v), 3);
  EXPECT_EQ(runIO(readTVarIO(s)), "abb");
}

TEST(Stm, ReadsSeeTheTransactionsOwnWrites) {
  TVar<Int> v = runIO(newTVarIO(Int(1)));
  STM<Int> t = then(writeTVar(v, Int(5)), then(addTo(v, 2), readTVar(v)));
  EXPECT_EQ(runIO(atomically(t)), 7);
  EXPECT_EQ(value(v), 7);
  // A variable made inside a transaction, returned out of it.
  TVar<Int> w = runIO(atomically(strata::bind(newTVar(Int(3)), [](TVar<Int> x) {
    return then(addTo(x, 1), pure<TySTM>(x));
  })));
  EXPECT_EQ(value(w), 4);
  EXPECT_TRUE(w == w);
  EXPECT_FALSE(w == v);
}

TEST(Stm, ThrowCommitsNothing) {
  TVar<Int> v = runIO(newTVarIO(Int(1)));
  TVar<Int> u = runIO(newTVarIO(Int(10)));
  STM<Int> t = then(writeTVar(v, Int(2)), then(addTo(u, 5), throwSTM<Int>(ErrorCall("boom"))));
  EXPECT_THROW(runIO(atomically(t)), ErrorCall);
  EXPECT_EQ(value(v), 1);
  EXPECT_EQ(value(u), 10);
  // An exception from ordinary code inside the transaction, likewise.
  STM<Unit> bad = then(writeTVar(v, Int(9)), fmap([](Unit) -> Unit { throw std::runtime_error("x"); },
                                                  pure<TySTM>(unit)));
  EXPECT_THROW(runIO(atomically(bad)), std::runtime_error);
  EXPECT_EQ(value(v), 1);
  // The lock is free again: a later transaction runs.
  runIO(atomically(addTo(v, 1)));
  EXPECT_EQ(value(v), 2);
}

TEST(Stm, CatchUndoesTheFailedPartOnly) {
  TVar<Int> v = runIO(newTVarIO(Int(0)));
  TVar<Int> seen = runIO(newTVarIO(Int(-1)));
  STM<Int> failing = then(addTo(v, 100), throwSTM<Int>(ErrorCall("e")));
  // Before the catch: kept. In the failed part: undone before the handler,
  // which sees the value of before. After: kept.
  STM<Int> t = then(addTo(v, 1),
                    then(catchSTM<ErrorCall>(failing, [v, seen](const ErrorCall& e) {
                           EXPECT_EQ(e.message(), "e");
                           return strata::bind(readTVar(v), [seen](Int x) {
                             return then(writeTVar(seen, x), pure<TySTM>(Int(7)));
                           });
                         }),
                         then(addTo(v, 10), readTVar(v))));
  EXPECT_EQ(runIO(atomically(t)), 11);
  EXPECT_EQ(value(v), 11);
  EXPECT_EQ(value(seen), 1);

  // Nested: the inner catch undoes its part; the outer raise undoes all.
  STM<Int> inner = catchSTM<ErrorCall>(failing, [](const ErrorCall&) { return pure<TySTM>(Int(0)); });
  EXPECT_THROW(runIO(atomically(then(inner, then(addTo(v, 3), throwSTM<Int>(ErrorCall("out")))))),
               ErrorCall);
  EXPECT_EQ(value(v), 11);

  // The type test: other exceptions pass, with the writes undone by the
  // transaction's end.
  STM<Int> other = catchSTM<ArithException>(failing, [](const ArithException&) { return pure<TySTM>(Int(0)); });
  EXPECT_THROW(runIO(atomically(other)), ErrorCall);
  EXPECT_EQ(value(v), 11);
  // A handler's own raise passes on; the handler's writes go too.
  STM<Int> rethrow = catchSTM<ErrorCall>(failing, [v](const ErrorCall&) {
    return then(addTo(v, 5), throwSTM<Int>(ArithException(ArithError::Overflow)));
  });
  EXPECT_THROW(runIO(atomically(rethrow)), ArithException);
  EXPECT_EQ(value(v), 11);
}

// The first variable a transaction takes is kept apart from the others:
// its bits before the first write restore it, whether it is the only one,
// the first of several, written before the transaction turned serial, or
// first written inside a catch that undoes it.
TEST(Stm, TheFirstVariableIsUndoneLikeTheOthers) {
  TVar<Int> v = runIO(newTVarIO(Int(1)));
  TVar<Int> u = runIO(newTVarIO(Int(10)));
  // Written twice, alone, then a raise.
  EXPECT_THROW(runIO(atomically(then(addTo(v, 1), then(addTo(v, 1), throwSTM<Unit>(ErrorCall("a")))))), ErrorCall);
  EXPECT_EQ(value(v), 1);
  // Read first, another written, the first written last.
  STM<Unit> both = strata::bind(readTVar(v), [v, u](Int x) {
    return then(addTo(u, x), then(writeTVar(v, x + 5), throwSTM<Unit>(ErrorCall("b"))));
  });
  EXPECT_THROW(runIO(atomically(both)), ErrorCall);
  EXPECT_EQ(value(v), 1);
  EXPECT_EQ(value(u), 10);
  // Written in place, then the transaction turns serial for a catch that
  // undoes its own part only; a later raise undoes the rest.
  auto serialAfter = [v](bool raise) {
    return strata::bind(then(addTo(v, 1), readTVar(v)), [v, raise](Int x) {
      STM<Int> caught = catchSTM<ErrorCall>(then(addTo(v, 100), throwSTM<Int>(ErrorCall("c"))),
                                            [v](const ErrorCall&) { return readTVar(v); });
      return strata::bind(caught, [x, raise](Int seen) {
        if (raise) return throwSTM<Int>(ErrorCall("d"));
        return pure<TySTM>(Int(seen - x));
      });
    });
  };
  EXPECT_THROW(runIO(atomically(serialAfter(true))), ErrorCall);
  EXPECT_EQ(value(v), 1);
  EXPECT_EQ(runIO(atomically(serialAfter(false))), 0);
  EXPECT_EQ(value(v), 2);
  // First written inside the part a catch undoes, then written again after.
  STM<Int> inside = then(catchSTM<ErrorCall>(then(addTo(v, 100), throwSTM<Unit>(ErrorCall("e"))),
                                             [](const ErrorCall&) { return pure<TySTM>(unit); }),
                         then(addTo(v, 1), readTVar(v)));
  EXPECT_EQ(runIO(atomically(inside)), 3);
  EXPECT_EQ(value(v), 3);
  EXPECT_THROW(runIO(atomically(then(inside, throwSTM<Int>(ErrorCall("f"))))), ErrorCall);
  EXPECT_EQ(value(v), 3);
  // Contents that are no word as the first variable, a word after them.
  TVar<String> s = runIO(newTVarIO(String("x")));
  STM<Unit> mixed = then(writeTVar(s, String("y")), then(addTo(v, 1), throwSTM<Unit>(ErrorCall("g"))));
  EXPECT_THROW(runIO(atomically(mixed)), ErrorCall);
  EXPECT_EQ(runIO(readTVarIO(s)), "x");
  EXPECT_EQ(value(v), 3);
  // A write made and kept by the caller runs, and still runs after.
  STM<Unit> kept = writeTVar(v, Int(40));
  runIO(atomically(strata::bind(readTVar(u), [kept](Int) { return kept; })));
  EXPECT_EQ(value(v), 40);
  runIO(atomically(then(addTo(v, 1), kept)));
  EXPECT_EQ(value(v), 40);
  // Every lock was let go: each variable is taken again.
  runIO(atomically(then(addTo(v, 1), then(addTo(u, 1), strata::bind(readTVar(s), [s](const String& x) {
                                                          return writeTVar(s, x + "z");
                                                        })))));
  EXPECT_EQ(value(v), 41);
  EXPECT_EQ(value(u), 11);
  EXPECT_EQ(runIO(readTVarIO(s)), "xz");
}

// A variable whose last handle goes while the transaction that wrote it
// runs: undoing the write, when the transaction raises, still finds it.
TEST(Stm, UndoOutlivesTheVariablesHandles) {
  for (int raise = 0; raise < 2; ++raise) {
    STM<Int> t = strata::bind(newTVar(Int(1)), [raise](TVar<Int> v) {
      STM<Unit> w = then(writeTVar(v, Int(2)), addTo(v, 3));
      if (raise) return then(w, throwSTM<Int>(ErrorCall("after")));
      return then(w, pure<TySTM>(Int(0)));
    });
    if (raise)
      EXPECT_THROW(runIO(atomically(t)), ErrorCall);
    else
      EXPECT_EQ(runIO(atomically(t)), 0);
  }
  // The same for contents that are no word, and a variable held by another.
  TVar<TVar<String>> outer = runIO(newTVarIO(runIO(newTVarIO(String("a")))));
  STM<Unit> swap = strata::bind(newTVar(String("b")), [outer](TVar<String> s) {
    return then(writeTVar(outer, s), then(writeTVar(s, String("c")), throwSTM<Unit>(ErrorCall("undo"))));
  });
  EXPECT_THROW(runIO(atomically(swap)), ErrorCall);
  EXPECT_EQ(runIO(readTVarIO(runIO(readTVarIO(outer)))), "a");
  STM<Unit> keep = strata::bind(newTVar(String("b")), [outer](TVar<String> s) { return writeTVar(outer, s); });
  runIO(atomically(keep));
  runIO(atomically(keep));
  EXPECT_EQ(runIO(readTVarIO(runIO(readTVarIO(outer)))), "b");
}

TEST(Stm, LongChainsRunInConstantStack) {
  TVar<Int> v = runIO(newTVarIO(Int(0)));
  STM<Unit> loop = pure<TySTM>(unit);
  for (int i = 0; i < 1000000; ++i) loop = then(loop, addTo(v, 1));
  runIO(atomically(loop));
  EXPECT_EQ(value(v), 1000000);
  EXPECT_EQ(runIO(atomically(replicateM_(Int(1000), addTo(v, 1)))), unit);
  EXPECT_EQ(value(v), 1001000);
  // Recursion through bind, the steps handed on rather than nested.
  runIO(atomically(StmCountUp{v}(1000000)));
  EXPECT_EQ(value(v), 2001000);
}

// Reads outside transactions, beside writers: a transaction's writes show
// only once it committed, and never those of one that raised. Committed
// values here are even; the uncommitted ones odd or negative.
TEST(Stm, OutsideReadsSeeOnlyCommittedValues) {
  TVar<Int> v = runIO(newTVarIO(Int(0)));
  IO<Unit> byTwo = atomically(then(addTo(v, 1), addTo(v, 1)));
  IO<Unit> failing = catchAll(atomically(then(writeTVar(v, Int(-1)), throwSTM<Unit>(ErrorCall("undo")))),
                              [](const std::exception_ptr&) { return pure<TyIO>(unit); });
  IO<Int> look = readTVarIO(v);
  constexpr int each = 20000;
  std::atomic<bool> done{false}, bad{false};
  std::vector<std::thread> readers;
  for (int t = 0; t < 2; ++t)
    readers.emplace_back([&] {
      Int last = 0;
      while (!done) {
        Int x = runIO(look);
        if (x < last || x % 2 != 0) bad = true;
        last = x;
      }
    });
  std::vector<std::thread> writers;
  for (int t = 0; t < 2; ++t)
    writers.emplace_back([&] {
      for (int i = 0; i < each; ++i) runIO(i % 4 == 3 ? failing : byTwo);
    });
  for (auto& t : writers) t.join();
  done = true;
  for (auto& t : readers) t.join();
  EXPECT_FALSE(bad);
  EXPECT_EQ(value(v), 2 * 2 * (each - each / 4));
  // Contents that are no word take the lock, with the same result.
  TVar<String> s = runIO(newTVarIO(String("a")));
  runIO(atomically(strata::bind(readTVar(s), [s](const String& x) { return writeTVar(s, x + "b"); })));
  EXPECT_EQ(runIO(readTVarIO(s)), "ab");
}

// A transaction runs as steps of the action that contains it: inside a
// catch, after other steps, and again for each run.
TEST(Stm, TransactionsAreStepsOfTheEnclosingAction) {
  TVar<Int> v = runIO(newTVarIO(Int(0)));
  IO<Int> twice = then(atomically(addTo(v, 1)), then(atomically(addTo(v, 1)), readTVarIO(v)));
  EXPECT_EQ(runIO(twice), 2);
  EXPECT_EQ(runIO(twice), 4);
  IO<Int> nested = atomically(fmap([](Unit) { return Int(0); }, addTo(v, 1)));
  // A transaction started from inside another (only unsafe code can) raises.
  IO<Int> inner = atomically(fmap(
      [nested](Unit) { return runIO(nested); }, addTo(v, 100)));
  EXPECT_THROW(runIO(inner), ErrorCall);
  EXPECT_EQ(value(v), 4) << "the outer transaction undone";
}

namespace test_stm {

// Moves `amount` from one account to the other, reading each just before
// writing it, so that two transfers in opposite directions meet each
// holding the variable the other wants next.
STM<Unit> stmTransfer(const TVar<Int>& from, const TVar<Int>& to, Int amount) {
  return strata::bind(readTVar(from), [from, to, amount](Int x) {
    return then(writeTVar(from, x - amount),
                strata::bind(readTVar(to), [to, amount](Int y) { return writeTVar(to, y + amount); }));
  });
}

STM<Int> stmTotal(const std::vector<TVar<Int>>& vs) {
  STM<Int> sum = pure<TySTM>(Int(0));
  for (const TVar<Int>& v : vs)
    sum = strata::bind(sum, [v](Int s) { return fmap([s](Int x) { return s + x; }, readTVar(v)); });
  return sum;
}

}  // namespace test_stm

// Threads move amounts between random pairs of accounts, in both
// directions. Some transfers run on IO's machine (a catch around one that
// raises, entered from the middle of an in-place transaction), some raise
// out of atomically; every transaction that sums the accounts sees the
// first total, and none of the committed transfers is lost.
TEST(Stm, TransfersAmongManyVariablesKeepTheTotal) {
  constexpr int accounts = 5, threads = 6, each = 6000;
  std::vector<TVar<Int>> acc;
  for (int i = 0; i < accounts; ++i) acc.push_back(runIO(newTVarIO(Int(1000))));
  IO<Int> total = atomically(stmTotal(acc));
  std::atomic<bool> done{false}, torn{false};
  std::thread auditor([&] {
    while (!done)
      if (runIO(total) != accounts * 1000) torn = true;
  });
  std::vector<std::thread> ts;
  // What each thread's committed transfers did to each account.
  std::vector<std::vector<Int>> delta(threads, std::vector<Int>(accounts, 0));
  for (int t = 0; t < threads; ++t)
    ts.emplace_back([&, t] {
      std::uint32_t seed = 12345u + std::uint32_t(t);
      for (int i = 0; i < each; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int from = int(seed >> 16) % accounts;
        const int to = (from + 1 + int(seed >> 8) % (accounts - 1)) % accounts;
        const Int amount = Int(seed % 7) + 1;
        STM<Unit> move = stmTransfer(acc[from], acc[to], amount);
        switch (i % 8) {
          case 3: {
            TVar<Int> a = acc[from];
            STM<Unit> undone = strata::bind(readTVar(a), [move](Int) {
              return catchSTM<ErrorCall>(then(move, throwSTM<Unit>(ErrorCall("undo"))),
                                         [](const ErrorCall&) { return pure<TySTM>(unit); });
            });
            runIO(atomically(undone));
            break;
          }
          case 6:
            EXPECT_THROW(runIO(atomically(then(move, throwSTM<Unit>(ErrorCall("out"))))), ErrorCall);
            break;
          default:
            runIO(atomically(move));
            delta[t][from] -= amount;
            delta[t][to] += amount;
        }
      }
    });
  for (auto& t : ts) t.join();
  done = true;
  auditor.join();
  EXPECT_FALSE(torn);
  for (int a = 0; a < accounts; ++a) {
    Int expected = 1000;
    for (int t = 0; t < threads; ++t) expected += delta[t][a];
    EXPECT_EQ(value(acc[a]), expected) << "account " << a;
  }
}

// Handles of word variables copied into transactions and dropped on many
// threads, the variables made and let go one after another while other
// threads still run over them: every run sees its variable whole, and each
// cell goes exactly once (the sanitizer reports a use after it went, a
// cell never freed, or one freed twice), also when a thread's last handle
// goes after every other, or when it takes a handle again after dropping one.
TEST(Stm, VariablesLetGoAcrossThreadsGoOnce) {
  std::thread([] {}).join();  // counts are atomic from here on
  constexpr int kThreads = 4, kVariables = 200, kRuns = 50;
  std::vector<TVar<Int>> vars;
  for (int i = 0; i < kVariables; ++i) vars.push_back(runIO(newTVarIO(Int(i))));
  std::vector<std::thread> ts;
  std::vector<Int> sums(kThreads, 0);
  for (int t = 0; t < kThreads; ++t)
    ts.emplace_back([t, &vars, &sums, mine = vars] {
      for (int i = 0; i < kVariables; ++i) {
        TVar<Int> v = mine[std::size_t(i)];
        for (int r = 0; r < kRuns; ++r) runIO(atomically(addTo(v, 1)));
        TVar<Int> again = v;  // a handle taken after the thread dropped one
        sums[std::size_t(t)] += value(again) >= i + kRuns ? 1 : 0;
      }
      (void)vars;
    });
  // Let the variables go here while the threads run over their own copies.
  vars.clear();
  for (auto& t : ts) t.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(sums[std::size_t(t)], kVariables) << t;
  // The last handle of a variable goes on a thread that owes another's.
  TVar<Int> last = runIO(newTVarIO(Int(5)));
  std::thread([moved = std::move(last)]() mutable {
    TVar<Int> other = runIO(newTVarIO(Int(0)));
    runIO(atomically(addTo(moved, 1)));
    EXPECT_EQ(value(moved), 6);
    { TVar<Int> drop = std::move(moved); }
    runIO(atomically(addTo(other, 1)));
  }).join();
}

// While the process has one thread, a variable's lock and a word's count
// are plain stores; a thread started after that finds them as atomics
// expect. Run in a process of its own (a fresh one: the death test's
// style), which starts with one thread.
namespace test_stm {
int oneThreadThenMany() {
  TVar<Int> shared = runIO(newTVarIO(Int(0)));
  TVar<Int> other = runIO(newTVarIO(Int(0)));
  IO<Unit> both = atomically(then(addTo(shared, 1), addTo(other, 1)));
  IO<Unit> bump = atomically(modifyTVar(shared, [](Int x) { return x + 1; }));
  for (int i = 0; i < 1000; ++i) runIO(i % 2 ? both : bump);
  runIO(bump);
  TVar<Int> kept = shared;  // a count taken in plain stores, dropped with atomics
  constexpr int kThreads = 8, kEach = 20000;
  std::vector<std::thread> ts;
  for (int t = 0; t < kThreads; ++t)
    ts.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) runIO(i % 2 ? both : i % 4 ? atomically(addTo(kept, 1)) : bump);
    });
  for (auto& t : ts) t.join();
  const bool ok = value(shared) == 1001 + kThreads * kEach && value(other) == 500 + kThreads * kEach / 2;
  return ok ? 0 : 1;
}
}  // namespace test_stm

TEST(Stm, OneThreadThenMany) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(oneThreadThenMany()), testing::ExitedWithCode(0), "");
}
