/*
 * Checks Lazy, a shared handle to a computation that runs at the first force and whose outcome, a
 * value or an exception, is kept for later forces. The tests count runs through captured counters,
 * first on one thread and then with eight threads released together by a barrier. Self-reference
 * must end in a "<<loop>>" error and not in a hang. The last test runs in a child process, where
 * the change from one thread to several can be observed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <barrier>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "strata/Lazy.hpp"

namespace test_list_lazy {

using strata::ErrorCall;
using strata::Int;
using strata::Lazy;
using strata::lazy;

TEST(LazyValue, RunsOnFirstForceOnlyAndCopiesShareIt) {
  int calls = 0;
  Lazy<Int> a = lazy([&] { ++calls; return Int(42); });
  // A copy refers to the same computation, so forcing b below also makes a evaluated.
  Lazy<Int> b = a;
  EXPECT_FALSE(a.isEvaluated());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(b.force(), 42);
  EXPECT_TRUE(a.isEvaluated());
  EXPECT_EQ(a.force(), 42);
  EXPECT_EQ(*a, 42);
  EXPECT_EQ(calls, 1);
  // The arguments of ready go to the constructor of the value, here a string of three x
  // characters.
  Lazy<std::string> r = Lazy<std::string>::ready(3, 'x');
  EXPECT_TRUE(r.isEvaluated());
  EXPECT_EQ(r->size(), 3u);
}

TEST(LazyValue, ReleasesItsComputationOnceRun) {
  auto captured = std::make_shared<int>(7);
  Lazy<int> l = lazy([captured] { return *captured; });
  // One reference is the local variable and the other sits in the stored closure. Forcing must
  // destroy that closure, which brings the count back to 1 although l is still alive.
  EXPECT_EQ(captured.use_count(), 2);
  EXPECT_EQ(l.force(), 7);
  EXPECT_EQ(captured.use_count(), 1);
}

TEST(LazyValue, EightRacingThreadsRunTheComputationOnce) {
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> calls{0};
    Lazy<Int> l = lazy([&] {
      calls.fetch_add(1);
      // The pause keeps the computation running while the other threads arrive, so they meet a
      // claimed but unfinished value.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return Int(round);
    });
    constexpr int kThreads = 8;
    std::barrier start(kThreads);
    // Rounds run from 0 to 19, so -1 marks a slot that no thread filled.
    std::vector<Int> seen(kThreads, -1);
    std::vector<std::thread> ts;
    for (int t = 0; t < kThreads; ++t)
      ts.emplace_back([&, t] {
        Lazy<Int> mine = l;
        start.arrive_and_wait();
        // Each thread writes its own element, and the vector is read after the joins, so no lock
        // is needed.
        seen[t] = mine.force();
      });
    for (auto& t : ts) t.join();
    EXPECT_EQ(calls.load(), 1);
    for (Int s : seen) EXPECT_EQ(s, round);
  }
}

TEST(LazyValue, FailureIsRaisedAgainOnEveryForce) {
  int calls = 0;
  Lazy<Int> l = lazy([&]() -> Int {
    ++calls;
    throw std::runtime_error("boom");
  });
  for (int i = 0; i < 3; ++i) {
    try {
      l.force();
      FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "boom");
    }
  }
  EXPECT_EQ(calls, 1);
  // A stored failure does not count as evaluated, even though the computation has run and will not
  // run again.
  EXPECT_FALSE(l.isEvaluated());
}

TEST(LazyValue, FailureReachesEveryRacingThread) {
  std::atomic<int> calls{0}, failures{0};
  Lazy<Int> l = lazy([&]() -> Int {
    calls.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    strata::error("bad value");
  });
  std::barrier start(8);
  std::vector<std::thread> ts;
  for (int t = 0; t < 8; ++t)
    ts.emplace_back([&] {
      start.arrive_and_wait();
      try {
        l.force();
      } catch (const ErrorCall& e) {
        // A wrong message leaves the count below 8. An exception of another type would escape the
        // thread and end the process.
        if (e.message() == "bad value") failures.fetch_add(1);
      }
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(failures.load(), 8);
}

TEST(LazyValue, ForcingItselfNamesTheLoop) {
  const Lazy<Int>* self = nullptr;
  Lazy<Int> l = lazy([&] { return self->force() + 1; });
  // The address is known once l exists; this works because building l does not run the lambda.
  self = &l;
  // The second round shows that the loop error is raised again and does not leave the value stuck
  // as claimed.
  for (int i = 0; i < 2; ++i) {
    try {
      l.force();
      FAIL() << "no loop reported";
    } catch (const ErrorCall& e) {
      EXPECT_EQ(e.message(), "<<loop>>");
    }
  }
}

TEST(LazyValue, NestedValuesForceEachOther) {
  Lazy<Int> a = lazy([] { return Int(2); });
  Lazy<Int> b = lazy([a] { return a.force() * 10; });
  Lazy<Int> c = lazy([a, b] { return a.force() + b.force(); });
  // a gives 2 and b gives 2 * 10 = 20, so c is 22; a is forced from two places but keeps one
  // result.
  EXPECT_EQ(c.force(), 22);
  EXPECT_TRUE(a == Lazy<Int>::ready(2));
  // Comparison looks at the values, here 2 < 20.
  EXPECT_TRUE(a < b);
}

// While the process has one thread a first force claims and settles the
// value with plain stores. A failure, a loop and the change-over to many
// threads inside a computation behave as they do with threads running.
// Run in a fresh process (the death test's style), which starts with one.
int oneThreadThenMany() {
  int calls = 0;
  Lazy<Int> bad = lazy([&]() -> Int {
    ++calls;
    throw std::runtime_error("boom");
  });
  for (int i = 0; i < 2; ++i) {
    try {
      bad.force();
      return 1;
    } catch (const std::runtime_error&) {
    }
  }
  if (calls != 1) return 2;
  const Lazy<Int>* self = nullptr;
  Lazy<Int> loop = lazy([&] { return self->force(); });
  self = &loop;
  try {
    loop.force();
    return 3;
  } catch (const ErrorCall& e) {
    if (e.message() != "<<loop>>") return 4;
  }
  // Claimed alone; a thread started inside waits for it and is woken.
  std::thread waiter;
  const Lazy<Int>* late = nullptr;
  Lazy<Int> shared = lazy([&] {
    waiter = std::thread([&] {
      // Abort ends the child by a signal, so the parent's check for exit code 0 fails.
      if (late->force() != 7) std::abort();
    });
    // Gives the new thread time to reach its force and block while this computation still holds
    // the claim.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return Int(7);
  });
  late = &shared;
  if (shared.force() != 7) return 5;
  // The waiter uses late and shared, so it must finish before they go out of scope.
  waiter.join();
  // Claimed once threads ran, forcing itself after one started: the loop.
  const Lazy<Int>* again = nullptr;
  Lazy<Int> loopAfter = lazy([&] {
    std::thread([] {}).join();
    return again->force();
  });
  again = &loopAfter;
  try {
    loopAfter.force();
    return 6;
  } catch (const ErrorCall& e) {
    if (e.message() != "<<loop>>") return 7;
  }
  return 0;
}

TEST(LazyValue, OneThreadThenMany) {
  // This style starts the test binary again for the child, so threads from earlier tests do not
  // count there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(oneThreadThenMany()), testing::ExitedWithCode(0), "");
}

}  // namespace test_list_lazy
