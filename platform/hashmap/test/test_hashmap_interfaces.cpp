// The map's order in its walks, folds and text forms; its interfaces; the
// building forms; persistence when updates change nodes in place;
// exceptions from callers' functions; large and non-trivial contents.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "hashmap_keys.hpp"
#include "strata/Data/Functor/Identity.hpp"

namespace strata::hashmap_test {
namespace test_hashmap_interfaces {

using IM = HashMap<Int, String>;

// Int hashes to itself, so the order reads the keys' low five bits first:
// 1 and 33 share them and part one level down.
const IM sample = IM{{2, "b"}, {-1, "d"}, {33, "c"}, {1, "a"}};
// In the next five bits 1 has 0 and 33 has 1, so 1 comes first. Key 2 follows in slot 2, and -1,
// with all its bits set, falls in slot 31 and comes last.
const char* const sampleText = "fromList [(1,\"a\"),(33,\"c\"),(2,\"b\"),(-1,\"d\")]";

TEST(HashMapOrder, TextAndListsFollowTheHashesNotTheHistory) {
  EXPECT_EQ(show(sample), sampleText);
  // The same four entries given in another order must print the same text.
  EXPECT_EQ(show(IM{{1, "a"}, {2, "b"}, {33, "c"}, {-1, "d"}}), sampleText);
  // Key 7 lands in a slot of its own between 2 and -1; adding and removing it must leave no trace
  // in the order.
  EXPECT_EQ(show(hashmap::delete_(7, hashmap::insert(7, "x", sample))), sampleText);
  // Inside another value the map's text is put in parentheses, as it is an application and not a
  // single token.
  EXPECT_EQ(show(Just(sample)), String("Just (") + sampleText + ")");
  EXPECT_EQ(show(IM()), "fromList []");
  EXPECT_EQ(hashmap::keys(sample), (List<Int>{1, 33, 2, -1}));
  EXPECT_EQ(hashmap::elems(sample), (List<String>{"a", "c", "b", "d"}));
  EXPECT_EQ(hashmap::toList(sample), (List<std::pair<Int, String>>{{1, "a"}, {33, "c"}, {2, "b"}, {-1, "d"}}));
  EXPECT_EQ(show(HashSet<Int>{33, -1, 2, 1}), "fromList [1,33,2,-1]");
  // Equal hashes keep their insertion order.
  EXPECT_EQ(show(HashSet<Clash>{Clash{3}, Clash{1}, Clash{2}, Clash{1}}), "fromList [3,1,2]");
  // A set of characters prints its elements as one quoted string and not as a bracketed list.
  EXPECT_EQ(show(HashSet<Char>{U'b', U'a'}), "fromList \"ab\"");
}

TEST(HashMapOrder, FoldsWalkInTheMapsOrder) {
  auto cat = [](Int k, const String& v) { return std::to_string(k) + v; };
  // The right fold puts each entry in front of the text of those after it, so the result reads in
  // the map's order.
  EXPECT_EQ(hashmap::foldrWithKey([&](Int k, const String& v, String acc) { return cat(k, v) + acc; }, String(), sample),
            "1a33c2b-1d");
  // The left fold meets the entries in the same order but puts each new one in front of what it
  // has, so the text comes out reversed.
  EXPECT_EQ(hashmap::foldlWithKey([&](String acc, Int k, const String& v) { return cat(k, v) + acc; }, String(), sample),
            "-1d2b33c1a");
  EXPECT_EQ(hashmap::foldr([](const String& v, String acc) { return v + acc; }, String(), sample), "acbd");
  EXPECT_EQ(hashmap::foldl([](String acc, const String& v) { return v + acc; }, String(), sample), "dbca");
  EXPECT_EQ(hashmap::foldMapWithKey(cat, sample), "1a33c2b-1d");
  String walked;
  hashmap::forEachWithKey([&](Int k, const String& v) { walked += cat(k, v); }, sample);
  EXPECT_EQ(walked, "1a33c2b-1d");
  // The walk order is 1, 33, 2 and the fold starts from the right: 0 becomes 2, then 2 * 100 + 33
  // = 233, then 233 * 100 + 1 = 23301.
  EXPECT_EQ(hashset::foldr([](Int x, Int acc) { return acc * 100 + x; }, Int(0), HashSet<Int>{1, 33, 2}), 23301);
  // The rest of the fold arrives as a Lazy value and is computed when the step dereferences it.
  // The step for "c" returns without doing so, which leaves "b" and "d" out of the result.
  EXPECT_EQ(strata::foldr([](const String& v, const Lazy<String>& rest) { return v == "c" ? v : v + *rest; }, String(),
                          sample),
            "ac");  // the lazy fold of Foldable stops where its step does
}

TEST(HashMapInterfaces, EqualityIgnoresTheOrderInsideCollisionNodes) {
  using CM = HashMap<Clash, Int>;
  // All keys collide, so a keeps the order 3, 1, 2 and b the order 2, 3, 1.
  CM a{{Clash{3}, 30}, {Clash{1}, 10}, {Clash{2}, 20}};
  CM b{{Clash{2}, 20}, {Clash{3}, 30}, {Clash{1}, 10}};
  // The texts must differ first; otherwise the equality below would say nothing about order.
  EXPECT_NE(show(a), show(b));
  EXPECT_TRUE(a == b);
  // Three ways to be unequal: a changed value here, then a missing key, then the same size with
  // key 4 in place of key 2, which a comparison of sizes alone would miss.
  EXPECT_FALSE(a == hashmap::insert(Clash{2}, 21, b));
  EXPECT_FALSE(a == hashmap::delete_(Clash{2}, b));
  EXPECT_FALSE(a == hashmap::insert(Clash{4}, 40, hashmap::delete_(Clash{2}, b)));
  // A map emptied by deletion must equal one that never held anything.
  EXPECT_TRUE(IM() == hashmap::delete_(5, IM{{5, "x"}}));
  EXPECT_TRUE(HashSet<Clash>({Clash{1}, Clash{2}}) == HashSet<Clash>({Clash{2}, Clash{1}}));
}

TEST(HashMapInterfaces, FunctorFoldableTraversable) {
  using VM = HashMap<Int, Int>;
  // The walk order is 1, 33, 2, -1, so the values come as 10, 330, 20, -10 in the list and text
  // checks below.
  VM m{{1, 10}, {33, 330}, {2, 20}, {-1, -10}};
  auto half = [](Int x) { return x / 2; };
  EXPECT_TRUE(strata::fmap(half, m) == (VM{{1, 5}, {33, 165}, {2, 10}, {-1, -5}}));
  EXPECT_TRUE(strata::fmap(half, m) == hashmap::map(half, m));
  EXPECT_EQ(strata::toList(m), (List<Int>{10, 330, 20, -10}));
  EXPECT_EQ(strata::sum(m), 350);
  EXPECT_EQ(strata::length(m), 4);
  EXPECT_TRUE(strata::null(VM()));
  EXPECT_EQ(strata::foldMap([](Int x) { return std::to_string(x); }, m), "1033020-10");

  // Refuses values that are not positive and adds one to the others, so the -10 under key -1 is
  // the one value that fails.
  auto positive = [](Int x) { return x > 0 ? Just(x + 1) : Maybe<Int>(); };
  // A single Nothing makes the whole traversal Nothing; no partial map is returned.
  EXPECT_EQ(strata::traverse(positive, m), Nothing);
  auto pm = strata::traverse(positive, hashmap::delete_(-1, m));
  ASSERT_TRUE(pm.has_value());
  EXPECT_TRUE(*pm == (VM{{1, 11}, {33, 331}, {2, 21}}));
  EXPECT_TRUE(hashmap::valid(*pm));
  // With no entries the function is never called, so the traversal succeeds with an empty map.
  EXPECT_TRUE(strata::traverse(positive, VM()) == Just(VM()));

  // Effects in the map's order, keys kept: a writer of the keys' texts.
  auto logged = hashmap::traverseWithKey(
      [](Int k, Int v) { return std::pair<String, Int>(std::to_string(k) + ";", k + v); }, m);
  // The pair's first parts are joined in the order the effects run. Ascending keys would have
  // given "-1;1;2;33;" instead.
  EXPECT_EQ(logged.first, "1;33;2;-1;");
  EXPECT_TRUE(logged.second == hashmap::mapWithKey([](Int k, Int v) { return k + v; }, m));
  // Each value is wrapped in Identity and the wrappers are then drawn out of the map, which must
  // give back m.
  auto seq = strata::sequenceA(hashmap::map([](Int x) { return Identity(x); }, m));
  EXPECT_TRUE(seq.runIdentity == m);

  // 36 is 32 + 4 and so shares its low five bits with 4; the two stay together ahead of 5.
  HashSet<Int> s{4, 36, 5};
  EXPECT_EQ(strata::toList(s), (List<Int>{4, 36, 5}));
  EXPECT_EQ(strata::sum(s), 45);
  EXPECT_TRUE(strata::elem(36, s));
}

TEST(HashMapBuilding, LaterKeysWinAndCombiningSeesTheLaterFirst) {
  // Key 1 appears twice: the later "c" replaces "a", and the size stays 2.
  IM m{{1, "a"}, {2, "b"}, {1, "c"}};
  EXPECT_EQ(hashmap::lookup(1, m), Just(String("c")));
  EXPECT_EQ(hashmap::size(m), 2);
  // The function gets the new value first and the accumulated one second, so key 1 grows from "a"
  // to "ca" to "dca".
  auto w = hashmap::fromListWith([](const String& later, const String& earlier) { return later + earlier; },
                                 List<std::pair<Int, String>>{{1, "a"}, {2, "b"}, {1, "c"}, {1, "d"}});
  EXPECT_EQ(hashmap::lookup(1, w), Just(String("dca")));
  // insertWith uses the same argument order, new before old: "z" + "c".
  EXPECT_EQ(hashmap::lookup(1, hashmap::insertWith([](const String& n, const String& o) { return n + o; }, 1, "z", m)),
            Just(String("zc")));
  EXPECT_EQ(hashmap::findWithDefault("none", 5, m), "none");
  EXPECT_EQ(hashmap::findWithDefault("none", 2, m), "b");
  EXPECT_TRUE(hashmap::singleton(Int(4), String("x")) == (IM{{4, "x"}}));
  EXPECT_EQ(hashset::size(hashset::fromList(List<Int>{1, 2, 1, 33})), 3);
  EXPECT_TRUE(hashset::singleton(Int(3)) == HashSet<Int>{3});
  EXPECT_TRUE(hashset::null(hashset::delete_(3, hashset::singleton(Int(3)))));
}

TEST(HashMapBuilding, AlterInOtherFunctors) {
  IM m{{1, "a"}, {2, "b"}};
  // Maybe: an update that may refuse.
  auto refuse = [](Maybe<String>) { return Maybe<Maybe<String>>(); };
  EXPECT_EQ(hashmap::alterF(refuse, 1, m), Nothing);
  // An absent key starts from the empty text, so key 3 is inserted as "!" while key 2 becomes
  // "b!".
  auto set = [](Maybe<String> old) { return Just(Just(old.value_or("") + "!")); };
  auto r = hashmap::alterF(set, 3, m);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(hashmap::lookup(3, *r), Just(String("!")));
  EXPECT_EQ(hashmap::lookup(2, *hashmap::alterF(set, 2, m)), Just(String("b!")));
  // Identity: alter itself.
  auto drop = [](Maybe<String>) { return Identity(Maybe<String>()); };
  EXPECT_TRUE(hashmap::alterF(drop, 1, m).runIdentity == (IM{{2, "b"}}));
  // Dropping a key that is not there must leave an equal map.
  EXPECT_TRUE(hashmap::alterF(drop, 9, m).runIdentity == m);
}

TEST(HashMapPersistence, InsertionInPlaceNeverReachesSharedNodes) {
  std::vector<std::pair<Int, Int>> es;
  // Distinct multiples of 7919 scatter over the slots, and leave i * 7919 + 1 free as a set of new
  // keys for the loop below.
  for (Int i = 0; i < 3000; ++i) es.emplace_back(i * 7919, i);
  const HashMap<Int, Int> base = hashmap::fromList(es);
  HashMap<Int, Int> copy = base;
  HashMap<Int, Int> merged = hashmap::union_(base, HashMap<Int, Int>{{-5, 5}});  // shares base's subtrees
  for (Int i = 0; i < 3000; ++i) {
    // copy is given up by the move, but base still holds the same root, so the move alone does not
    // permit a change in place.
    copy = hashmap::insert(i * 7919, -i, std::move(copy));
    // None of these keys is in the map yet, so this adds an entry and never calls the function;
    // the next line overwrites a value taken over from base.
    merged = hashmap::insertWith([](Int n, Int o) { return n + o; }, i * 7919 + 1, i, std::move(merged));
    merged = hashmap::insert(i * 7919, Int(0), std::move(merged));
  }
  // The expected map is built afresh from es and so shares no nodes with base that a stray write
  // could have changed in both.
  EXPECT_TRUE(base == hashmap::fromList(es));
  EXPECT_TRUE(hashmap::valid(base));
  EXPECT_EQ(hashmap::lookup(7919 * 5, copy), Just(Int(-5)));
  // 3000 keys from base, the key -5, and 3000 added ones; the overwrites with 0 add none.
  EXPECT_EQ(hashmap::size(merged), 6001);
  EXPECT_TRUE(hashmap::valid(merged));
  EXPECT_TRUE(hashmap::valid(copy));
}

// adjust and alter of a map given up replace values where they are; a map
// whose root or subtrees another map shares must not see the change.
TEST(HashMapPersistence, ValuesReplacedInPlaceNeverReachSharedNodes) {
  std::vector<std::pair<Int, Int>> es;
  for (Int i = 0; i < 3000; ++i) es.emplace_back(i * 7919, i);
  const HashMap<Int, Int> base = hashmap::fromList(es);
  HashMap<Int, Int> copy = base;                                              // the root shared
  HashMap<Int, Int> merged = hashmap::union_(base, HashMap<Int, Int>{{-5, 5}});  // subtrees shared
  HashMap<Int, Int> own = hashmap::fromList(es);                              // nothing shared
  // An absent key stays absent, so alter with this function never inserts.
  auto twice = [](Maybe<Int> v) -> Maybe<Int> { return v ? Maybe<Int>(*v * 2) : Maybe<Int>(); };
  for (Int i = 0; i < 3000; ++i) {
    copy = hashmap::alter(twice, i * 7919, std::move(copy));
    merged = hashmap::adjust([](Int v) { return v + 1; }, i * 7919, std::move(merged));
    own = hashmap::alter(twice, i * 7919, std::move(own));
    // Runs after the doubling, so value i ends as i * 2 + 1; the other order would give i * 2 + 2.
    own = hashmap::adjust([](Int v) { return v + 1; }, i * 7919, std::move(own));
    own = hashmap::alter(twice, i * 7919 + 1, std::move(own));  // absent: nothing changes
  }
  EXPECT_TRUE(base == hashmap::fromList(es));
  // For i = 7 the three maps must hold 14, 8 and 15. Each got a different update, so a write
  // leaking between them through a shared node would show.
  for (Int i = 0; i < 3000; i += 7) {
    ASSERT_EQ(hashmap::lookup(i * 7919, copy), Just(i * 2));
    ASSERT_EQ(hashmap::lookup(i * 7919, merged), Just(i + 1));
    ASSERT_EQ(hashmap::lookup(i * 7919, own), Just(i * 2 + 1));
  }
  // The alter calls on i * 7919 + 1 must not have added entries.
  EXPECT_EQ(hashmap::size(own), 3000);
  for (const auto& m : {base, copy, merged, own}) EXPECT_TRUE(hashmap::valid(m));
}

TEST(HashMapExceptions, AFailingFunctionLeavesTheInputsWhole) {
  using VM = HashMap<Group3, Int>;
  // Each value equals its key. The maps share keys 100 to 199, and combining functions run for
  // those alone.
  std::vector<std::pair<Group3, Int>> xs, ys;
  for (Int i = 0; i < 200; ++i) xs.emplace_back(Group3{i}, i);
  for (Int i = 100; i < 300; ++i) ys.emplace_back(Group3{i}, i);
  const VM a = hashmap::fromList(xs), b = hashmap::fromList(ys);
  // Builds a combining function that throws as soon as either argument is the chosen value. That
  // value must belong to a key both sides have, such as 150 or 199, or the function would never
  // see it.
  auto failAt = [](Int bad) {
    return [bad](Int x, Int y) -> Int {
      if (x == bad || y == bad) throw std::runtime_error("combining failed");
      return x;
    };
  };
  EXPECT_THROW(hashmap::unionWith(failAt(150), a, b), std::runtime_error);
  EXPECT_THROW(hashmap::intersectionWith(failAt(199), a, b), std::runtime_error);
  EXPECT_THROW(hashmap::mapWithKey([](const Group3& k, Int v) { return k.v == 120 ? throw std::runtime_error("map") : v; }, a),
               std::runtime_error);
  EXPECT_THROW(hashmap::mapMaybe([](Int v) { return v == 7 ? throw std::runtime_error("mapMaybe") : Just(v); }, a),
               std::runtime_error);
  EXPECT_THROW(hashmap::filter([](Int v) { return v == 99 ? throw std::runtime_error("filter") : true; }, a),
               std::runtime_error);
  VM c = a;
  // Key 3 already holds 3, so the function is called with 0 and 3 and throws. c shares its root
  // with a, so a would show damage from an update in place cut short. The assignment does not
  // happen, and c is not read again.
  EXPECT_THROW(c = hashmap::insertWith(failAt(3), Group3{3}, 0, std::move(c)), std::runtime_error);
  EXPECT_THROW(hashmap::insertWith(failAt(4), Group3{4}, 0, a), std::runtime_error);
  // Checked after all the failures, against maps built afresh from the same lists.
  EXPECT_TRUE(a == hashmap::fromList(xs));
  EXPECT_TRUE(b == hashmap::fromList(ys));
  EXPECT_TRUE(hashmap::valid(a));
}

TEST(HashMapContents, TextKeysAndValuesAgreeWithMap) {
  // The fixed seed repeats the same sequence of random numbers on each run.
  std::mt19937_64 rng(5);
  HashMap<String, String> h;
  Map<String, String> ref;
  for (int i = 0; i < 4000; ++i) {
    // With 1500 possible keys over 4000 steps, keys come up repeatedly, so insertions also replace
    // and deletions often hit.
    String k = "key-" + std::to_string(rng() % 1500);
    String v(rng() % 40, char('a' + rng() % 26));
    // One step in four deletes, one inserts into a map still held by the caller, and the remaining
    // two insert into a map given up, so both ways of updating are mixed in one history.
    switch (rng() % 4) {
      case 0:
        h = hashmap::delete_(k, h);
        ref = map::delete_(k, ref);
        break;
      case 1:
        h = hashmap::insert(k, v, h);
        ref = map::insert(k, v, ref);
        break;
      default:
        h = hashmap::insert(k, v, std::move(h));
        ref = map::insert(k, v, ref);
        break;
    }
  }
  ASSERT_TRUE(hashmap::valid(h));
  EXPECT_EQ(hashmap::size(h), map::size(ref));
  // The sizes already agree, so finding each of ref's entries in h proves the contents equal.
  for (const auto& [k, v] : ref) ASSERT_EQ(hashmap::lookup(k, h), Just(v));
  // Both sides have the same keys, and the second side's values all carry an added mark. The union
  // equals h just when the first map's value wins everywhere.
  auto u = hashmap::union_(h, hashmap::map([](const String& v) { return v + "'"; }, h));
  EXPECT_TRUE(u == h);
}

TEST(HashMapContents, LargeMapsShrinkToNothing) {
  std::mt19937_64 rng(9);
  std::vector<Int> ks(100000);
  // The size check below needs these keys to be distinct.
  for (auto& k : ks) k = static_cast<Int>(rng());
  HashMap<Int, Int> m;
  for (Int k : ks) m = hashmap::insert(k, k / 3, std::move(m));
  EXPECT_EQ(hashmap::size(m), 100000);
  EXPECT_TRUE(hashmap::valid(m));
  // Deletion then follows an order unrelated to insertion, so nodes empty and collapse in a
  // different pattern from the one they grew in.
  std::shuffle(ks.begin(), ks.end(), rng);
  for (std::size_t i = 0; i < ks.size(); ++i) {
    // Each key is looked up just before its own deletion, so an entry lost by an earlier deletion
    // is noticed when its turn comes.
    ASSERT_EQ(hashmap::lookup(ks[i], m), Just(ks[i] / 3));
    m = hashmap::delete_(ks[i], m);
  }
  EXPECT_TRUE(hashmap::null(m));
  // An empty map has a null root, not a node without entries.
  EXPECT_EQ(m.root().get(), nullptr);
  // The deepest chains: keys differing in the top bits, and colliding below them.
  HashSet<Deep> d;
  for (Int i = 0; i < 128; ++i) d = hashset::insert(Deep{i}, d);
  EXPECT_TRUE(hashset::valid(d));
  // Removes in the reverse order of insertion, and reaches -1 to stop, which needs the signed Int.
  for (Int i = 127; i >= 0; --i) d = hashset::delete_(Deep{i}, d);
  EXPECT_TRUE(hashset::null(d));
}

}  // namespace test_hashmap_interfaces
}  // namespace strata::hashmap_test
