// Alignment of ordered and integer maps: the laws, key order, both merge
// paths, failures that wait for their value.
#include <stdexcept>

#include "laws.hpp"

namespace strata::overlay::test {
namespace test_maps {

using MI = map::Map<Int, Int>;

TEST(OverlayMaps, Laws) {
  // Keys 1 and 4 are only in a, 3 only in b and 2 in both, so the laws meet all three kinds of
  // entry.
  MI a{{1, 10}, {2, 20}, {4, 40}}, b{{2, 5}, {3, 6}};
  checkLaws<TyCon<map::Map, Int>>(a, b, Same{});
  checkLaws<TyCon<intmap::IntMap>>(intmap::IntMap<Int>(a), intmap::IntMap<Int>(b), Same{});
}

TEST(OverlayMaps, AlignIsTheUnionByKey) {
  using MT = map::Map<Int, TI>;
  MI a{{1, 10}, {2, 20}}, b{{2, 5}, {3, 6}};
  MT want{{1, This(Int(10))}, {2, TI(20, 5)}, {3, That(Int(6))}};
  EXPECT_EQ(overlay::align(a, b), want);
  EXPECT_TRUE(map::valid(overlay::align(a, b)));
  EXPECT_EQ(overlay::align(intmap::IntMap<Int>(a), intmap::IntMap<Int>(b)).asMap(), want);
  // A far smaller side goes through the tree merge; both orders.
  MI big;
  MT bigThis, bigThat;
  // The expected maps are built key by key beside big. Only key 7 holds both sides, as TI(7, 70)
  // with big first and TI(70, 7) with big second.
  for (Int k = 0; k < 40; ++k) {
    big = map::insert(k, k, big);
    bigThis = map::insert(k, k == 7 ? TI(k, 70) : TI(This(k)), bigThis);
    bigThat = map::insert(k, k == 7 ? TI(70, k) : TI(That(k)), bigThat);
  }
  EXPECT_EQ(overlay::align(big, MI{{7, 70}}), bigThis);
  EXPECT_EQ(overlay::align(MI{{7, 70}}, big), bigThat);
  // Key 7 is already in big while 100 lies past its last key, so the merge must both combine and
  // add an entry and still give a valid tree.
  EXPECT_TRUE(map::valid(overlay::align(MI{{7, 70}, {100, 1}}, big)));
  EXPECT_EQ(overlay::zip(a, b), (map::Map<Int, PI>{{2, {20, 5}}}));
  EXPECT_TRUE(overlay::zip(a, MI{{7, 1}}).null());
  // With This alone in the values, the right map comes back empty rather than holding keys without
  // a value.
  auto [l, r] = overlay::unalign(MT{{1, This(Int(1))}, {2, This(Int(2))}});
  EXPECT_EQ(l, (MI{{1, 1}, {2, 2}}));
  EXPECT_TRUE(r.null());
  auto keyed = [](Int k, const TI& t) { return k * 1000 + Weigh{}(t); };
  // Key 1 gives 1000 + 10, key 2 gives 2000 + 20 * 100 + 5, and key 3, present only on the right,
  // gives 3000 - 6.
  EXPECT_EQ(overlay::ialignWith(keyed, a, b), (MI{{1, 1010}, {2, 4005}, {3, 2994}}));
  EXPECT_EQ(overlay::izipWith([](Int k, Int x, Int y) { return k + x + y; }, a, b), (MI{{2, 27}}));
}

TEST(OverlayMaps, ADeferredFailureWaitsForItsKey) {
  using LI = Lazy<Int>;
  MI a{{1, 1}, {2, 0}, {3, 3}};
  auto m = overlay::alignWith(
      [](const TI& t) {
        // The delayed body runs after this call has returned, so it captures t by value. The other
        // map is empty, so t is This for each key and here() is present.
        return LI::delay([t] {
          if (t.here() == 0) throw std::runtime_error("zero");
          return t.here();
        });
      },
      a, MI{});
  // Counting and looking up keys forces no value: key 3 can be read although key 2 would throw.
  EXPECT_EQ(map::size(m), 3);
  EXPECT_EQ(*map::lookup(Int(3), m).value(), 3);
  EXPECT_THROW(*map::lookup(Int(2), m).value(), std::runtime_error);
}

}  // namespace test_maps
}  // namespace strata::overlay::test
