// Alignment of ordered, integer and hash maps and of vectors: the laws,
// key order, colliding hashes, failures that wait for their value.
#include <stdexcept>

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
namespace {

using MI = map::Map<Int, Int>;
using HI = hashmap::HashMap<Int, Int>;
using HC = hashmap::HashMap<Clash, Int>;
using VI = vector::Vector<Int>;

TEST(OverlayMaps, Laws) {
  MI a{{1, 10}, {2, 20}, {4, 40}}, b{{2, 5}, {3, 6}};
  checkLaws<TyCon<map::Map, Int>>(a, b, Same{});
  checkLaws<TyCon<intmap::IntMap>>(intmap::IntMap<Int>(a), intmap::IntMap<Int>(b), Same{});
  checkLaws<TyCon<hashmap::HashMap, Int>>(HI{{1, 10}, {2, 20}, {4, 40}}, HI{{2, 5}, {3, 6}}, Same{});
  checkLaws<TyCon<vector::Vector>>(VI{1, 2, 3}, VI{10}, Same{});
  checkLaws<TyCon<vector::Vector>>(VI{}, VI{10, 20}, Same{});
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
  for (Int k = 0; k < 40; ++k) {
    big = map::insert(k, k, big);
    bigThis = map::insert(k, k == 7 ? TI(k, 70) : TI(This(k)), bigThis);
    bigThat = map::insert(k, k == 7 ? TI(70, k) : TI(That(k)), bigThat);
  }
  EXPECT_EQ(overlay::align(big, MI{{7, 70}}), bigThis);
  EXPECT_EQ(overlay::align(MI{{7, 70}}, big), bigThat);
  EXPECT_TRUE(map::valid(overlay::align(MI{{7, 70}, {100, 1}}, big)));
  EXPECT_EQ(overlay::zip(a, b), (map::Map<Int, PI>{{2, {20, 5}}}));
  EXPECT_TRUE(overlay::zip(a, MI{{7, 1}}).null());
  auto [l, r] = overlay::unalign(MT{{1, This(Int(1))}, {2, This(Int(2))}});
  EXPECT_EQ(l, (MI{{1, 1}, {2, 2}}));
  EXPECT_TRUE(r.null());
  auto keyed = [](Int k, const TI& t) { return k * 1000 + Weigh{}(t); };
  EXPECT_EQ(overlay::ialignWith(keyed, a, b), (MI{{1, 1010}, {2, 4005}, {3, 2994}}));
  EXPECT_EQ(overlay::izipWith([](Int k, Int x, Int y) { return k + x + y; }, a, b), (MI{{2, 27}}));
}

TEST(OverlayMaps, ADeferredFailureWaitsForItsKey) {
  using LI = Lazy<Int>;
  MI a{{1, 1}, {2, 0}, {3, 3}};
  auto m = overlay::alignWith(
      [](const TI& t) {
        return LI::delay([t] {
          if (t.here() == 0) throw std::runtime_error("zero");
          return t.here();
        });
      },
      a, MI{});
  EXPECT_EQ(map::size(m), 3);
  EXPECT_EQ(*map::lookup(Int(3), m).value(), 3);
  EXPECT_THROW(*map::lookup(Int(2), m).value(), std::runtime_error);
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

TEST(OverlayVectors, LengthsAndIndices) {
  using VT = vector::Vector<TI>;
  EXPECT_EQ(overlay::align(VI{1, 2, 3}, VI{10}), (VT{TI(1, 10), This(Int(2)), This(Int(3))}));
  EXPECT_EQ(overlay::align(VI{1}, VI{10, 20}), (VT{TI(1, 10), That(Int(20))}));
  EXPECT_EQ(overlay::align(VI{}, VI{}), VT{});
  EXPECT_EQ(overlay::zip(VI{1, 2, 3}, VI{4}).size(), 1);
  EXPECT_TRUE(overlay::zipWith(std::plus<>{}, VI{}, VI{1}).null());
  using R = std::pair<Int, TI>;
  auto tag = [](Int i, const TI& t) { return R(i, t); };
  EXPECT_EQ(overlay::ialignWith(tag, VI{1}, VI{4, 5, 6}),
            (vector::Vector<R>{{0, TI(1, 4)}, {1, That(Int(5))}, {2, That(Int(6))}}));
  EXPECT_EQ(overlay::izipWith([](Int i, Int x, Int y) { return i * 100 + x + y; }, VI{1, 2, 3}, VI{1, 1}), (VI{2, 103}));
  Int calls = 0;
  auto [l, r] = overlay::unzipWith([&calls](Int x) { return ++calls, PI(x, -x); }, VI{1, 2, 3});
  EXPECT_EQ(l, (VI{1, 2, 3}));
  EXPECT_EQ(r, (VI{-1, -2, -3}));
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace strata::overlay::test
