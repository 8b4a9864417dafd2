// Integer maps: ascending signed key order (negatives first), agreement
// with Map<Int, V>, text form and interfaces.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "strata/Data/IntMap.hpp"

namespace strata {
namespace test_intmap {

using P = std::pair<Int, String>;

TEST(IntMap, KeysInSignedOrder) {
  // The keys are given out of order and include the lowest Int. A map that ordered keys by their
  // unsigned bits would put the negative ones last.
  IntMap<String> m = intmap::fromList(List<P>{{64, "d"}, {-1, "a"}, {0, "b"}, {63, "c"}, {Int(1) << 62, "e"},
                                              {std::numeric_limits<Int>::min(), "min"}});
  std::vector<Int> ks;
  for (const auto& [k, v] : m) ks.push_back(k);
  EXPECT_EQ(ks, (std::vector<Int>{std::numeric_limits<Int>::min(), -1, 0, 63, 64, Int(1) << 62}));
  EXPECT_EQ(intmap::keys(m), List<Int>(ks));
  // The two extreme keys are removed to keep the text short. The negative key that is left checks
  // that show writes it without parentheses inside a pair.
  EXPECT_EQ(show(intmap::delete_(std::numeric_limits<Int>::min(), intmap::delete_(Int(1) << 62, m))),
            "fromList [(-1,\"a\"),(0,\"b\"),(63,\"c\"),(64,\"d\")]");
}

TEST(IntMap, AgreesWithModel) {
  std::mt19937_64 rng(11);
  IntMap<Int> m;
  std::map<Int, Int> ref;
  for (int step = 0; step < 3000; ++step) {
    // Keys across the whole range, signs mixed.
    Int k = static_cast<Int>((rng() % 64) * 0x0400000000000000ULL + rng() % 3);
    switch (rng() % 4) {
      case 0:
      case 1:
        m = intmap::insert(k, Int(step), m);
        ref[k] = step;
        break;
      case 2:
        m = intmap::delete_(k, m);
        ref.erase(k);
        break;
      case 3:
        // The new value is the first argument and the old one the second, so an old 5 becomes 7 *
        // 1000 + 5 = 7005.
        m = intmap::insertWith([](Int n, Int o) { return n * 1000 + o; }, k, Int(7), m);
        // The right side is evaluated before the left ref[k] can create an entry, so count still
        // sees whether the key was there.
        ref[k] = ref.count(k) ? 7000 + ref[k] : 7;
        break;
    }
    ASSERT_TRUE(intmap::valid(m));
    // Each step compares just the key it touched; the full contents are compared once after the
    // loop.
    ASSERT_EQ(intmap::lookup(k, m), ref.count(k) ? Maybe<Int>(ref[k]) : Maybe<Int>());
  }
  EXPECT_EQ((std::vector<std::pair<Int, Int>>(m.begin(), m.end())),
            (std::vector<std::pair<Int, Int>>(ref.begin(), ref.end())));
  EXPECT_EQ(m.size(), static_cast<Int>(ref.size()));
}

TEST(IntMap, OperationsAndInterfaces) {
  IntMap<Int> a{{1, 1}, {-2, 2}, {3, 3}};
  IntMap<Int> b{{3, 30}, {4, 40}};
  // Both maps have the key 3, and the left map's value is the one kept.
  EXPECT_EQ(intmap::union_(a, b), (IntMap<Int>{{-2, 2}, {1, 1}, {3, 3}, {4, 40}}));
  EXPECT_EQ(intmap::unionWith([](Int x, Int y) { return x + y; }, a, b),
            (IntMap<Int>{{-2, 2}, {1, 1}, {3, 33}, {4, 40}}));
  EXPECT_EQ(intmap::intersection(a, b), (IntMap<Int>{{3, 3}}));
  EXPECT_EQ(intmap::difference(a, b), (IntMap<Int>{{-2, 2}, {1, 1}}));
  EXPECT_EQ(intmap::findMin(a), (std::pair<Int, Int>(-2, 2)));
  EXPECT_EQ(intmap::elems(a), (List<Int>{2, 1, 3}));
  // The right fold puts smaller keys in front: "-2", "1" and "3" join to "-213".
  EXPECT_EQ(intmap::foldrWithKey([](Int k, Int, String acc) { return std::to_string(k) + acc; }, String(), a),
            "-213");
  EXPECT_EQ(fmap([](Int v) { return v * 2; }, a), (IntMap<Int>{{1, 2}, {-2, 4}, {3, 6}}));
  EXPECT_EQ(strata::toList(a), (List<Int>{2, 1, 3}));
  EXPECT_EQ(strata::sum(a), 6);
  auto t = traverse([](Int v) { return Just(v + 1); }, a);
  EXPECT_EQ(t, Just(IntMap<Int>{{1, 2}, {-2, 3}, {3, 4}}));
  EXPECT_EQ(a.asMap(), (Map<Int, Int>{{1, 1}, {-2, 2}, {3, 3}}));
  // The first entries decide: key -2 is below key 3, although a has more entries.
  EXPECT_LT(a, b);
  EXPECT_EQ(show(IntMap<Int>()), "fromList []");
  EXPECT_THROW(intmap::findMin(IntMap<Int>()), ErrorCall);
}

}  // namespace test_intmap
}  // namespace strata
