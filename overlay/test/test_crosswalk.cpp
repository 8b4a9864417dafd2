// Crosswalks into lists and optional values, and bicrosswalks.
#include <stdexcept>

#include "laws.hpp"

#include "strata/Data/Crosswalk.hpp"

namespace strata::overlay::test {
namespace test_crosswalk {

using L = List<Int>;
using LL = List<L>;

TEST(OverlayCrosswalk, TransposesAndFilters) {
  // Column i gathers the i-th element of the rows that are long enough. Row {4} adds only to the
  // first column, so the second is {2, 6} and not padded.
  EXPECT_EQ(overlay::sequenceL(LL{{1, 2, 3}, {4}, {5, 6}}), (LL{{1, 4, 5}, {2, 6}, {3}}));
  EXPECT_EQ(overlay::sequenceL(List<Maybe<Int>>{Maybe<Int>(1), Maybe<Int>(), Maybe<Int>(3)}), Maybe<L>(L{1, 3}));
  // When no element is present the result is the empty Maybe, not a Maybe that holds an empty
  // list.
  EXPECT_EQ(overlay::sequenceL(List<Maybe<Int>>{Maybe<Int>(), Maybe<Int>()}), Maybe<L>());
  // Throws if applied, so the three checks below also prove that a container without an Int yields
  // nil without calling the function.
  auto never = [](Int) -> L { throw std::logic_error("called"); };
  EXPECT_TRUE(overlay::crosswalk(never, L{}).null());
  EXPECT_TRUE(overlay::crosswalk(never, Maybe<Int>()).null());
  EXPECT_TRUE(overlay::crosswalk(never, These<Char, Int>(This(Char('k')))).null());
  using SI = seq::Seq<Int>;
  EXPECT_EQ(overlay::sequenceL(seq::Seq<L>{{1, 2}, {3}}), (List<SI>{SI{1, 3}, SI{2}}));
  using VI = vector::Vector<Int>;
  EXPECT_EQ(overlay::sequenceL(vector::Vector<L>{{1, 2}, {3}}), (List<VI>{VI{1, 3}, VI{2}}));
  // One element has two images, so the container around it is repeated once per image with its
  // Char 'k' kept.
  auto twice = [](Int x) { return L{x, x + 1}; };
  using CP = std::pair<Char, Int>;
  EXPECT_EQ(overlay::crosswalk(twice, CP('k', 1)), (List<CP>{{'k', 1}, {'k', 2}}));
  using CT = These<Char, Int>;
  EXPECT_EQ(overlay::crosswalk(twice, CT(Char('k'), Int(1))), (List<CT>{CT('k', 1), CT('k', 2)}));
  using C = Compose<TyCon<List>, TyCon<List>, Int>;
  // One outer row holds the inner lists {1, 2} and {3}. Their columns are {1, 3} and {2}, and each
  // keeps the outer row around it.
  auto cc = overlay::sequenceL(Compose<TyCon<List>, TyCon<List>, L>(List<LL>{{{1, 2}, {3}}}));
  EXPECT_EQ(Functor<TyCon<List>>::fmap([](const C& c) { return c.getCompose; }, cc), (List<LL>{{{1, 3}}, {{2}}}));
}

// Into lists the fold is built on demand: no image is made before the
// result is read, and endless rows transpose as far as they are read.
TEST(OverlayCrosswalk, IntoListsOnDemand) {
  int calls = 0;
  // Counts its calls and fails on the last element, which shows both when the first image is made
  // and how far a read reaches.
  auto counted = [&calls](Int x) {
    ++calls;
    if (x == 3) throw std::logic_error("image of 3");
    return L{x};
  };
  auto r = overlay::crosswalk(counted, L{1, 2, 3});
  auto s = overlay::crosswalk(counted, seq::Seq<Int>{1, 2, 3});
  auto v = overlay::crosswalk(counted, vector::Vector<Int>{1, 2, 3});
  EXPECT_EQ(calls, 0);
  // Asking whether the result is empty starts the fold, and that reaches the image of 3, so the
  // failure appears at this read and not at the crosswalk call above.
  EXPECT_THROW((void)r.null(), std::logic_error);
  EXPECT_THROW((void)s.null(), std::logic_error);
  EXPECT_THROW((void)v.null(), std::logic_error);
  // Neither row ends, so only the three columns taken can be compared.
  EXPECT_EQ(take(3, overlay::sequenceL(LL{rangeFrom(Int(0)), rangeFrom(Int(10))})), (LL{{0, 10}, {1, 11}, {2, 12}}));
  auto z = overlay::crosswalk([](Int x) { return ZipList<Int>(L{x, x}); }, L{1, 2});
  EXPECT_EQ(z.getZipList, (LL{{1, 2}, {1, 2}}));
}

TEST(OverlayCrosswalk, BicrosswalkPairsTheImages) {
  using TP = These<Int, Int>;
  // Both functions ignore their argument, so the zeros passed in only decide which sides are
  // present. Images {1, 2} and {3} align to TP(1, 3) and the leftover This(2).
  auto f = [](Int) { return L{1, 2}; };
  auto g = [](Int) { return L{3}; };
  EXPECT_EQ(overlay::bicrosswalkAt<TyCon<List>>(f, g, TP(0, 0)), (List<These<Int, Int>>{TP(1, 3), This(Int(2))}));
  EXPECT_EQ(overlay::bicrosswalkAt<TyCon<List>>(f, g, TP(This(Int(0)))), (List<These<Int, Int>>{This(Int(1)), This(Int(2))}));
  using E = Either<L, L>;
  using EI = Either<Int, Int>;
  EXPECT_EQ(overlay::bisequenceLAt<TyCon<List>>(E(Left(L{1, 2}))), (List<EI>{EI(Left(Int(1))), EI(Left(Int(2)))}));
  // The empty image in Right has nothing to wrap, so the result is the empty list.
  EXPECT_TRUE(overlay::bisequenceLAt<TyCon<List>>(E(Right(L{}))).null());
}

}  // namespace test_crosswalk
}  // namespace strata::overlay::test
