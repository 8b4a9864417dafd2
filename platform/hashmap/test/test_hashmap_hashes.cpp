// What the stored hashes buy: combining functions get the first map's
// value first in every collision case, collision nodes keep the first
// map's keys first, and the bulk operations compute no hash at all while
// the key operations compute exactly one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "hashmap_keys.hpp"

namespace strata::hashmap_test {
namespace test_hashmap_hashes {

using CM = HashMap<Clash, Int>;

// The value records both key and map: key 3 becomes 31 with side 1 and 32 with side 2, so a result
// shows which map it was taken from. Entries go in by list order, which the order checks below
// depend on.
CM clashMap(const std::vector<Int>& ks, Int side) {
  std::vector<std::pair<Clash, Int>> es;
  for (Int k : ks) es.emplace_back(Clash{k}, k * 10 + side);
  return hashmap::fromList(es);
}
// Keys come out in iteration order and are deliberately left unsorted, since the tests compare
// that order and not just the contents.
std::vector<Int> keysOf(const CM& m) {
  std::vector<Int> v;
  for (const auto& p : m) v.push_back(p.first.v);
  return v;
}
bool has(const std::vector<Int>& ks, Int k) { return std::find(ks.begin(), ks.end(), k) != ks.end(); }

// Every key has the same hash, so each case meets one of the collision
// shapes: two single entries, an entry against a collision node (either
// side), two collision nodes.
struct ClashCase {
  // Both lists are in insertion order. For {4, 1} and {2, 4, 3} the union must list 4, 1, 2, 3 and
  // the intersection just 4.
  std::vector<Int> a, b;
};
// No list is empty or repeats a key. {1} with {2} makes a collision node out of two entries, and
// {5, 6} with {7, 8} joins two nodes that share no key, so the intersection of either pair must be
// empty.
const ClashCase clashCases[] = {
    {{1}, {1}}, {{1}, {2}}, {{1}, {1, 2}}, {{1, 2}, {1}}, {{2}, {1, 2, 3}},
    {{1, 2}, {2, 3}}, {{1, 2, 3}, {3, 2}}, {{4, 1}, {2, 4, 3}}, {{5, 6}, {7, 8}},
};

TEST(HashMapCollisions, UnionGivesTheFirstMapsValueFirst) {
  for (const auto& c : clashCases) {
    CM a = clashMap(c.a, 1), b = clashMap(c.b, 2);
    // Not symmetric, so swapped arguments show: key 1 in both maps gives 11 * 1000 + 12 = 11012,
    // while the wrong way round it would be 12011.
    auto f = [](Int x, Int y) { return x * 1000 + y; };
    CM u = hashmap::unionWith(f, a, b);
    ASSERT_TRUE(hashmap::valid(u));
    std::vector<Int> order = c.a;  // the first map's keys, then the second's new ones
    for (Int k : c.b)
      if (!has(c.a, k)) order.push_back(k);
    EXPECT_EQ(keysOf(u), order);
    for (Int k : order) {
      // A key in both maps gets the combined value, and a key in one map keeps its own. For {4, 1}
      // and {2, 4, 3} that is 41042 for 4, 11 for 1, 22 for 2 and 32 for 3.
      Int want = has(c.a, k) && has(c.b, k) ? f(k * 10 + 1, k * 10 + 2) : has(c.a, k) ? k * 10 + 1 : k * 10 + 2;
      EXPECT_EQ(hashmap::lookup(Clash{k}, u), Just(want)) << k;
    }
    // Adding the key shows that the function is handed the right one: key 1 gives 1 + 11000 + 12 =
    // 11013.
    auto g = [](const Clash& k, Int x, Int y) { return k.v + x * 1000 + y; };
    CM uk = hashmap::unionWithKey(g, a, b);
    // Just the shared keys matter here, as those are the ones whose value g decides.
    for (Int k : c.a) {
      if (has(c.b, k)) {
        EXPECT_EQ(hashmap::lookup(Clash{k}, uk), Just(g(Clash{k}, k * 10 + 1, k * 10 + 2)));
      }
    }
    // The plain union takes the first map's value for a shared key, so each key of a must still
    // end in 1, whether b has it or not.
    EXPECT_EQ(keysOf(hashmap::union_(a, b)), order);
    for (Int k : c.a) EXPECT_EQ(hashmap::lookup(Clash{k}, hashmap::union_(a, b)), Just(k * 10 + 1));
  }
}

TEST(HashMapCollisions, IntersectionKeepsTheFirstMapsOrderAndValueFirst) {
  for (const auto& c : clashCases) {
    CM a = clashMap(c.a, 1), b = clashMap(c.b, 2);
    // The first map's order filtered by the second: {1, 2, 3} with {3, 2} must give 2, 3 and not
    // 3, 2.
    std::vector<Int> order;
    for (Int k : c.a)
      if (has(c.b, k)) order.push_back(k);
    // Key, first value and second value land in separate digits: key 2 gives 200000 + 21000 + 22 =
    // 221022.
    auto f = [](const Clash& k, Int x, Int y) { return k.v * 100000 + x * 1000 + y; };
    CM i = hashmap::intersectionWithKey(f, a, b);
    ASSERT_TRUE(hashmap::valid(i));
    EXPECT_EQ(keysOf(i), order);
    for (Int k : order) EXPECT_EQ(hashmap::lookup(Clash{k}, i), Just(f(Clash{k}, k * 10 + 1, k * 10 + 2)));
    // Subtraction tells the arguments apart without the key: key 2 gives 21 - 44 = -23, and
    // swapped it would give 22 - 42 = -20.
    CM w = hashmap::intersectionWith([](Int x, Int y) { return x - 2 * y; }, a, b);
    for (Int k : order) EXPECT_EQ(hashmap::lookup(Clash{k}, w), Just(k * 10 + 1 - 2 * (k * 10 + 2)));
    EXPECT_EQ(keysOf(hashmap::intersection(a, b)), order);
  }
}

TEST(HashMapCollisions, DeletingFromACollisionNode) {
  // All three keys sit in one collision node, which the deletions below shrink to two keys, then
  // one, then none.
  CM m = clashMap({1, 2, 3}, 0);
  CM two = hashmap::delete_(Clash{2}, m);
  // Taking out the middle key must not reorder the ones around it.
  EXPECT_EQ(keysOf(two), (std::vector<Int>{1, 3}));
  CM one = hashmap::delete_(Clash{1}, two);
  EXPECT_EQ(keysOf(one), std::vector<Int>{3});
  EXPECT_TRUE(hashmap::valid(one));  // a lone key is an entry again, not a node of one
  EXPECT_TRUE(hashmap::null(hashmap::delete_(Clash{3}, one)));
  // Comparing root addresses is stricter than comparing contents: a rebuilt but equal map would
  // fail. The address cannot be a reused one, because m keeps its root alive throughout.
  EXPECT_EQ(hashmap::delete_(Clash{9}, m).root().get(), m.root().get());  // absent: the same map
  // m was passed as an lvalue each time, so the deletions must have left its three keys alone.
  EXPECT_EQ(hashmap::size(m), 3);
}

// Keys whose hashes are equal in fives, counting every hash they compute.
struct HashCount : ::testing::Test {
  using KM = HashMap<Counted, Int>;
  // a holds keys 0 to 59 and b keys 30 to 99, so 30 to 59 are in both and each map also has keys
  // of its own.
  KM a, b;
  // sa holds the 34 multiples of 3 from 0 to 99; sb leaves out the first ten and so starts at 30,
  // which makes it a subset of sa.
  HashSet<Counted> sa, sb;
  void SetUp() override {
    std::vector<std::pair<Counted, Int>> xs, ys;
    std::vector<Counted> zs;
    for (Int i = 0; i < 60; ++i) xs.emplace_back(Counted{i}, i);
    for (Int i = 30; i < 100; ++i) ys.emplace_back(Counted{i}, -i);
    for (Int i = 0; i < 100; i += 3) zs.push_back(Counted{i});
    a = hashmap::fromList(xs);
    b = hashmap::fromList(ys);
    sa = hashset::fromList(zs);
    sb = hashset::fromList(std::vector<Counted>(zs.begin() + 10, zs.end()));
    // Building the containers hashes their keys, so the counter is cleared once they are ready.
    Counted::hashes = 0;
  }
};

TEST_F(HashCount, BulkOperationsComputeNoHash) {
  auto plus = [](Int x, Int y) { return x + y; };
  auto even = [](Int x) { return x % 2 == 0; };
  // Each entry runs its operation to a finished result and returns a number taken from it. The
  // functions given to the traversals return Just for each value, so dereferencing their results
  // is valid.
  const std::pair<const char*, std::function<Int()>> ops[] = {
      {"union", [&] { return hashmap::size(hashmap::union_(a, b)); }},
      {"unionWith", [&] { return hashmap::size(hashmap::unionWith(plus, b, a)); }},
      {"unionWithKey", [&] { return hashmap::size(hashmap::unionWithKey([](const Counted&, Int x, Int) { return x; }, a, b)); }},
      {"intersection", [&] { return hashmap::size(hashmap::intersection(a, b)); }},
      {"intersectionWith", [&] { return hashmap::size(hashmap::intersectionWith(plus, b, a)); }},
      {"intersectionWithKey",
       [&] { return hashmap::size(hashmap::intersectionWithKey([](const Counted& k, Int x, Int) { return k.v + x; }, a, b)); }},
      {"map", [&] { return hashmap::size(hashmap::map(even, a)); }},
      {"mapWithKey", [&] { return hashmap::size(hashmap::mapWithKey([](const Counted& k, Int) { return k.v; }, a)); }},
      {"mapMaybe", [&] { return hashmap::size(hashmap::mapMaybe([](Int x) { return x % 3 ? Just(x) : Maybe<Int>(); }, a)); }},
      {"mapMaybeWithKey",
       [&] { return hashmap::size(hashmap::mapMaybeWithKey([](const Counted& k, Int) { return Just(k.v); }, b)); }},
      {"filter", [&] { return hashmap::size(hashmap::filter(even, a)); }},
      {"filterWithKey", [&] { return hashmap::size(hashmap::filterWithKey([](const Counted& k, Int) { return k.v > 40; }, b)); }},
      {"traverseWithKey",
       [&] { return hashmap::size(*hashmap::traverseWithKey([](const Counted&, Int x) { return Just(x); }, a)); }},
      {"traverse", [&] { return hashmap::size(*strata::traverse([](Int x) { return Just(x + 1); }, a)); }},
      {"fmap", [&] { return hashmap::size(strata::fmap(even, a)); }},
      {"folds", [&] {
         return hashmap::foldrWithKey([](const Counted& k, Int x, Int acc) { return acc + k.v + x; }, Int(0), a) +
                strata::sum(a) + strata::length(b);
       }},
      {"equality and text", [&] { return Int(a == b) + Int(show(a).size()) + strata::length(hashmap::toList(b)); }},
      {"set union", [&] { return hashset::size(hashset::union_(sa, sb)); }},
      {"set intersection", [&] { return hashset::size(hashset::intersection(sb, sa)); }},
      {"set filter", [&] { return hashset::size(hashset::filter([](const Counted& k) { return k.v % 2 == 0; }, sa)); }},
  };
  for (const auto& [name, op] : ops) {
    // The counter is shared by all Counted keys, so it is cleared before each entry to keep one
    // operation's hashes out of the next one's count.
    Counted::hashes = 0;
    op();
    EXPECT_EQ(Counted::hashes, 0) << name;
  }
}

TEST_F(HashCount, KeyOperationsHashTheirKeyOnce) {
  // Works in the pair functor: the first part reports whether the key was there, the second stores
  // 7 either way. It therefore replaces the value of key 3 and inserts key 301.
  auto keep = [](Maybe<Int> old) { return std::pair<Bool, Maybe<Int>>(old.has_value(), Just(Int(7))); };
  // Keys 3 and 300 or 301 are the present and absent cases for a; for sa they are 3 and 4. The
  // alter entry returns Nothing and so takes the deleting path. alterF both reads and writes, yet
  // may not hash again for the second part.
  const std::pair<const char*, std::function<void()>> ops[] = {
      {"lookup", [&] { (void)hashmap::lookup(Counted{3}, a); }},
      {"member", [&] { (void)hashmap::member(Counted{300}, a); }},
      {"insert", [&] { (void)hashmap::insert(Counted{300}, 1, a); }},
      {"insertWith", [&] { (void)hashmap::insertWith(std::plus<Int>(), Counted{3}, 1, a); }},
      {"delete", [&] { (void)hashmap::delete_(Counted{3}, a); }},
      {"adjust", [&] { (void)hashmap::adjust([](Int x) { return x + 1; }, Counted{3}, a); }},
      {"alter", [&] { (void)hashmap::alter([](Maybe<Int>) { return Maybe<Int>(); }, Counted{3}, a); }},
      {"alterF present", [&] { (void)hashmap::alterF(keep, Counted{3}, a); }},
      {"alterF absent", [&] { (void)hashmap::alterF(keep, Counted{301}, a); }},
      {"set member", [&] { (void)hashset::member(Counted{3}, sa); }},
      {"set insertMember", [&] { (void)hashset::insertMember(Counted{4}, sa); }},
      {"set alterF", [&] { (void)hashset::alterF([](Bool b) { return std::pair<Bool, Bool>(b, !b); }, Counted{3}, sa); }},
  };
  for (const auto& [name, op] : ops) {
    Counted::hashes = 0;
    // The containers are passed as lvalues and the results dropped, so each entry starts from the
    // same a and sa, whatever ran before it.
    op();
    EXPECT_EQ(Counted::hashes, 1) << name;
  }
}

}  // namespace test_hashmap_hashes
}  // namespace strata::hashmap_test
