// The keyed operations of Map and IntMap: the keyed combinations and the
// general merge against std::map over a table of map shapes, the merge's
// deferred values, and the keyed and indexed monoidal folds.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>

#include "strata/Data/IntMap.hpp"
#include "strata/Data/Sequence.hpp"

namespace strata {
namespace test_map_keyed {

using M = Map<Int, Int>;
using Model = std::map<Int, Int>;

std::pair<M, Model> randomMap(std::mt19937_64& rng, int n, Int lo, Int hi) {
  M m;
  Model ref;
  for (int i = 0; i < n; ++i) {
    Int k = lo + static_cast<Int>(rng() % static_cast<std::uint64_t>(hi - lo));
    Int v = static_cast<Int>(rng() % 1000);
    m = map::insert(k, v, m);
    ref[k] = v;
  }
  return {m, ref};
}

template <class V>
std::vector<std::pair<Int, V>> pairsOf(const Map<Int, V>& m) {
  return {m.begin(), m.end()};
}

// Pairs of maps: sizes and key ranges chosen to reach every path of the
// merge (one side empty, disjoint, interleaved, nested, equal key sets).
struct Shape {
  const char* name;
  int na;
  Int alo, ahi;
  int nb;
  Int blo, bhi;
};
const Shape kShapes[] = {
    {"both empty", 0, 0, 1, 0, 0, 1},
    {"right empty", 40, 0, 100, 0, 0, 1},
    {"left empty", 0, 0, 1, 40, 0, 100},
    {"disjoint, left below", 60, 0, 100, 60, 200, 300},
    {"disjoint, left above", 60, 200, 300, 60, 0, 100},
    {"interleaved", 80, 0, 100, 80, 0, 100},
    {"small left in large right", 3, 40, 60, 300, 0, 1000},
    {"large left, small right", 300, 0, 1000, 3, 40, 60},
    {"dense overlap", 200, 0, 120, 200, 60, 180},
};

TEST(MapKeyed, CombinationsAgreeWithModelOverShapes) {
  std::mt19937_64 rng(20261215);
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    for (int round = 0; round < 8; ++round) {
      auto [a, ra] = randomMap(rng, s.na, s.alo, s.ahi);
      auto [b, rb] = randomMap(rng, s.nb, s.blo, s.bhi);

      // intersectionWithKey with a result type of its own.
      auto iw = map::intersectionWithKey([](Int k, Int x, Int y) { return std::pair<Int, Int>(k + x, y); }, a, b);
      std::vector<std::pair<Int, std::pair<Int, Int>>> want;
      for (auto [k, x] : ra)
        if (auto j = rb.find(k); j != rb.end()) want.push_back({k, {k + x, j->second}});
      ASSERT_TRUE(map::valid(iw));
      ASSERT_EQ(pairsOf(iw), want);
      ASSERT_EQ(map::intersectionWith([](Int x, Int y) { return x - y; }, a, b),
                map::intersectionWithKey([](Int, Int x, Int y) { return x - y; }, a, b));

      // The general merge, each value tagged with the tactic that made it.
      auto mg = map::mergeDeferred([](Int, Int x) { return x; }, [](Int, Int y) { return 10000 + y; },
                                   [](Int k, Int x, Int y) { return 20000 + k + x + y; }, a, b);
      ASSERT_TRUE(map::valid(mg));
      Model rm;
      for (auto [k, x] : ra) rm[k] = x;
      for (auto [k, y] : rb) rm[k] = ra.count(k) ? 20000 + k + ra[k] + y : 10000 + y;
      std::vector<std::pair<Int, Int>> got;
      for (const auto& [k, v] : mg) got.push_back({k, v.force()});
      ASSERT_EQ(got, (std::vector<std::pair<Int, Int>>(rm.begin(), rm.end())));

      // mapMaybeWithKey keeps the entries given Just, in one valid tree.
      auto mm = map::mapMaybeWithKey([](Int k, Int v) { return (k + v) % 3 == 0 ? Just(k * v) : Maybe<Int>(); }, a);
      ASSERT_TRUE(map::valid(mm));
      std::vector<std::pair<Int, Int>> wantMm;
      for (auto [k, v] : ra)
        if ((k + v) % 3 == 0) wantMm.push_back({k, k * v});
      ASSERT_EQ(pairsOf(mm), wantMm);

      // link joins the parts of a split around the key.
      if (!ra.empty()) {
        auto [k, v] = *std::next(ra.begin(), static_cast<long>(ra.size() / 2));
        auto [lo, hi] = map::split(k, a);
        auto joined = map::link(k, v, lo, hi);
        ASSERT_TRUE(map::valid(joined));
        ASSERT_EQ(joined, a);
      }
    }
  }
}

TEST(MapKeyed, FoldMapWithKeyRunsInAscendingKeyOrder) {
  Map<Int, String> m{{3, "c"}, {-1, "a"}, {2, "b"}};
  EXPECT_EQ(map::foldMapWithKey([](Int k, const String& v) { return show(k) + v; }, m), "-1a2b3c");
  EXPECT_EQ(map::foldMapWithKey([](Int, const String& v) { return v; }, Map<Int, String>()), "");
  IntMap<String> im{{5, "y"}, {-7, "x"}};
  EXPECT_EQ(intmap::foldMapWithKey([](Int k, const String& v) { return v + show(k); }, im), "x-7y5");
  Seq<String> s{"p", "q", "r"};
  EXPECT_EQ(seq::foldMapWithIndex([](Int i, const String& x) { return x + show(i); }, s), "p0q1r2");
}

// A key whose comparisons are counted and which carries a tag that the
// order ignores, so the kept key of a shared entry can be told apart.
struct Tagged {
  Int k;
  char tag;
  static inline int comparisons = 0;
  friend bool operator<(const Tagged& a, const Tagged& b) {
    ++comparisons;
    return a.k < b.k;
  }
};

TEST(MapKeyed, MergeDefersEveryValueAndForcesNoInput) {
  using L = Lazy<Int>;
  auto boom = [] { return L::delay([]() -> Int { throw std::runtime_error("input forced"); }); };
  Map<Int, L> a{{1, boom()}, {2, boom()}, {4, boom()}};
  Map<Int, L> b{{2, boom()}, {3, boom()}, {5, boom()}};
  int calls = 0;
  auto onlyA = [&calls](Int k, const L&) { return ++calls, k; };
  auto onlyB = [&calls](Int k, const L&) { return ++calls, 100 + k; };
  auto both = [&calls](Int k, const L&, const L&) -> Int {
    ++calls;
    if (k == 2) throw std::runtime_error("key 2");
    return 0;
  };
  auto m = map::mergeDeferred(onlyA, onlyB, both, a, b);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(map::keys(m), (List<Int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(calls, 0);
  // Forcing one value runs its tactic once, whatever the number of forces.
  EXPECT_EQ(map::lookup(Int(3), m)->force(), 103);
  EXPECT_EQ(map::lookup(Int(3), m)->force(), 103);
  EXPECT_EQ(calls, 1);
  // An error stays with its value; the others are still usable.
  EXPECT_THROW(map::lookup(Int(2), m)->force(), std::runtime_error);
  EXPECT_EQ(map::lookup(Int(4), m)->force(), 4);
  EXPECT_EQ(map::lookup(Int(5), m)->force(), 105);
  // The values outlive the functions' owner: a merge returned from a scope.
  auto make = [] {
    String tag = "kept";
    return intmap::mergeDeferred([tag](Int, Int) { return tag; }, [](Int, Int) { return String("b"); },
                                 [](Int, Int, Int) { return String("ab"); }, IntMap<Int>{{-3, 0}, {1, 0}},
                                 IntMap<Int>{{1, 0}, {9, 0}});
  };
  auto im = make();
  ASSERT_TRUE(intmap::valid(im));
  std::vector<String> vs;
  for (const auto& [k, v] : im) vs.push_back(v.force());
  EXPECT_EQ(vs, (std::vector<String>{"kept", "ab", "b"}));
}

TEST(MapKeyed, MergeKeepsFirstKeyAndMapsLoneSubtreesWithoutComparing) {
  std::vector<std::pair<Tagged, Int>> xs, ys;
  for (Int i = 0; i < 200; ++i) xs.push_back({Tagged{i, 'a'}, i});
  for (Int i = 150; i < 400; ++i) ys.push_back({Tagged{i, 'b'}, i});
  auto a = map::fromDistinctAscList(xs);
  auto b = map::fromDistinctAscList(ys);
  auto f = [](const Tagged&, Int x) { return x; };
  auto g = [](const Tagged&, Int x, Int) { return x; };
  Tagged::comparisons = 0;
  auto lone = map::mergeDeferred(f, f, g, a, Map<Tagged, Int>());
  EXPECT_EQ(Tagged::comparisons, 0);
  EXPECT_EQ(lone.size(), 200);
  auto m = map::mergeDeferred(f, f, g, a, b);
  for (const auto& [k, v] : m) EXPECT_EQ(k.tag, k.k < 200 ? 'a' : 'b') << k.k;
  EXPECT_EQ(m.size(), 400);
  // A disjoint pair needs a few comparisons per level, not one per key.
  std::vector<std::pair<Tagged, Int>> zs;
  for (Int i = 1000; i < 1400; ++i) zs.push_back({Tagged{i, 'b'}, i});
  auto c = map::fromDistinctAscList(zs);
  Tagged::comparisons = 0;
  auto d = map::mergeDeferred(f, f, g, a, c);
  EXPECT_EQ(d.size(), 600);
  EXPECT_LT(Tagged::comparisons, 200);
}

}  // namespace test_map_keyed
}  // namespace strata
