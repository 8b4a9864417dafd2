// Trees and containers: size first (trees: count last), ascending order.
#include <gtest/gtest.h>

#include "strata/Data/Hashable.hpp"

using namespace strata;
using namespace strata::hashable;

namespace test_hash_containers {

constexpr Word64 P = 0x100000001b3ull;
constexpr Word64 K = 0xaf63bd4c8601b7dfull;
Int mix(Int s, Int v) { return Int((Word64(s) * P) ^ Word64(v)); }

// Without elements only the size 0 is mixed, so each result is mix(defaultSalt, 0).
TEST(HashContainers, EmptyContainersHashToK) {
  EXPECT_EQ(Word64(hash(map::Map<Int, Int>())), K);
  EXPECT_EQ(Word64(hash(set::Set<Int>())), K);
  EXPECT_EQ(Word64(hash(intmap::IntMap<Int>())), K);
  EXPECT_EQ(Word64(hash(intset::IntSet())), K);
  EXPECT_EQ(Word64(hash(seq::Seq<Int>())), K);
}

// Equal constants mark types that must hash alike. The Set built from 2, 1 folds its size 2, then
// 1, then 2, just as the Seq 1, 2 does.
TEST(HashContainers, TheExamples) {
  struct Case {
    const char* what;
    Int got;
    Word64 want;
  };
  const Case cases[] = {
      {"Map {1: 2}", hash(map::Map<Int, Int>{{1, 2}}), 0xd949ad186c0c4e43ull},
      {"IntMap {1: 2}", hash(intmap::fromList(List<std::pair<Int, Int>>{{1, 2}})), 0xd949ad186c0c4e43ull},
      {"Set {1, 2}", hash(set::Set<Int>{2, 1}), 0xd94645186c0967b0ull},
      {"IntSet {1, 2}", hash(intset::fromList(List<Int>{2, 1})), 0xd94645186c0967b0ull},
      {"Seq 1, 2", hash(seq::Seq<Int>{1, 2}), 0xd94645186c0967b0ull},
      {"Set {-1, 1}", hash(set::Set<Int>{1, -1}), 0x26b9b8e793f694e9ull},
      {"IntSet {-1, 1}", hash(intset::fromList(List<Int>{1, -1})), 0x26b9b8e793f694e9ull},
      {"leaf 1", hash(tree::Node(Int(1))), 0x08328707b4eb6e3aull},
      {"1 with child 2", hash(tree::Node(Int(1), {tree::Node(Int(2))})), 0x44752f7f98e04ef9ull},
  };
  for (const Case& c : cases) EXPECT_EQ(Word64(c.got), c.want) << c.what;
  EXPECT_NE(hash(List<Int>{1, 2}), hash(seq::Seq<Int>{1, 2}));  // lists mix their count last
}

TEST(HashContainers, EntriesInAscendingSignedOrder) {
  const Int s = 41;
  map::Map<Int, Int> m{{3, 30}, {-7, 70}, {0, 5}};
  // The size 3 goes first, then key and value by ascending key: -7, 70, 0, 5, 3, 30. Keys compare
  // as signed; an unsigned order would put -7 last.
  Int want = mix(mix(mix(mix(mix(mix(mix(s, 3), -7), 70), 0), 5), 3), 30);
  EXPECT_EQ(hashWithSalt(s, m), want);
  auto im = intmap::fromList(List<std::pair<Int, Int>>{{3, 30}, {-7, 70}, {0, 5}});
  EXPECT_EQ(hashWithSalt(s, im), want);
  EXPECT_EQ(hashWithSalt(s, intset::fromList(List<Int>{5, std::numeric_limits<Int>::min(), -1})),
            mix(mix(mix(mix(s, 3), std::numeric_limits<Int>::min()), -1), 5));
  map::Map<String, Bool> named{{"b", true}, {"a", false}};
  // The key a goes in with its false before b, although b was listed first.
  EXPECT_EQ(hashWithSalt(s, named),
            hashWithSalt(hashWithSalt(hashWithSalt(hashWithSalt(mix(s, 2), String("a")), false), String("b")), true));
}

TEST(HashContainers, TreesNodeByNodeDepthFirst) {
  using tree::Node;
  // 1 [2 [4], 3]: label, children, count at every node.
  auto t = Node(Int(1), {Node(Int(2), {Node(Int(4))}), Node(Int(3))});
  const Int s = 9;
  // One running value r is threaded through the whole walk, so a node's count is mixed only after
  // the complete subtree below it: for node 2, after leaf 4.
  Int r = mix(s, 1);
  r = mix(r, 2);
  r = mix(mix(r, 4), 0);  // leaf 4
  r = mix(r, 1);          // node 2 has one child
  r = mix(mix(r, 3), 0);  // leaf 3
  r = mix(r, 2);          // the root has two
  EXPECT_EQ(hashWithSalt(s, t), r);
  // A path of a million nodes needs no deep recursion.
  tree::Tree<Int> deep = Node(Int(0));
  for (Int i = 1; i < 1000000; ++i) deep = Node(i, {deep});
  // Both sides walk the same tree, so this shows that the walk finishes and that hash starts from
  // defaultSalt; it does not pin the value.
  EXPECT_EQ(hash(deep), hashWithSalt(defaultSalt, deep));
}

TEST(HashContainers, LiftedFormsTakeTheElementHasher) {
  // Adding 1000 tells elements hashed by h from those hashed plainly: 2 goes in as 1002.
  auto h = [](Int s, const Int& x) { return mix(s, x + 1000); };
  map::Map<Int, Int> m{{1, 2}};
  // The one-argument lift gives h only the values, so the key 1 is mixed plainly after the size 1.
  // The two-argument lift sends keys through h as well, hence 1001 below.
  EXPECT_EQ(liftHashWithSalt(h, 5, m), mix(mix(mix(5, 1), 1), 1002));
  EXPECT_EQ(liftHashWithSalt2(h, h, 5, m), mix(mix(mix(5, 1), 1001), 1002));
  EXPECT_EQ(defaultLiftHashWithSalt(h, 5, m), liftHashWithSalt(h, 5, m));
  EXPECT_EQ(liftHashWithSalt(h, 5, set::Set<Int>{7}), mix(mix(5, 1), 1007));
  EXPECT_EQ(liftHashWithSalt(h, 5, seq::Seq<Int>{7}), mix(mix(5, 1), 1007));
  EXPECT_EQ(liftHashWithSalt(h, 5, intmap::fromList(List<std::pair<Int, Int>>{{1, 2}})), mix(mix(mix(5, 1), 1), 1002));
  // No size stands in front of a tree: the label 7 goes in as 1007, then the child count 0, which
  // bypasses h.
  EXPECT_EQ(liftHashWithSalt(h, 5, tree::Node(Int(7))), mix(mix(5, 1007), 0));
}

}  // namespace test_hash_containers
