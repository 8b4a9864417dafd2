// The node pool: distinct live blocks of every class, reuse after release,
// blocks released on another thread or left by a thread that ended, and
// trees whose shared nodes are released in any order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "strata/Data/Map.hpp"
#include "strata/NodePool.hpp"

namespace test_node_pool {

using strata::Int;
using strata::platform::detail::poolAllocate;
using strata::platform::detail::poolFree;

// Fills a block with a mark of its owner, and checks it is still there.
void stamp(void* p, std::size_t size, unsigned char mark) { std::memset(p, mark, size); }
bool stamped(const void* p, std::size_t size, unsigned char mark) {
  const auto* b = static_cast<const unsigned char*>(p);
  return std::all_of(b, b + size, [mark](unsigned char c) { return c == mark; });
}

TEST(NodePool, LiveBlocksAreDistinctAlignedAndKeepTheirBytes) {
  for (std::size_t size : {1u, 24u, 48u, 100u, 256u, 300u, 400u, 528u}) {
    std::vector<void*> blocks;
    for (int round = 0; round < 2; ++round) {  // the second round reuses the first's blocks
      for (int i = 0; i < 300; ++i) {
        void* p = poolAllocate(size);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << size;
        stamp(p, size, static_cast<unsigned char>(i));
        blocks.push_back(p);
      }
      std::set<void*> distinct(blocks.begin(), blocks.end());
      ASSERT_EQ(distinct.size(), blocks.size()) << size;
      for (int i = 0; i < 300; ++i) ASSERT_TRUE(stamped(blocks[i], size, static_cast<unsigned char>(i))) << size;
      for (void* p : blocks) poolFree(p, size);
      blocks.clear();
    }
  }
}

TEST(NodePool, BlocksCrossThreadsAndOutliveTheirThread) {
  constexpr std::size_t size = 48;
  constexpr int n = 1000;
  std::vector<void*> made(n);
  std::thread maker([&] {
    for (int i = 0; i < n; ++i) made[i] = poolAllocate(size);
  });
  maker.join();
  std::thread releaser([&] {  // releases what another thread made, then ends holding them
    for (void* p : made) poolFree(p, size);
  });
  releaser.join();
  // The ended thread's blocks are there to be handed out again, once each.
  std::vector<void*> again;
  for (int i = 0; i < 3 * n; ++i) {
    again.push_back(poolAllocate(size));
    stamp(again.back(), size, 0x5a);
  }
  std::set<void*> distinct(again.begin(), again.end());
  EXPECT_EQ(distinct.size(), again.size());
  for (void* p : again) poolFree(p, size);
}

TEST(NodePool, ThreadsSharingBlocksNeverGetOneTwice) {
  constexpr std::size_t size = 64;
  constexpr int threads = 4, rounds = 200, live = 150;
  std::vector<std::thread> ts;
  std::vector<int> faults(threads, 0);
  // Each thread releases half of its blocks to the next thread's hand-off
  // slot, so blocks move between threads' lists and the shared store.
  std::vector<std::vector<void*>> handoff(threads);
  std::vector<std::mutex> locks(threads);
  for (int t = 0; t < threads; ++t)
    ts.emplace_back([&, t] {
      auto mark = static_cast<unsigned char>(t + 1);
      for (int r = 0; r < rounds; ++r) {
        std::vector<void*> mine;
        for (int i = 0; i < live; ++i) {
          void* p = poolAllocate(size);
          stamp(p, size, mark);
          mine.push_back(p);
        }
        for (void* p : mine)
          if (!stamped(p, size, mark)) ++faults[t];
        std::vector<void*> theirs;
        {
          std::lock_guard<std::mutex> g(locks[t]);
          theirs.swap(handoff[t]);
        }
        for (void* p : theirs) poolFree(p, size);
        std::lock_guard<std::mutex> g(locks[(t + 1) % threads]);
        for (int i = 0; i < live; ++i) {
          if (i % 2) handoff[(t + 1) % threads].push_back(mine[i]);
          else poolFree(mine[i], size);
        }
      }
    });
  for (auto& th : ts) th.join();
  for (auto& h : handoff)
    for (void* p : h) poolFree(p, size);
  EXPECT_EQ(faults, std::vector<int>(threads, 0));
}

// Results share subtrees with their inputs; dropping the owners in either
// order leaves every survivor whole (the sanitizer build poisons released
// blocks, so a count gone wrong shows as a use after release).
TEST(NodePool, SharedSubtreesSurviveEitherReleaseOrder) {
  std::vector<std::pair<Int, Int>> kv;
  for (Int i = 0; i < 2000; ++i) kv.emplace_back(i, i * 3);
  for (bool sourceFirst : {true, false}) {
    auto* source = new strata::map::Map<Int, Int>(strata::map::fromDistinctAscList(kv));
    // Keeps all but a few keys, so most of the result is the source's nodes.
    auto kept = strata::map::filter([](Int v) { return v % 997 != 0; }, *source);
    auto other = strata::map::fromList(std::vector<std::pair<Int, Int>>{{5, 0}, {1500, 1}, {4000, 2}});
    auto both = strata::map::union_(kept, other);
    auto common = strata::map::intersection(*source, both);
    if (sourceFirst) delete source;
    EXPECT_TRUE(strata::map::valid(kept) && strata::map::valid(both) && strata::map::valid(common));
    EXPECT_EQ(strata::map::size(kept), 2000 - 3);  // 0, 997, 1994 go (values 0, 2991, 5982)
    EXPECT_EQ(strata::map::lookup(Int(1500), both), strata::Maybe<Int>(4500));
    EXPECT_EQ(strata::map::lookup(Int(4000), both), strata::Maybe<Int>(2));
    EXPECT_EQ(strata::map::size(both), 2000 - 3 + 1);
    EXPECT_EQ(strata::map::size(common), 2000 - 3);
    if (!sourceFirst) delete source;
  }
}

}  // namespace test_node_pool
