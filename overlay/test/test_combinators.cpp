// Alignment through the functor product and composition.
#include "laws.hpp"

namespace strata::overlay::test {
namespace test_combinators {

using L = List<Int>;
using LL = List<L>;

// The inputs differ in length or presence, so the laws are run on leftovers as well as on pairs.
TEST(OverlayCombinators, Laws) {
  using P = functor::Product<TyCon<List>, TyMaybe, Int>;
  checkLaws<TyCon<functor::Product, TyCon<List>, TyMaybe>>(P(L{1, 2}, Maybe<Int>(3)), P(L{5}, Maybe<Int>()), Same{});
  // Both components split: unalign and unalignWith go through each one.
  using PM = functor::Product<TyMaybe, TyMaybe, Int>;
  checkLaws<TyCon<functor::Product, TyMaybe, TyMaybe>>(PM(Maybe<Int>(1), Maybe<Int>()), PM(Maybe<Int>(2), Maybe<Int>(3)), Same{});
  using C = Compose<TyCon<List>, TyMaybe, Int>;
  // The projection hands the laws the nested list inside the wrapper for comparison.
  checkLaws<TyCon<Compose, TyCon<List>, TyMaybe>>(C(List<Maybe<Int>>{Maybe<Int>(1), Maybe<Int>()}), C(List<Maybe<Int>>{Maybe<Int>(4)}),
                                                  [](const auto& c) { return c.getCompose; });
}

TEST(OverlayCombinators, ComponentsKeepTheirLeftovers) {
  using PL = functor::Product<TyCon<List>, TyCon<List>, Int>;
  using TL = List<TI>;
  // Each component is aligned on its own: lengths 2 and 1 leave This(2) in fst, lengths 1 and 2
  // leave That(7) in snd.
  auto p = overlay::align(PL(L{1, 2}, L{5}), PL(L{3}, L{6, 7}));
  EXPECT_EQ(p.fst, (TL{TI(1, 3), This(Int(2))}));
  EXPECT_EQ(p.snd, (TL{TI(5, 6), That(Int(7))}));
  using CL = Compose<TyCon<List>, TyCon<List>, Int>;
  // Rows meet first, then their elements. Row {3} has no partner, so its element becomes This(3)
  // inside a row of its own.
  auto c = overlay::align(CL(LL{{1, 2}, {3}}), CL(LL{{10}}));
  EXPECT_EQ(c.getCompose, (List<TL>{{TI(1, 10), This(Int(2))}, {This(Int(3))}}));
  // Zip cuts at both levels: one outer row survives, and within it two of the three inner places.
  EXPECT_EQ(overlay::zip(CL(LL{{1, 2}, {3}}), CL(LL{{10, 20, 30}})).getCompose, (List<List<PI>>{{{1, 10}, {2, 20}}}));
  EXPECT_TRUE((overlay::nil<TyCon<Compose, TyCon<List>, TyCon<List>>, Int>().getCompose.null()));
  auto r = overlay::repeat<TyCon<Compose, TyCon<List>, TyCon<List>>>(Int(0));
  // The result is endless in both directions, so rows and elements are both cut with take before
  // comparing.
  EXPECT_EQ(take(2, head(take(3, r.getCompose))), (L{0, 0}));
  // The index pairs the outer and the inner place, also where one side alone holds the outer place.
  using IJ = std::pair<Int, Int>;
  // The places (0,0), (0,1) and (1,0) give 0, 1 and 10.
  auto idx = overlay::ialignWith([](const IJ& ij, const TI&) { return ij.first * 10 + ij.second; }, CL(LL{{1, 2}, {3}}), CL(LL{{10}}));
  EXPECT_EQ(idx.getCompose, (LL{{0, 1}, {10}}));
  // Left indexes fst and Right indexes snd, each counting from 0, hence 0, 1 and 100, 101.
  auto pi = overlay::ialignWith([](const Either<Int, Int>& e, const TI&) { return e.isLeft() ? e.left() : 100 + e.right(); },
                                PL(L{1, 2}, L{5}), PL(L{3}, L{6, 7}));
  EXPECT_EQ(pi.fst, (L{0, 1}));
  EXPECT_EQ(pi.snd, (L{100, 101}));
  auto ir = overlay::irepeat<TyCon<Compose, TyCon<List>, TyCon<List>>>([](const IJ& ij) { return ij.first * 10 + ij.second; });
  EXPECT_EQ(take(3, ir.getCompose.tail().head()), (L{10, 11, 12}));
}

}  // namespace test_combinators
}  // namespace strata::overlay::test
