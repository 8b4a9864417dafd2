// Alignment of hash maps: the laws, keys whose hashes collide in every
// arrangement, and the merge's internal error.
#include "laws.hpp"

namespace strata::overlay::test {

// Keys whose hash is v / 10: keys of one ten share a collision node.
struct Clash {
  Int v;
  friend bool operator==(const Clash&, const Clash&) = default;
};

}  // namespace strata::overlay::test

template <>
struct strata::hashable::Hashable<strata::overlay::test::Clash>
    : HashableDefaults<Hashable<strata::overlay::test::Clash>, strata::overlay::test::Clash> {
  static Int hashWithSalt(Int s, const strata::overlay::test::Clash& k) { return hashInt(s, k.v / 10); }
  static Int hash(const strata::overlay::test::Clash& k) { return k.v / 10; }
};

namespace strata::overlay::test {
namespace test_hashmaps {

using HC = hashmap::HashMap<Clash, Int>;
using HI = hashmap::HashMap<Int, Int>;

TEST(OverlayHashMaps, Laws) {
  checkLaws<TyCon<hashmap::HashMap, Int>>(HI{{1, 10}, {2, 20}, {4, 40}}, HI{{2, 5}, {3, 6}}, Same{});
}

TEST(OverlayHashMaps, CollidingKeysMeetInEveryArrangement) {
  using TC = hashmap::HashMap<Clash, TI>;
  auto c = [](Int v) { return Clash{v}; };
  struct Case {
    HC a, b;
    TC want;
  };
  const Case cases[] = {
      // different keys, equal hashes: one collision node
      {{{c(1), 1}}, {{c(2), 2}}, {{c(1), This(Int(1))}, {c(2), That(Int(2))}}},
      // a single entry against a collision node, both ways round
      {{{c(1), 1}}, {{c(1), 5}, {c(2), 6}}, {{c(1), TI(1, 5)}, {c(2), That(Int(6))}}},
      {{{c(1), 5}, {c(2), 6}}, {{c(1), 1}}, {{c(1), TI(5, 1)}, {c(2), This(Int(6))}}},
      // two collision nodes sharing one key
      {{{c(1), 1}, {c(3), 3}}, {{c(2), 2}, {c(1), 9}}, {{c(1), TI(1, 9)}, {c(2), That(Int(2))}, {c(3), This(Int(3))}}},
      {{}, {}, {}},
      {{{c(11), 1}}, {}, {{c(11), This(Int(1))}}},
  };
  for (const Case& k : cases) {
    TC got = overlay::align(k.a, k.b);
    EXPECT_EQ(got, k.want);
    auto [l, r] = overlay::unalign(got);
    EXPECT_EQ(l, k.a);
    EXPECT_EQ(r, k.b);
  }
  EXPECT_EQ(overlay::zip(HC{{c(1), 1}, {c(2), 2}}, HC{{c(2), 7}}), (hashmap::HashMap<Clash, PI>{{c(2), {2, 7}}}));
}

TEST(OverlayHashMaps, TheMergeRejectsWhatTheUnionNeverHands) {
  try {
    detail::MergeThese{}(TI(That(Int(1))), TI(This(Int(2))));
    FAIL();
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "Data.Overlay: internal error: Overlay HashMap: merge");
    ASSERT_TRUE(e.callStack());
    EXPECT_EQ(e.callStack()->front().second.srcLocStartLine, 85);
  }
}

}  // namespace test_hashmaps
}  // namespace strata::overlay::test
