// Cases run in a child process each: a map of a million keys built,
// searched, folded, updated and destroyed on a stack limited to a host
// thread's 8 MiB, and versions made while the process had one thread (whose
// path copies borrow children from the versions they were copied from)
// updated and dropped by several threads at once. Once a thread has started,
// a process's counts stay atomic and its path copies count every child; the
// other cases, and the million keys, are to see the single-threaded forms.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "hashmap_model.hpp"

namespace strata::hashmap_test {
namespace test_hashtrie_threads {

constexpr Int kMillion = 1000000;

// Distinct keys spread over all 64 bits (an odd multiplier is a bijection).
Int keyAt(Int i) { return static_cast<Int>(static_cast<Word>(i) * 0x9E3779B97F4A7C15ull); }

// fn in a child process, which fails the case if a check in it fails.
void inChildProcess(const std::function<void()>& fn) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    fn();
    std::fflush(nullptr);
    std::exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(status, 0) << "the child failed (a wait status)";
}

void aMillionKeys() {
  HashMap<Int, Int> m;
  for (Int i = 0; i < kMillion; ++i) m = hashmap::insert(keyAt(i), i, std::move(m));
  ASSERT_EQ(hashmap::size(m), kMillion);
  ASSERT_TRUE(hashmap::valid(m));
  for (Int i = 0; i < kMillion; ++i) ASSERT_EQ(hashmap::lookup(keyAt(i), m), Just(i)) << i;
  for (Int i = kMillion; i < kMillion + 1000; ++i) ASSERT_FALSE(hashmap::member(keyAt(i), m));

  // The folds see every entry once; a right fold walks the reverse order.
  Word keySum = 0;
  for (Int i = 0; i < kMillion; ++i) keySum += static_cast<Word>(keyAt(i));
  auto add = [](Word s, Int k, Int v) { return s + static_cast<Word>(k) * 3 + static_cast<Word>(v); };
  EXPECT_EQ(hashmap::foldlWithKey(add, Word{0}, m), keySum * 3 + Word(kMillion) * Word(kMillion - 1) / 2);
  std::vector<Int> forward, backward;
  hashmap::forEachWithKey([&](Int k, Int) { forward.push_back(k); }, m);
  backward = hashmap::foldrWithKey(
      [](Int k, Int, std::vector<Int> acc) {
        acc.push_back(k);
        return acc;
      },
      std::vector<Int>(), m);
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(forward, backward);
  const List<Int> ks = hashmap::keys(m);
  EXPECT_EQ(forward, std::vector<Int>(ks.begin(), ks.end()));

  // Persistent updates: each version is kept while the next is made.
  HashMap<Int, Int> bumped = m;
  for (Int i = 0; i < kMillion; i += 7)
    bumped = hashmap::alter([](Maybe<Int> v) -> Maybe<Int> { return *v + 1; }, keyAt(i), bumped);
  for (Int i = 0; i < kMillion; i += 1001)
    ASSERT_EQ(hashmap::lookup(keyAt(i), bumped), Just(i % 7 == 0 ? i + 1 : i)) << i;
  EXPECT_EQ(hashmap::lookup(keyAt(7), m), Just(Int(7)));

  // Every key deleted in a shuffled order, versions kept along the way.
  std::vector<Int> order(static_cast<std::size_t>(kMillion));
  for (Int i = 0; i < kMillion; ++i) order[static_cast<std::size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937_64(11));
  std::vector<std::pair<std::size_t, HashMap<Int, Int>>> kept;
  HashMap<Int, Int> d = m;
  for (std::size_t j = 0; j < order.size(); ++j) {
    if (j % 100000 == 0) kept.emplace_back(j, d);
    d = hashmap::delete_(keyAt(order[j]), d);
  }
  EXPECT_TRUE(hashmap::null(d));
  EXPECT_EQ(d.root().get(), nullptr);
  for (const auto& [gone, v] : kept) {
    ASSERT_EQ(hashmap::size(v), kMillion - static_cast<Int>(gone));
    for (std::size_t j = 0; j < order.size(); j += 997)
      ASSERT_EQ(hashmap::member(keyAt(order[j]), v), j >= gone) << gone << " " << j;
  }
  ASSERT_TRUE(hashmap::valid(kept.back().second));
  EXPECT_EQ(hashmap::size(m), kMillion);  // the versions left the original whole

  // Keys in threes of equal hash: collision nodes by the hundred thousand.
  HashSet<Group3> g;
  for (Int i = 0; i < 300000; ++i) g = hashset::insert(Group3{i}, std::move(g));
  ASSERT_EQ(hashset::size(g), 300000);
  ASSERT_TRUE(hashset::valid(g));
  for (Int i = 0; i < 300000; i += 2) g = hashset::delete_(Group3{i}, std::move(g));
  ASSERT_EQ(hashset::size(g), 150000);
  for (Int i = 0; i < 300000; i += 3) ASSERT_EQ(hashset::member(Group3{i}, g), i % 2 == 1);
  // The full map, its updated version and the kept ones are destroyed here.
}

TEST(HashMapDeep, AMillionKeysOnAHostStack) {
  inChildProcess([] {
    // The child's main thread, its stack held to 8 MiB: no thread starts.
    rlimit r{};
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &r), 0);
    const rlim_t host = rlim_t(8) << 20;
    if (r.rlim_cur == RLIM_INFINITY || r.rlim_cur > host) r.rlim_cur = host;
    ASSERT_EQ(setrlimit(RLIMIT_STACK, &r), 0);
    aMillionKeys();
  });
}

