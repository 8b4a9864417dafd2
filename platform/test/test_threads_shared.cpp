// Values that eight threads share at once: cells changed by all of them,
// an on-demand list forced by all of them, a map each derives its own
// versions from, an action each runs. The results show a lost update or a
// torn value; the sanitizer builds (make test's, make tsan's) show a race,
// a count that frees a node still in use, or one that leaks.
#include <gtest/gtest.h>

#include <barrier>
#include <thread>
#include <utility>
#include <vector>

#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Data/IORef.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Map.hpp"
#include "strata/System/IO.hpp"

namespace strata {
namespace test_threads_shared {

constexpr int kThreads = 8;

// Runs body(t) on kThreads threads that start together.
template <class Body>
void onThreads(Body body) {
  std::barrier start(kThreads);
  std::vector<std::thread> ts;
  for (int t = 0; t < kThreads; ++t)
    ts.emplace_back([&, t] {
      start.arrive_and_wait();
      body(t);
    });
  for (auto& th : ts) th.join();
}

// A word cell and a cell of two words (whose halves are kept equal) taken
// through every kind of update while readers look on.
TEST(ThreadsShared, CellsLoseNoUpdateAndTearNoValue) {
  IORef<Int> word = runIO(newIORef(Int(0)));
  IORef<std::pair<Int, Int>> pair = runIO(newIORef(std::pair<Int, Int>(0, 0)));
  constexpr int kEach = 4000;
  std::vector<int> torn(kThreads, 0);
  onThreads([&](int t) {
    for (int i = 0; i < kEach; ++i) {
      if (i % 2) runIO(atomicModifyIORefStrict(word, [](Int x) { return std::pair<Int, Unit>(x + 1, unit); }));
      else runIO(atomicModifyIORef(word, [](Int x) { return std::pair<Int, Unit>(x + 1, unit); }));
      runIO(atomicModifyIORefStrict(pair, [](std::pair<Int, Int> p) {
        return std::pair<std::pair<Int, Int>, Unit>({p.first + 1, p.second + 1}, unit);
      }));
      auto seen = runIO(readIORef(pair));
      if (seen.first != seen.second) ++torn[std::size_t(t)];
    }
  });
  EXPECT_EQ(runIO(readIORef(word)), Int(kThreads) * kEach);
  EXPECT_EQ(runIO(readIORef(pair)), (std::pair<Int, Int>(Int(kThreads) * kEach, Int(kThreads) * kEach)));
  EXPECT_EQ(torn, std::vector<int>(kThreads, 0));
}

// Every thread walks the same endless list, forcing its cells as the others
// do: each sees the same elements.
TEST(ThreadsShared, AnOnDemandListForcedByAll) {
  for (int round = 0; round < 4; ++round) {
    const List<Int> squares =
        list::map([](Int x) { return x * x; }, iterate([](Int x) { return x + 1; }, Int(0)));
    std::vector<Int> sums(kThreads, 0);
    onThreads([&](int t) {
      Int s = 0;
      for (Int x : take(20000, squares)) s += x;
      sums[std::size_t(t)] = s;
    });
    const Int n = 20000;
    EXPECT_EQ(sums, std::vector<Int>(kThreads, (n - 1) * n * (2 * n - 1) / 6)) << round;
  }
}

// Each thread derives its own versions of one map and drops them while the
// others do the same.
TEST(ThreadsShared, AMapEachDerivesVersionsFrom) {
  Map<Int, Int> shared;
  for (Int i = 0; i < 1000; ++i) shared = map::insert(i, i * 3, shared);
  std::vector<int> faults(kThreads, 0);
  onThreads([&](int t) {
    for (Int r = 0; r < 200; ++r) {
      Map<Int, Int> mine = map::insert(Int(1000 + r), Int(t), shared);
      mine = map::delete_(Int((r * 7 + t) % 1000), mine);
      if (mine.size() != 1000 || map::lookup(Int(1000 + r), mine) != Just(Int(t))) ++faults[std::size_t(t)];
    }
  });
  EXPECT_EQ(faults, std::vector<int>(kThreads, 0));
  EXPECT_EQ(shared.size(), Int(1000));
}

// One action, built once (a bind chain and a repetition through a reader
// over a strict state over IO), run by every thread at once: its nodes'
// counts go up and down on all of them.
TEST(ThreadsShared, AnActionRunByAll) {
  using St = TyCon<strict::StateT, Int, TyIO>;
  auto step = strata::bind(ask<Int, St>(), [](Int r) {
    return lift<TyTrans<ReaderT, Int>>(strict::modifyStrict<Int, TyIO>([r](Int s) { return s + r; }));
  });
  auto act = strict::execStateT(runReaderT(replicateM_(5000, step), Int(2)), Int(0));
  std::vector<Int> got(kThreads, 0);
  onThreads([&](int t) {
    for (int i = 0; i < 4; ++i) got[std::size_t(t)] += runIO(act);
  });
  EXPECT_EQ(got, std::vector<Int>(kThreads, 4 * 5000 * 2));
}

}  // namespace test_threads_shared
}  // namespace strata
