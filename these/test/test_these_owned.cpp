// The functor-level these's folds and maps whose results are made on demand
// (a right fold's rest, a lazily mapped list), forced after the function
// objects and the value are gone.
#include <gtest/gtest.h>

#include "strata/Data/Functor/These.hpp"
#include "strata_test/ForcedLater.hpp"

namespace strata::these {
namespace test_these_owned {

using strata_test::builtApart;
using strata_test::Held;
using L = List<Int>;
using NE = TyCon<NonEmpty>;
using N = These1<NE, NE, Int>;
using V = These1<TyCon<List>, TyCon<List>, Int>;

// The last element's image, and a step that keeps the fold's rest in the
// list it returns.
auto lastOne(Int by) {
  return [h = Held(by)](Int x) { return L{x * *h}; };
}
auto keepingRest(Int by) {
  return [h = Held(by)](Int x, const Lazy<L>& rest) { return cons(x * *h, L::lazy([rest] { return rest.force(); })); };
}

const strata_test::ForcedLaterCase cases[] = {
    // Both sides: the first one's plain right fold, seeded with the second's.
    {"FoldrMap1OfThese1Both", [] {
       auto r = builtApart([] { return reducible::foldrMap1(lastOne(1000), keepingRest(10), N(NonEmpty<Int>{1, 2}, NonEmpty<Int>{3})); });
       EXPECT_EQ(r, (L{10, 20, 3000}));
     }},
    {"FoldrMap1OfThat1", [] {
       auto r = builtApart([] { return reducible::foldrMap1(lastOne(1000), keepingRest(10), That1<NE, NE>(NonEmpty<Int>{1, 2})); });
       EXPECT_EQ(r, (L{10, 2000}));
     }},
    {"FoldrOfThese1Both", [] {
       auto r = builtApart([] { return foldr(keepingRest(10), L{}, V(L{1, 2}, L{3})); });
       EXPECT_EQ(r, (L{10, 20, 30}));
     }},
    {"FmapOfThese1Both", [] {
       auto r = builtApart([] { return fmap([h = Held(10)](Int x) { return x * *h; }, V(L{1, 2}, L{3})); });
       EXPECT_EQ(r, V(L{10, 20}, L{30}));
     }},
};
STRATA_FORCED_LATER_SUITE(These, cases);

}  // namespace test_these_owned
}  // namespace strata::these
