// The zipping wrapper, the functor combinators and crosswalks.
#include "laws.hpp"

#include "Data/Crosswalk.hpp"
#include "Data/Zip.hpp"

namespace strata::overlay::test {
namespace {

using L = List<Int>;
using LL = List<L>;
using Z = Zippy<TyCon<List>, Sum<Int>>;
using ZL = Zippy<TyCon<List>, Int>;
using SL = List<Sum<Int>>;
using TyZ = TyCon<Zippy, TyCon<List>>;

TEST(OverlayZippy, CombinesPositionByPosition) {
  Z x(SL{Sum<Int>(1), Sum<Int>(2), Sum<Int>(3)}), y(SL{Sum<Int>(10), Sum<Int>(20)});
  // The shorter operand sets the length: 1+10 and 2+20 are combined, and the 3 has no partner and
  // is dropped.
  EXPECT_EQ(sappend(x, y).getZippy, (SL{Sum<Int>(11), Sum<Int>(22)}));
  // mempty is endless; it is neutral on either side of a finite value.
  EXPECT_EQ(take(3, Monoid<Z>::mempty().getZippy), (SL{Sum<Int>(0), Sum<Int>(0), Sum<Int>(0)}));
  // Comparing whole values works here because the finite x ends the result; an endless operand on
  // both sides would give the comparison no end.
  EXPECT_EQ(Monoid<Z>::mappend(Monoid<Z>::mempty(), x), x);
  EXPECT_EQ(Monoid<Z>::mappend(x, Monoid<Z>::mempty()), x);
  // associativity
  Z w(SL{Sum<Int>(5)});
  // Both groupings are cut to w's single place and hold 1+10+5 = 16.
  EXPECT_EQ(sappend(sappend(x, y), w), sappend(x, sappend(y, w)));
  EXPECT_EQ(mconcat(List<Z>{x}), x);
  // With nothing to combine the result is mempty itself, which is endless, so just a prefix is
  // compared.
  EXPECT_EQ(take(2, mconcat(List<Z>{}).getZippy), (SL{Sum<Int>(0), Sum<Int>(0)}));
  EXPECT_EQ(sconcat(NonEmpty<Z>(x, {})), x);
}

TEST(OverlayZippy, AppliesAndLifts) {
  using A = Applicative<TyZ>;
  ZL xs(L{1, 2, 3}), ys(L{10, 20});
  // pure has to repeat its value without end: a one-element pure would cut the result of ap to
  // [2].
  auto inc = A::pure(Function<Int(Int)>([](Int v) { return v + 1; }));
  EXPECT_EQ(A::ap(inc, xs).getZippy, (L{2, 3, 4}));
  EXPECT_EQ(A::liftA2(std::plus<>{}, xs, ys).getZippy, (L{11, 22}));
  EXPECT_EQ(A::seqRight(xs, ys).getZippy, (L{10, 20}));
  // The values come from xs but the length from both sides, so the 3 is lost although ys's values
  // are ignored.
  EXPECT_EQ(A::seqLeft(xs, ys).getZippy, (L{1, 2}));
  using Ap = semigroupoids::Apply<TyZ>;
  static_assert(semigroupoids::IsApply<TyZ>);
  // Subtraction shows the argument order: 1-10 = -9 and 2-20 = -18, where swapped arguments would
  // give positive numbers.
  EXPECT_EQ(Ap::liftF2(std::minus<>{}, xs, ys).getZippy, (L{-9, -18}));
  EXPECT_EQ(Ap::applyRight(xs, ys).getZippy, (L{10, 20}));
}

TEST(OverlayZippy, TextForm) {
  ZL one(L{1});
  String s;
  Show<ZL>::showsPrec(11, one, s);
  EXPECT_EQ(s, "(Zippy {getZippy = [1]})");
  EXPECT_EQ(show(one), "Zippy {getZippy = [1]}");
  for (const char* text : {"Zippy {getZippy = [1]}", " Zippy { getZippy = [ 1 ] } ", "((Zippy {getZippy = [1]}))"})
    EXPECT_EQ(readMaybe<ZL>(text), Maybe<ZL>(one)) << text;
  EXPECT_EQ(readMaybe<ZL>("Zippy [1]"), Maybe<ZL>());
  // Reading still accepts the bare record form at precedence 11, where showsPrec already adds
  // parentheses; from 12 on the reader demands them.
  EXPECT_EQ(readsPrec<ZL>(11, "Zippy {getZippy = [1]}").size(), 1u);
  EXPECT_TRUE(readsPrec<ZL>(12, "Zippy {getZippy = [1]}").empty());
  EXPECT_EQ(readsPrec<ZL>(12, "(Zippy {getZippy = [1]})").size(), 1u);
  EXPECT_TRUE(ZL(L{1, 2}) < ZL(L{1, 3}));
  EXPECT_EQ(zippyTyCon().name(), "Zippy");
  EXPECT_EQ(zippyConTyCon().name(), "'Zippy");
  EXPECT_EQ(zippyConTyCon().module(), "Data.Zip");
}

TEST(OverlayCombinators, Laws) {
  using P = functor::Product<TyCon<List>, TyMaybe, Int>;
  // The samples differ in shape in both components, two elements against one and Just against
  // Nothing, so the laws also meet places that one side lacks.
  checkLaws<TyCon<functor::Product, TyCon<List>, TyMaybe>>(P(L{1, 2}, Maybe<Int>(3)), P(L{5}, Maybe<Int>()), Same{});
  using C = Compose<TyCon<List>, TyMaybe, Int>;
  checkLaws<TyCon<Compose, TyCon<List>, TyMaybe>>(C(List<Maybe<Int>>{Maybe<Int>(1), Maybe<Int>()}), C(List<Maybe<Int>>{Maybe<Int>(4)}),
                                                  [](const auto& c) { return c.getCompose; });
}

TEST(OverlayCombinators, ComponentsKeepTheirLeftovers) {
  using PL = functor::Product<TyCon<List>, TyCon<List>, Int>;
  using TL = List<TI>;
  // Each component is aligned on its own: the leftover 2 of the first pair becomes This, the
  // leftover 7 of the second becomes That.
  auto p = overlay::align(PL(L{1, 2}, L{5}), PL(L{3}, L{6, 7}));
  EXPECT_EQ(p.fst, (TL{TI(1, 3), This(Int(2))}));
  EXPECT_EQ(p.snd, (TL{TI(5, 6), That(Int(7))}));
  using CL = Compose<TyCon<List>, TyCon<List>, Int>;
  // The outer places are aligned first, then the inner ones. [1, 2] meets [10], while [3] has no
  // outer partner, so its element is wrapped in This within its own inner list.
  auto c = overlay::align(CL(LL{{1, 2}, {3}}), CL(LL{{10}}));
  EXPECT_EQ(c.getCompose, (List<TL>{{TI(1, 10), This(Int(2))}, {This(Int(3))}}));
  // zip cuts at both levels: [3] goes for want of an outer partner, 30 for want of an inner one.
  EXPECT_EQ(overlay::zip(CL(LL{{1, 2}, {3}}), CL(LL{{10, 20, 30}})).getCompose, (List<List<PI>>{{{1, 10}, {2, 20}}}));
  EXPECT_TRUE((overlay::nil<TyCon<Compose, TyCon<List>, TyCon<List>>, Int>().getCompose.null()));
  auto r = overlay::repeat<TyCon<Compose, TyCon<List>, TyCon<List>>>(Int(0));
  // repeat is endless at both levels, so each needs its own bound before the comparison.
  EXPECT_EQ(take(2, head(take(3, r.getCompose))), (L{0, 0}));
  // The index pairs the outer and the inner place, also where one side alone holds the outer place.
  using IJ = std::pair<Int, Int>;
  auto idx = overlay::ialignWith([](const IJ& ij, const TI&) { return ij.first * 10 + ij.second; }, CL(LL{{1, 2}, {3}}), CL(LL{{10}}));
  EXPECT_EQ(idx.getCompose, (LL{{0, 1}, {10}}));
  // Places in the first component are indexed by Left, those in the second by Right; adding 100
  // keeps the two apart in the results.
  auto pi = overlay::ialignWith([](const Either<Int, Int>& e, const TI&) { return e.isLeft() ? e.left() : 100 + e.right(); },
                                PL(L{1, 2}, L{5}), PL(L{3}, L{6, 7}));
  EXPECT_EQ(pi.fst, (L{0, 1}));
  EXPECT_EQ(pi.snd, (L{100, 101}));
  auto ir = overlay::irepeat<TyCon<Compose, TyCon<List>, TyCon<List>>>([](const IJ& ij) { return ij.first * 10 + ij.second; });
  // The second inner list has outer index 1, hence 10, 11, 12.
  EXPECT_EQ(take(3, ir.getCompose.tail().head()), (L{10, 11, 12}));
}

TEST(OverlayCrosswalk, TransposesAndFilters) {
  // Rows that have run out are skipped without leaving a gap: [4] has no second element, so 6
  // follows 2 directly in the second column.
  EXPECT_EQ(overlay::sequenceL(LL{{1, 2, 3}, {4}, {5, 6}}), (LL{{1, 4, 5}, {2, 6}, {3}}));
  // A Nothing among the elements is passed over and does not empty the result; Nothing comes out
  // when no element holds a value.
  EXPECT_EQ(overlay::sequenceL(List<Maybe<Int>>{Maybe<Int>(1), Maybe<Int>(), Maybe<Int>(3)}), Maybe<L>(L{1, 3}));
  EXPECT_EQ(overlay::sequenceL(List<Maybe<Int>>{Maybe<Int>(), Maybe<Int>()}), Maybe<L>());
  // Throwing on any call shows that crosswalk leaves the function alone when the container holds
  // no element, as with a These that has just its This side.
  auto never = [](Int) -> L { throw std::logic_error("called"); };
  EXPECT_TRUE(overlay::crosswalk(never, L{}).null());
  EXPECT_TRUE(overlay::crosswalk(never, Maybe<Int>()).null());
  EXPECT_TRUE(overlay::crosswalk(never, These<Char, Int>(This(Char('k')))).null());
  using SI = seq::Seq<Int>;
  // The layers swap: the outer Seq becomes the inner container, and the List of the elements moves
  // outside.
  EXPECT_EQ(overlay::sequenceL(seq::Seq<L>{{1, 2}, {3}}), (List<SI>{SI{1, 3}, SI{2}}));
  using VI = vector::Vector<Int>;
  EXPECT_EQ(overlay::sequenceL(vector::Vector<L>{{1, 2}, {3}}), (List<VI>{VI{1, 3}, VI{2}}));
  auto twice = [](Int x) { return L{x, x + 1}; };
  using CP = std::pair<Char, Int>;
  // The Char is not crosswalked; it is repeated beside each element of the image.
  EXPECT_EQ(overlay::crosswalk(twice, CP('k', 1)), (List<CP>{{'k', 1}, {'k', 2}}));
  using CT = These<Char, Int>;
  EXPECT_EQ(overlay::crosswalk(twice, CT(Char('k'), Int(1))), (List<CT>{CT('k', 1), CT('k', 2)}));
  using C = Compose<TyCon<List>, TyCon<List>, Int>;
  // Each result keeps the composed nesting: the first elements of [1, 2] and [3] form [[1, 3]],
  // and the remaining 2 forms [[2]].
  auto cc = overlay::sequenceL(Compose<TyCon<List>, TyCon<List>, L>(List<LL>{{{1, 2}, {3}}}));
  EXPECT_EQ(Functor<TyCon<List>>::fmap([](const C& c) { return c.getCompose; }, cc), (List<LL>{{{1, 3}}, {{2}}}));
}

TEST(OverlayCrosswalk, BicrosswalkPairsTheImages) {
  using TP = These<Int, Int>;
  auto f = [](Int) { return L{1, 2}; };
  auto g = [](Int) { return L{3}; };
  // The two images are aligned with each other: 1 meets 3, and 2 is left over as This. The zeros
  // passed in do not affect the images.
  EXPECT_EQ(overlay::bicrosswalkAt<TyCon<List>>(f, g, TP(0, 0)), (List<These<Int, Int>>{TP(1, 3), This(Int(2))}));
  EXPECT_EQ(overlay::bicrosswalkAt<TyCon<List>>(f, g, TP(This(Int(0)))), (List<These<Int, Int>>{This(Int(1)), This(Int(2))}));
  using E = Either<L, L>;
  using EI = Either<Int, Int>;
  // A one-sided value has one list to distribute, so each of its elements is wrapped in the same
  // side; an empty list leaves nothing to wrap.
  EXPECT_EQ(overlay::bisequenceLAt<TyCon<List>>(E(Left(L{1, 2}))), (List<EI>{EI(Left(Int(1))), EI(Left(Int(2)))}));
  EXPECT_TRUE(overlay::bisequenceLAt<TyCon<List>>(E(Right(L{}))).null());
}

}  // namespace
}  // namespace strata::overlay::test
