// Aligns, zips, repeats and crosswalks whose results are made on demand,
// forced after the combining function and the containers are gone.
#include <gtest/gtest.h>

#include "strata/Data/Crosswalk.hpp"
#include "strata/Data/Overlay.hpp"
#include "strata_test/ForcedLater.hpp"

namespace strata::overlay {
namespace test_owned {

using strata_test::builtApart;
using strata_test::Held;
using L = List<Int>;
using T = These<Int, Int>;
using tree::Tree;
using CLL = Compose<TyCon<List>, TyCon<List>, Int>;
using PLM = functor::Product<TyCon<List>, TyMaybe, Int>;

// 100 * here + there, a side missing counting 0.
Int weigh(const T& t, Int by) { return (t.isThat() ? 0 : t.here()) * by + (t.isThis() ? 0 : t.there()); }
// The factor travels inside the returned function and is read through *h on each call, so a result
// forced later needs no local of this function. By 100, These(1, 4) gives 104 and This(2) gives
// 200.
auto weighing(Int by) {
  return [h = Held(by)](const T& t) { return weigh(t, *h); };
}
// The form for zips, where both values are present: 1 and 4 by 100 give 104.
auto adding(Int by) {
  return [h = Held(by)](Int x, Int y) { return x * *h + y; };
}

// Each case builds its result inside builtApart and compares it outside. Functions and inputs must
// therefore be created within the inner lambda, or the case would no longer show that the result
// owns what it needs.
const strata_test::ForcedLaterCase cases[] = {
    {"AlignWithOfLists", [] {
       // The second list ends after one place, so 2 and 3 are weighed alone as 200 and 300.
       auto r = builtApart([] { return alignWith(weighing(100), L{1, 2, 3}, L{4}); });
       EXPECT_EQ(r, (L{104, 200, 300}));
     }},
    {"ZipWithOfLists", [] {
       // The third element has no partner and is dropped: 1 * 100 + 4 and 2 * 100 + 5 remain.
       auto r = builtApart([] { return zipWith(adding(100), L{1, 2, 3}, L{4, 5}); });
       EXPECT_EQ(r, (L{104, 205}));
     }},
    {"IalignWithOfLists", [] {
       auto r = builtApart([] {
         // Place 1 holds a leftover and still gets its index: 2 * 100 + 1000 = 1200.
         return ialignWith([h = Held(100)](Int i, const T& t) { return weigh(t, *h) + 1000 * i; }, L{1, 2}, L{4});
       });
       EXPECT_EQ(r, (L{104, 1200}));
     }},
    {"IzipWithOfLists", [] {
       auto r = builtApart([] { return izipWith([h = Held(100)](Int i, Int x, Int y) { return x * *h + y + 1000 * i; }, L{1, 2}, L{4, 5}); });
       EXPECT_EQ(r, (L{104, 1205}));
     }},
    {"IrepeatOfAList", [] {
       // The list is endless, so it is read only through take, which needs g at 0, 1 and 2.
       auto r = builtApart([] { return irepeat<TyCon<List>>([h = Held(100)](Int i) { return i * *h; }); });
       EXPECT_EQ(take(3, r), (L{0, 100, 200}));
     }},
    {"AlignWithOfNonEmpty", [] {
       auto r = builtApart([] { return alignWith(weighing(100), NonEmpty<Int>{1, 2}, NonEmpty<Int>{4}); });
       EXPECT_EQ(r.toList(), (L{104, 200}));
     }},
    {"AlignWithOfTrees", [] {
       // The roots meet as 104. The child 2 has no partner and is kept as 200, and flatten lists
       // the root before it.
       auto r = builtApart([] {
         return alignWith(weighing(100), Tree<Int>(1, List<Tree<Int>>{Tree<Int>(2, {})}), Tree<Int>(4, {}));
       });
       EXPECT_EQ(tree::flatten(r), (L{104, 200}));
     }},
    {"ZipWithOfTrees", [] {
       auto r = builtApart([] {
         // Both trees have one child, so nothing is cut: 1 * 100 + 4 at the root, 2 * 100 + 5
         // below.
         return zipWith(adding(100), Tree<Int>(1, List<Tree<Int>>{Tree<Int>(2, {})}), Tree<Int>(4, List<Tree<Int>>{Tree<Int>(5, {})}));
       });
       EXPECT_EQ(tree::flatten(r), (L{104, 205}));
     }},
    {"IalignWithOfMaybe", [] {
       // A Maybe has a single place, so its index is Unit and adds nothing to the weight.
       auto r = builtApart([] { return ialignWith([h = Held(100)](Unit, const T& t) { return weigh(t, *h); }, Just(Int(1)), Just(Int(4))); });
       EXPECT_EQ(r, Just(Int(104)));
     }},
    {"IzipWithOfMaybe", [] {
       auto r = builtApart([] { return izipWith([h = Held(100)](Unit, Int x, Int y) { return x * *h + y; }, Just(Int(1)), Just(Int(4))); });
       EXPECT_EQ(r, Just(Int(104)));
     }},
    {"IalignWithOfIdentity", [] {
       auto r = builtApart([] {
         return ialignWith([h = Held(100)](Unit, const T& t) { return weigh(t, *h); }, Identity<Int>(1), Identity<Int>(4));
       });
       EXPECT_EQ(r.runIdentity, 104);
     }},
    {"AlignWithOfComposedLists", [] {
       // Leftovers occur at both levels: 2 within the first row, and the whole row {3}, which
       // gives {300}.
       auto r = builtApart([] { return alignWith(weighing(100), CLL(List<L>{{1, 2}, {3}}), CLL(List<L>{{4}})); });
       EXPECT_EQ(r.getCompose, (List<L>{{104, 200}, {300}}));
     }},
    {"ZipWithOfComposedLists", [] {
       // The outer zip drops row {3} before its elements are looked at.
       auto r = builtApart([] { return zipWith(adding(100), CLL(List<L>{{1, 2}, {3}}), CLL(List<L>{{4, 5}})); });
       EXPECT_EQ(r.getCompose, (List<L>{{104, 205}}));
     }},
    {"IalignWithOfComposedLists", [] {
       auto r = builtApart([] {
         // Only the inner half of the index is weighed. Value 2 stands at (0, 1), so it gives 200
         // + 1000.
         auto f = [h = Held(100)](const std::pair<Int, Int>& i, const T& t) { return weigh(t, *h) + 1000 * i.second; };
         return ialignWith(f, CLL(List<L>{{1, 2}}), CLL(List<L>{{4}}));
       });
       EXPECT_EQ(r.getCompose, (List<L>{{104, 1200}}));
     }},
    {"AlignWithOfAProduct", [] {
       // The Maybe halves are 1 and empty, so snd is weighed as This(1), giving 100, while fst
       // aligns as plain lists do.
       auto r = builtApart([] { return alignWith(weighing(100), PLM(L{1, 2}, Just(Int(1))), PLM(L{4}, Maybe<Int>())); });
       EXPECT_EQ(r.fst, (L{104, 200}));
       EXPECT_EQ(r.snd, Just(Int(100)));
     }},
    {"IzipWithOfAProduct", [] {
       auto r = builtApart([] {
         // A Left index is a place in the list and adds 1000 per place. A Right index is the
         // Maybe's only place and adds nothing, so snd is 1 * 100 + 2.
         auto f = [h = Held(100)](const Either<Int, Unit>& i, Int x, Int y) { return x * *h + y + (i.isLeft() ? 1000 * i.left() : 0); };
         return izipWith(f, PLM(L{1, 2}, Just(Int(1))), PLM(L{4, 5}, Just(Int(2))));
       });
       EXPECT_EQ(r.fst, (L{104, 1205}));
       EXPECT_EQ(r.snd, Just(Int(102)));
     }},
    {"AlignWithOfFunctions", [] {
       using Fn = Function<Int(Int)>;
       // Functions align argument by argument: at 3 the sides are 3 and 4, giving 304.
       auto r = builtApart([] { return alignWith(weighing(100), Fn([](Int e) { return e; }), Fn([](Int e) { return e + 1; })); });
       EXPECT_EQ(r(3), 304);
     }},
    {"UnzipWithOfALazyList", [] {
       // Both halves are checked, since each must be able to produce its values after the function
       // that makes the pairs has gone out of scope.
       auto r = builtApart([] { return unzipWith([h = Held(100)](Int x) { return std::pair<Int, Int>(x * *h, -x); }, L{1, 2}); });
       EXPECT_EQ(r.first, (L{100, 200}));
       EXPECT_EQ(r.second, (L{-1, -2}));
     }},
    {"CrosswalkIntoLists", [] {
       // The images are {1, 100} and {2, 200}, and transposing them gives one list per image
       // place.
       auto r = builtApart([] { return crosswalk([h = Held(100)](Int x) { return L{x, x * *h}; }, L{1, 2}); });
       EXPECT_EQ(r, (List<L>{{1, 2}, {100, 200}}));
     }},
    {"CrosswalkOfAComposeIntoLists", [] {
       // Each image has one element, so there is exactly one result, and it has the shape of the
       // input. The length is asserted first because head() is read next.
       auto r = builtApart([] { return crosswalk([h = Held(100)](Int x) { return L{x * *h}; }, CLL(List<L>{{1, 2}})); });
       ASSERT_EQ(length(r), 1);
       EXPECT_EQ(r.head().getCompose, (List<L>{{100, 200}}));
     }},
};
// The macro takes the table as a whole, so cases are added as rows above it.
STRATA_FORCED_LATER_SUITE(Overlay, cases);

}  // namespace test_owned
}  // namespace strata::overlay