// Versions made one from another while the process has one thread, then
// checked, derived from (copied and given up) and dropped by four threads at
// once while the main thread drops its own holds.
void versionsAcrossThreads() {
  constexpr Int n = 20000, step = 500;
  HashMap<Int, Int> base;
  for (Int i = 0; i < n; ++i) base = hashmap::insert(keyAt(i), i, std::move(base));
  // versions[j] lacks the keys below j * step and has the rest doubled
  // below (j + 1) * step.
  std::vector<HashMap<Int, Int>> versions;
  HashMap<Int, Int> v = base;
  for (Int j = 0; j * step < n; ++j) {
    for (Int i = j * step; i < (j + 1) * step && i < n; ++i)
      v = hashmap::adjust([](Int x) { return x * 2; }, keyAt(i), v);
    versions.push_back(v);
    for (Int i = j * step; i < (j + 1) * step && i < n; ++i) v = hashmap::delete_(keyAt(i), v);
  }
  v = HashMap<Int, Int>();
  auto expected = [&](Int j, Int i) -> Maybe<Int> {
    if (i < j * step) return Nothing;
    return i < (j + 1) * step ? i * 2 : i;
  };
  auto checkAll = [&](std::vector<HashMap<Int, Int>> mine, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::shuffle(mine.begin(), mine.end(), rng);
    for (auto& w : mine) {
      const Int j = (n - hashmap::size(w)) / step;
      for (Int i = 0; i < n; i += 37)
        if (hashmap::lookup(keyAt(i), w) != expected(j, i)) ADD_FAILURE() << j << " " << i;
      HashMap<Int, Int> u = hashmap::insert(keyAt(n + Int(seed)), -1, w);
      u = hashmap::delete_(keyAt(j * step + 1), std::move(u));
      u = hashmap::alter([](Maybe<Int>) { return Just(Int(7)); }, keyAt(n - 1), std::move(u));
      if (hashmap::lookup(keyAt(j * step + 1), u) != Nothing || hashmap::lookup(keyAt(n - 1), u) != Just(Int(7)) ||
          hashmap::lookup(keyAt(n + Int(seed)), u) != Just(Int(-1)) || !hashmap::valid(u))
        ADD_FAILURE() << "derived from version " << j;
      w = HashMap<Int, Int>();
    }
  };
  std::vector<std::thread> ts;
  for (unsigned t = 0; t < 4; ++t) ts.emplace_back(checkAll, versions, t + 1);
  base = HashMap<Int, Int>();
  for (std::size_t j = 0; j < versions.size(); j += 2) versions[j] = HashMap<Int, Int>();
  for (auto& t : ts) t.join();
  for (std::size_t j = 1; j < versions.size(); j += 2) {
    ASSERT_TRUE(hashmap::valid(versions[j]));
    ASSERT_EQ(hashmap::size(versions[j]), n - static_cast<Int>(j) * step);
  }
}

TEST(HashMapThreads, VersionsMadeWithOneThreadSurviveMany) { inChildProcess(versionsAcrossThreads); }

}  // namespace test_hashtrie_threads
}  // namespace strata::hashmap_test
