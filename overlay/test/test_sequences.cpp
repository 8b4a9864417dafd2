// Alignment of lists, zip lists, non-empty lists and sequences: the laws,
// laziness over endless lists, the order inputs are examined in, the
// indexed forms and the padded zips.
#include <stdexcept>

#include "laws.hpp"

namespace strata::overlay::test {
namespace test_sequences {

using L = List<Int>;
using TL = List<TI>;

TEST(OverlayLists, Laws) {
  L a{1, 2, 3}, b{10};
  checkLaws<TyCon<List>>(a, b, Same{});
  // The same lists swapped, so the surplus falls on the That side too.
  checkLaws<TyCon<List>>(b, a, Same{});
  checkLaws<TyZipList>(ZipList<Int>(a), ZipList<Int>(b), Same{});
  checkLaws<TyCon<NonEmpty>>(NonEmpty<Int>(1, {2, 3}), NonEmpty<Int>(10, {}), Same{});
  checkLaws<TyCon<seq::Seq>>(seq::Seq<Int>{1, 2}, seq::Seq<Int>{10, 20, 30, 40, 50}, Same{});
}

TEST(OverlayLists, AlignKeepsTheLongerSurplus) {
  struct Case {
    L a, b;
    TL want;
  };
  // The surplus falls on the left, on the right, on neither side, and on the right against an
  // empty list.
  const Case cases[] = {
      {{1, 2, 3}, {10}, {TI(1, 10), This(Int(2)), This(Int(3))}},
      {{1}, {10, 20, 30}, {TI(1, 10), That(Int(20)), That(Int(30))}},
      {{}, {}, {}},
      {{}, {5}, {That(Int(5))}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(overlay::align(c.a, c.b), c.want);
    // The sequence alignment must agree with the list one on the same inputs.
    EXPECT_EQ(seq::toList(overlay::align(seq::fromList(c.a), seq::fromList(c.b))), c.want);
  }
  EXPECT_EQ(overlay::zip(L{1, 2, 3}, L{10}), (List<PI>{{1, 10}}));
}

TEST(OverlayLists, EndlessInputsAreAlignedCellByCell) {
  // The result has no end while one input has none, so it is cut with take before comparing. A
  // full comparison would not finish.
  auto endless = rangeFrom(Int(1));
  auto t = take(5, overlay::align(endless, L{10}));
  EXPECT_EQ(t, (TL{TI(1, 10), This(Int(2)), This(Int(3)), This(Int(4)), This(Int(5))}));
  EXPECT_EQ(take(3, overlay::align(endless, endless)), (TL{TI(1, 1), TI(2, 2), TI(3, 3)}));
  // irepeat computes g only for the places taken; place 3 holds g 3.
  Int calls = 0;
  // The count is raised before the square is returned. It is captured by reference, which holds
  // because the list is read within this test.
  auto squares = overlay::irepeat<TyCon<List>>([&calls](Int i) { return ++calls, i * i; });
  EXPECT_EQ(take(4, squares), (L{0, 1, 4, 9}));
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(take(3, overlay::zip(overlay::repeat<TyCon<List>>(Int(0)), endless)), (List<PI>{{0, 1}, {0, 2}, {0, 3}}));
}

TEST(OverlayLists, TheSecondListIsExaminedFirst) {
  // The first list records that it was examined and the second throws when it is. Building the
  // alignment runs neither, so the first read shows which one is asked first.
  L boom = L::lazy([]() -> L { throw std::runtime_error("second"); });
  bool firstTouched = false;
  L watched = L::lazy([&firstTouched] { return firstTouched = true, L{1}; });
  auto t = overlay::align(watched, boom);
  // The second list fails before the first is touched. Examining them in the other order would set
  // the flag.
  EXPECT_THROW(t.null(), std::runtime_error);
  EXPECT_FALSE(firstTouched);
  // A combining function that ignores its argument still gives every place.
  EXPECT_EQ(overlay::zipWith([](Int, Int) { return Int(0); }, L{1, 2}, L{3, 4, 5}), (L{0, 0}));
}

// The index is the place in the result, so leftovers go on counting where the pairs ended.
TEST(OverlayLists, IndexedFormsCountPlacesFromTheirStart) {
  using R = std::pair<Int, TI>;
  auto tag = [](Int i, const TI& t) { return R(i, t); };
  EXPECT_EQ(overlay::ialignWith(tag, L{1, 2}, L{4}), (List<R>{{0, TI(1, 4)}, {1, This(Int(2))}}));
  auto ne = overlay::ialignWith(tag, NonEmpty<Int>(1, {2}), NonEmpty<Int>(4, {}));
  EXPECT_EQ(ne.head(), R(0, TI(1, 4)));
  // The tail continues from the head's place: its first element has index 1, not 0.
  EXPECT_EQ(ne.tail(), (List<R>{{1, This(Int(2))}}));
  auto sq = overlay::ialignWith(tag, seq::Seq<Int>{1}, seq::Seq<Int>{4, 5});
  EXPECT_EQ(seq::toList(sq), (List<R>{{0, TI(1, 4)}, {1, That(Int(5))}}));
  auto iz = [](Int i, Int x, Int y) { return i * 100 + x + y; };
  // Place 0 gives 0 + 1 + 10 and place 1 gives 100 + 2 + 20. The third element has no partner.
  EXPECT_EQ(overlay::izipWith(iz, L{1, 2, 3}, L{10, 20}), (L{11, 122}));
  auto nr = overlay::irepeat<TyCon<NonEmpty>>([](Int i) { return i + 1; });
  EXPECT_EQ(nr.head(), 1);
  EXPECT_EQ(take(2, nr.tail()), (L{2, 3}));
}

TEST(OverlayLists, UnzipAppliesTheFunctionOncePerElement) {
  Int calls = 0;
  // Both result lists draw on the same pairs, so reading the two of them in full makes three calls
  // and not six.
  auto [as, bs] = overlay::unzipWith([&calls](Int x) { return ++calls, PI(x, -x); }, L{1, 2, 3});
  EXPECT_EQ(as, (L{1, 2, 3}));
  EXPECT_EQ(bs, (L{-1, -2, -3}));
  EXPECT_EQ(calls, 3);
  auto [zs, ws] = overlay::unzip(ZipList<PI>(List<PI>{{1, 2}}));
  EXPECT_EQ(zs.getZipList, L{1});
  EXPECT_EQ(ws.getZipList, L{2});
}

TEST(OverlayPadded, PadsTheMissingSide) {
  using MP = std::pair<Maybe<Int>, Maybe<Int>>;
  EXPECT_EQ(overlay::padZip(L{1, 2}, L{10}), (List<MP>{{Just(Int(1)), Just(Int(10))}, {Just(Int(2)), Nothing}}));
  using LP = std::pair<Maybe<Int>, Int>;
  using RP = std::pair<Int, Maybe<Int>>;
  // The second list sets the length of the result: the 3 is dropped here, a short first list is
  // padded below, and an empty second list gives nothing.
  EXPECT_EQ(overlay::lpadZip(L{1, 2, 3}, L{10, 20}), (List<LP>{{Just(Int(1)), 10}, {Just(Int(2)), 20}}));
  EXPECT_EQ(overlay::lpadZip(L{1}, L{10, 20}), (List<LP>{{Just(Int(1)), 10}, {Nothing, 20}}));
  EXPECT_TRUE(overlay::lpadZip(L{1, 2}, L{}).null());
  // The first list sets the length, so only the right half can be missing.
  EXPECT_EQ(overlay::rpadZip(L{1, 2}, L{10}), (List<RP>{{1, Just(Int(10))}, {2, Nothing}}));
  EXPECT_EQ(overlay::rpadZip(L{1}, L{10, 20, 30}), (List<RP>{{1, Just(Int(10))}}));
  // An endless list on the long side: the result ends with the short one.
  EXPECT_EQ(overlay::rpadZip(L{1}, rangeFrom(Int(5))), (List<RP>{{1, Just(Int(5))}}));
  EXPECT_EQ(take(2, overlay::lpadZip(L{}, rangeFrom(Int(5)))), (List<LP>{{Nothing, 5}, {Nothing, 6}}));
  // A missing side counts 0, so the places give 1 + 10 and 2 + 0.
  auto sum = [](const Maybe<Int>& x, const Maybe<Int>& y) { return x.value_or(0) + y.value_or(0); };
  EXPECT_EQ(overlay::padZipWith(sum, L{1, 2}, L{10}), (L{11, 2}));
}

TEST(OverlayPadded, SalignCombinesWhereBothHold) {
  using LL = List<L>;
  // The lists at the first place are appended as {1, 3}. A list that stands alone passes through
  // unchanged.
  EXPECT_EQ(overlay::salign(LL{{1}, {2}}, LL{{3}}), (LL{{1, 3}, {2}}));
  EXPECT_EQ(overlay::salign(LL{}, LL{{3}}), (LL{{3}}));
  EXPECT_EQ(overlay::salign(Maybe<L>(L{1}), Maybe<L>(L{2})), Maybe<L>(L{1, 2}));
  // An empty side is neutral and the value of the other side is kept.
  EXPECT_EQ(overlay::salign(Maybe<L>(), Maybe<L>(L{2})), Maybe<L>(L{2}));
  auto [l, r] = overlay::unzipDefault(List<PI>{{1, 2}, {3, 4}});
  EXPECT_EQ(l, (L{1, 3}));
  EXPECT_EQ(r, (L{2, 4}));
}

}  // namespace test_sequences
}  // namespace strata::overlay::test
