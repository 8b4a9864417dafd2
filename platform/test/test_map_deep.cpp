// Ordered maps a million keys deep: built, combined and updated one step at
// a time on a host thread's stack. These cases spend their time in the
// tree's own loops, so they are built at the build's optimisation level (the
// platform's OPTIMIZED_TESTS); the rest of the map's cases are test_map.cpp.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "strata_test/SmallStack.hpp"
#include "strata/Data/Map.hpp"
#include "strata/Data/Set.hpp"

namespace strata {
namespace test_map_deep {

using M = Map<Int, Int>;

// A million keys: built, walked, combined, filtered, updated along deep
// paths and released on a host thread's stack.
TEST(Map, MillionKeysOnAHostStack) {
  strata_test::onHostStack([] {
    constexpr Int n = 1000000;
    std::vector<std::pair<Int, Int>> kv;
    kv.reserve(n);
    for (Int i = 0; i < n; ++i) kv.emplace_back((i * 7919) % n, i);  // every key once, out of order
    M m = map::fromList(kv);
    ASSERT_TRUE(map::valid(m));
    EXPECT_EQ(map::foldlWithKey([](Int acc, Int k, Int) { return acc + k; }, Int(0), m), n * (n - 1) / 2);
    M evens = map::filterWithKey([](Int k, Int) { return k % 2 == 0; }, m);
    M odds = map::filterWithKey([](Int k, Int) { return k % 2 != 0; }, m);
    EXPECT_EQ(map::union_(odds, evens), m);
    EXPECT_EQ(map::difference(m, evens), odds);
    M up = m;
    for (Int i = 0; i < n; i += 97) up = map::adjust([](Int v) { return -v; }, i, map::delete_(i + 1, up));
    EXPECT_TRUE(map::valid(up));
    EXPECT_EQ(up.size(), n - (n + 96) / 97);
    M d = map::mapWithKey([](Int k, Int v) { return k - v; }, m);
    EXPECT_EQ(map::lookup(Int(7919), d), Just(Int(7919 - 1)));
    Set<Int> s = map::keysSet(m);
    EXPECT_EQ(set::size(set::filter([](Int k) { return k % 3 == 0; }, s)), (n + 2) / 3);
  });
}

// A million updates one at a time: ascending inserts (rotating along the
// right spine), inserts over present keys deep in the tree, then every key
// deleted out of order, with an older version kept and checked whole.
TEST(Map, MillionUpdatesOneAtATimeOnAHostStack) {
  strata_test::onHostStack([] {
    constexpr Int n = 1000000;
    M m;
    for (Int i = 0; i < n; ++i) m = map::insert(i, i, m);
    ASSERT_TRUE(map::valid(m));
    ASSERT_EQ(m.size(), n);
    M over = m;
    for (Int i = 0; i < n; i += 3) over = map::insertWith([](Int a, Int b) { return a + b; }, i, Int(1), over);
    ASSERT_TRUE(map::valid(over));
    EXPECT_EQ(over.size(), n);
    EXPECT_EQ(map::lookup(Int(999999), over), Just(Int(1000000)));
    EXPECT_EQ(map::lookup(Int(999998), over), Just(Int(999998)));
    M half;
    for (Int i = 0; i < n; ++i) {
      m = map::delete_((i * 7919) % n, m);
      if (i == n / 2) half = m;
    }
    EXPECT_EQ(m.size(), 0);
    ASSERT_TRUE(map::valid(half));
    EXPECT_EQ(half.size(), n / 2 - 1);
    EXPECT_EQ(map::foldlWithKey([](Int acc, Int k, Int v) { return acc + (k == v); }, Int(0), half), n / 2 - 1);

    // Set's insertMember searches first and copies from the bottom up.
    Set<Int> s;
    for (Int i = 0; i < n; ++i) {
      auto [had, t] = set::insertMember((i * 7919) % n, s);
      if (had) ADD_FAILURE() << i;
      s = std::move(t);
    }
    ASSERT_TRUE(set::valid(s));
    EXPECT_EQ(set::size(s), n);
    for (Int i = n; i-- > 0;) s = set::delete_(i, s);
    EXPECT_EQ(set::size(s), 0);
  });
}

}  // namespace test_map_deep
}  // namespace strata
