// Non-empty folds whose results are made on demand (a right fold's rest, a
// left fold's deferred accumulator), forced after the function objects and
// the structure are gone.
#include <gtest/gtest.h>

#include "strata/Data/Foldable1.hpp"
#include "strata_test/ForcedLater.hpp"

namespace strata::reducible {
namespace test_foldable1_owned {

using strata_test::builtApart;
using strata_test::Held;
using L = List<Int>;
using tree::Tree;
using RevNE = Reverse<TyCon<NonEmpty>, Int>;

// The first (or last) element's image, a right step that keeps the fold's
// rest in the list it returns, and a left step that keeps the accumulator.
auto one(Int by) {
  return [h = Held(by)](Int x) { return L{x * *h}; };
}
auto keepingRest(Int by) {
  return [h = Held(by)](Int x, const Lazy<L>& rest) { return cons(x * *h, L::lazy([rest] { return rest.force(); })); };
}
auto keepingAcc(Int by) {
  return [h = Held(by)](const Lazy<L>& acc, Int x) { return cons(x * *h, L::lazy([acc] { return acc.force(); })); };
}
Tree<Int> smallTree() { return Tree<Int>(1, List<Tree<Int>>{Tree<Int>(2, {}), Tree<Int>(3, {})}); }

const strata_test::ForcedLaterCase cases[] = {
    {"FoldrMap1OfNonEmpty", [] {
       auto r = builtApart([] { return foldrMap1(one(1000), keepingRest(10), NonEmpty<Int>{1, 2, 3}); });
       EXPECT_EQ(r, (L{10, 20, 3000}));
     }},
    {"FoldlMap1OfNonEmpty", [] {
       auto r = builtApart([] { return foldlMap1(one(1000), keepingAcc(10), NonEmpty<Int>{1, 2, 3}); });
       EXPECT_EQ(r, (L{30, 20, 1000}));
     }},
    // Tree gives foldMap1 only: foldrMap1 is the default through FromMaybe.
    {"FoldrMap1OfATree", [] {
       auto r = builtApart([] { return foldrMap1(one(1000), keepingRest(10), smallTree()); });
       EXPECT_EQ(r, (L{10, 20, 3000}));
     }},
    {"FoldMap1OfReverse", [] {
       auto r = builtApart([] { return foldMap1(one(10), RevNE(NonEmpty<Int>{1, 2, 3})); });
       EXPECT_EQ(r, (L{30, 20, 10}));
     }},
    {"FoldrMap1OfReverse", [] {
       auto r = builtApart([] { return foldrMap1(one(1000), keepingRest(10), RevNE(NonEmpty<Int>{1, 2, 3})); });
       EXPECT_EQ(r, (L{30, 20, 1000}));
     }},
    {"FoldlMap1OfReverse", [] {
       auto r = builtApart([] { return foldlMap1(one(1000), keepingAcc(10), RevNE(NonEmpty<Int>{1, 2, 3})); });
       EXPECT_EQ(r, (L{10, 20, 3000}));
     }},
};
STRATA_FORCED_LATER_SUITE(Foldable1, cases);

}  // namespace test_foldable1_owned
}  // namespace strata::reducible
