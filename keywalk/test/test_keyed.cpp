// Indexed walks of maps, pairs, rose trees, vectors, hash maps, tagged
// values and arrays.
#include <gtest/gtest.h>

#include "strata/WithIndex.hpp"

namespace strata::keywalk {
namespace test_keyed {

// Gathers the indices in the order a left fold meets them, by appending each to the accumulator.
// The index type comes from the container's own instance, and the element is taken generically, so
// one helper serves keys and positions alike.
template <class FA>
auto indicesByIfoldl(const FA& xs) {
  using I = typename FoldableWithIndex<TagOf<FA>>::Index;
  return keywalk::ifoldl([](const I& i, List<I> acc, const auto&) { return append(acc, List<I>{i}); }, List<I>(), xs).toVector();
}

// The map is written with key 2 first, so results in the order 1, 2, 3 can't come from the order
// of insertion.
TEST(MapIndexed, FoldsFollowAscendingKeys) {
  map::Map<Int, String> m{{2, "b"}, {1, "a"}, {3, "c"}};
  EXPECT_EQ(indicesByIfoldl(m), (std::vector<Int>{1, 2, 3}));
  // The smallest key ends up outermost because its step receives the rest of the fold as a
  // deferred string.
  auto r = keywalk::ifoldr([](Int k, const String& v, const Lazy<String>& rest) { return "(" + std::to_string(k) + v + *rest + ")"; },
                  String(), m);
  EXPECT_EQ(r, "(1a(2b(3c)))");
  // Joining strings depends on order, so this also checks that the pieces are combined from the
  // smallest key up. The strict form must agree.
  EXPECT_EQ(keywalk::ifoldMap([](Int k, const String& v) { return std::to_string(k) + v; }, m), "1a2b3c");
  EXPECT_EQ(keywalk::ifoldMapStrict([](Int k, const String& v) { return std::to_string(k) + v; }, m), "1a2b3c");
  std::vector<Int> order;
  // The accumulator is passed through unchanged, as only the order of calls matters: a strict
  // right fold begins at the largest key.
  keywalk::ifoldrStrict([&order](Int k, const String&, Int acc) { order.push_back(k); return acc; }, Int(0), m);
  EXPECT_EQ(order, (std::vector<Int>{3, 2, 1}));
  auto t = keywalk::itraverse([](Int k, const String& v) { return Just(v + std::to_string(k)); }, m);
  // Later lines look inside the traversed map, so the test has to stop here if it is absent.
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(map::lookup(Int(2), *t), Just(String("b2")));
  // Only the values change, so the result can still be looked up under the old key 3.
  auto im = keywalk::imap([](Int k, const String& v) { return std::to_string(k) + v; }, m);
  EXPECT_EQ(map::lookup(Int(3), im), Just(String("3c")));
}

// With no entries the fold gives back its starting 7, the monoid gives its neutral value, and the
// traversal succeeds with an empty map.
TEST(MapIndexed, EmptyMapGivesTheInitialValues) {
  map::Map<Int, Int> m;
  EXPECT_EQ(keywalk::ifoldl([](Int, Int acc, Int) { return acc + 1; }, Int(7), m), 7);
  EXPECT_EQ(keywalk::ifoldMap([](Int, Int x) { return Sum<Int>(x); }, m).getSum, 0);
  EXPECT_EQ(keywalk::itraverse([](Int, Int x) { return Just(x); }, m), Just(map::Map<Int, Int>()));
}

TEST(MapIndexed, StrictLeftFoldOfAMillionKeysRunsInConstantStack) {
  std::vector<std::pair<Int, Int>> es;
  // Each key is stored as its own value, so the fold can verify that both belong together. The
  // loop also yields the ascending, distinct keys that the builder below relies on.
  for (Int i = 0; i < 1000000; ++i) es.emplace_back(i, i);
  // The vector is moved from and must not be used after this line.
  auto m = map::fromDistinctAscList(List<std::pair<Int, Int>>(std::move(es)));
  // Adds one for each key that matches its value, so the total reaches a million only if no entry
  // is skipped or mispaired.
  EXPECT_EQ(keywalk::ifoldlStrict([](Int k, Int acc, Int v) { return acc + (k == v ? 1 : 0); }, Int(0), m), 1000000);
}

// Compared as raw bits a negative number sorts after the positive ones, so -5 and -1 come first
// only if the sign is taken into account.
TEST(IntMapIndexed, NegativeKeysComeFirst) {
  intmap::IntMap<Int> m{{-5, 1}, {3, 2}, {-1, 3}};
  EXPECT_EQ(indicesByIfoldl(m), (std::vector<Int>{-5, -1, 3}));
  std::vector<Int> seen;
  auto t = keywalk::itraverse([&seen](Int k, Int v) { seen.push_back(k); return Just(v); }, m);
  EXPECT_TRUE(t.has_value());
  EXPECT_EQ(seen, (std::vector<Int>{-5, -1, 3}));
}

// The first component acts as the index of the single element, the second. It is handed to the
// function and kept in the result, not mapped.
TEST(PairIndexed, TheFirstComponentIsTheIndex) {
  std::pair<String, Int> p("k", 4);
  EXPECT_EQ(keywalk::imap([](const String& k, Int x) { return k + std::to_string(x); }, p), std::make_pair(String("k"), String("k4")));
  // The right fold puts the element before the rest and gives k4z, while the left fold below puts
  // it after the accumulator and gives zk4.
  EXPECT_EQ(keywalk::ifoldr([](const String& k, Int x, const Lazy<String>& r) { return k + std::to_string(x) + *r; }, String("z"), p), "k4z");
  EXPECT_EQ(keywalk::ifoldl([](const String& k, String acc, Int x) { return acc + k + std::to_string(x); }, String("z"), p), "zk4");
  EXPECT_EQ(keywalk::itraverse([](const String&, Int x) { return Just(x + 1); }, p), Just(std::make_pair(String("k"), Int(5))));
  // Whatever the pair holds, the result is just unit.
  EXPECT_EQ(skip(p), unit);
}

// A node's index is the list of child positions leading to it from the root, so the root has the
// empty path.
TEST(TreeIndexed, PathsInPreOrder) {
  using tree::Node;
  // The node d is child 0 of c1, which is child 1 of the root, so its path is {1, 0}.
  tree::Tree<String> t = Node(String("r"), {Node(String("c0")), Node(String("c1"), {Node(String("d"))})});
  auto paths = keywalk::ifoldr([](const List<Int>& p, const String& x, const Lazy<std::vector<std::pair<std::vector<Int>, String>>>& r) {
    auto v = *r;
    // The forced rest already holds the nodes that come later, so this node goes in front to give
    // pre-order.
    v.insert(v.begin(), {p.toVector(), x});
    return v;
  }, std::vector<std::pair<std::vector<Int>, String>>(), t);
  std::vector<std::pair<std::vector<Int>, String>> want{{{}, "r"}, {{0}, "c0"}, {{1}, "c1"}, {{1, 0}, "d"}};
  EXPECT_EQ(paths, want);
  std::vector<String> effects;
  // Records the visits and replaces each label with its depth, giving 0, 1, 1, 2.
  auto tr = keywalk::itraverse([&effects](const List<Int>& p, const String& x) { effects.push_back(x); return Just(Int(length(p))); }, t);
  ASSERT_TRUE(tr.has_value());
  EXPECT_EQ(effects, (std::vector<String>{"r", "c0", "c1", "d"}));
  EXPECT_EQ(tree::flatten(*tr).toVector(), (std::vector<Int>{0, 1, 1, 2}));
  // The digit appended is the length of the path, so c0 becomes c01 and d becomes d2.
  auto m = keywalk::imap([](const List<Int>& p, const String& x) { return x + std::to_string(length(p)); }, t);
  EXPECT_EQ(tree::flatten(m).toVector(), (std::vector<String>{"r0", "c01", "c11", "d2"}));
}

TEST(VectorHashMapTagged, IndicesOfTheAddedContainers) {
  vector::Vector<Int> v{10, 20, 30};
  EXPECT_EQ(indicesByIfoldl(v), (std::vector<Int>{0, 1, 2}));
  EXPECT_EQ(vector::toList(keywalk::imap([](Int i, Int x) { return i + x; }, v)).toVector(), (std::vector<Int>{10, 21, 32}));
  // Works out as 0 * 10 + 1 * 20 + 2 * 30 = 80.
  EXPECT_EQ(keywalk::ifoldr([](Int i, Int x, const Lazy<Int>& r) { return i * x + *r; }, Int(0), v), 80);
  auto vt = keywalk::itraverse([](Int i, Int x) { return Just(i * x); }, v);
  ASSERT_TRUE(vt.has_value());
  EXPECT_EQ(vector::toList(*vt).toVector(), (std::vector<Int>{0, 20, 60}));

  hashmap::HashMap<String, Int> h{{"a", 1}, {"b", 2}};
  // The result is read back by key, since the order in which a hash map yields its entries should
  // not matter to a test.
  auto hm = keywalk::imap([](const String& k, Int x) { return k + std::to_string(x); }, h);
  EXPECT_EQ(hashmap::lookup(String("b"), hm), Just(String("b2")));
  // A sum is the same in whatever order the entries are visited.
  EXPECT_EQ(keywalk::ifoldMap([](const String&, Int x) { return Sum<Int>(x); }, h).getSum, 3);

  // There is one element and the index is Unit. The Bool is a type-level tag with no value behind
  // it.
  tagged::Tagged<Bool, Int> t(4);
  EXPECT_EQ(keywalk::imap([](Unit, Int x) { return x + 1; }, t).unTagged, 5);
  EXPECT_EQ(keywalk::ifoldr([](Unit, Int x, const Lazy<Int>& r) { return x + *r; }, Int(1), t), 5);
  EXPECT_EQ(keywalk::itraverse([](Unit, Int x) { return Just(x); }, t).value().unTagged, 4);
}

// The index is the array's own, running from the lower bound, and not the offset into its storage.
TEST(ArrayIndexed, RangeOrderAndEmptyBounds) {
  auto a = array::listArray<array::Array<Int, Int>>({1, 3}, List<Lazy<Int>>{Lazy<Int>::ready(10), Lazy<Int>::ready(20), Lazy<Int>::ready(30)});
  EXPECT_EQ(indicesByIfoldl(a), (std::vector<Int>{1, 2, 3}));
  // With indices from 1 this is 10 + 40 + 90 = 140. Offsets from 0 would give 80.
  EXPECT_EQ(keywalk::ifoldr([](Int i, Int x, const Lazy<Int>& r) { return i * x + *r; }, Int(0), a), 140);
  auto t = keywalk::itraverse([](Int i, Int x) { return Just(i + x); }, a);
  ASSERT_TRUE(t.has_value());
  // The bounds have to survive the traversal, or the new array would be indexed differently from
  // the old.
  EXPECT_EQ(t->lower, 1);
  EXPECT_EQ(t->upper, 3);
  EXPECT_EQ(keywalk::ifoldMap([](Int, Int x) { return List<Int>{x}; }, *t).toVector(), (std::vector<Int>{11, 22, 33}));
  // An upper bound below the lower one means an empty range. Mapping keeps the bounds as given,
  // with a count of zero.
  auto e = array::listArray<array::Array<Int, Int>>({5, 4}, List<Lazy<Int>>{});
  auto em = keywalk::imap([](Int, Int x) { return x; }, e);
  EXPECT_EQ(em.count, 0);
  EXPECT_EQ(em.lower, 5);
  EXPECT_EQ(keywalk::ifoldMap([](Int, Int x) { return Sum<Int>(x); }, e).getSum, 0);
  // Mapped elements wait until forced.
  auto lazyMap = keywalk::imap([](Int i, Int x) -> Int { if (i == 2) throw ErrorCall("never forced"); return x; }, a);
  // Slot 0 belongs to index 1. The throwing step sits at index 2, so forcing this slot alone
  // succeeds.
  EXPECT_EQ((*lazyMap.slots)[0].force(), 10);
}

}  // namespace test_keyed
}  // namespace strata::keywalk
