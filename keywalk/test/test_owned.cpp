// Indexed maps, folds and traversals whose results are made on demand (a
// list's cells, a deferred array slot, a fold's rest, a state run later),
// forced after the function object and the container are gone.
#include <gtest/gtest.h>

#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Data/Foldable/WithIndex.hpp"
#include "strata/Data/Traversable/WithIndex.hpp"
#include "strata/WithIndex.hpp"
#include "strata_test/ForcedLater.hpp"

namespace strata::keywalk {
namespace test_owned {

using strata_test::builtApart;
using strata_test::Held;
using L = List<Int>;
using St = strict::StateT<Int, TyIdentity, Int>;
using tree::Tree;
using CLL = Compose<TyCon<List>, TyCon<List>, Int>;

// A state step: the element scaled by the held factor plus the state's count,
// which it moves on by one.
auto countingStep(Int x, Int by) {
  // Both numbers are captured by value, because the step runs only when the state is supplied,
  // after the caller's variables are gone.
  return St{[x, by](Int s) { return Identity<std::pair<Int, Int>>(std::pair<Int, Int>(x * by + s, s + 1)); }};
}
template <class A>
A runFrom0(const strict::StateT<Int, TyIdentity, A>& m) {
  // Starts the count at 0 and keeps the value alone, dropping the final state.
  return strict::evalState(m, Int(0));
}
// In pre-order the elements read 1, 2, 3, the same as in the list samples, so the expected results
// are easy to compare.
Tree<Int> smallTree() { return Tree<Int>(1, List<Tree<Int>>{Tree<Int>(2, {}), Tree<Int>(3, {})}); }
array::Array<Int, Int> smallArray() {
  // The bounds start at 1, so an index differs from the offset of its slot.
  return array::listArray<array::Array<Int, Int>>({1, 3}, List<Lazy<Int>>{Lazy<Int>::ready(1), Lazy<Int>::ready(2), Lazy<Int>::ready(3)});
}
// The step of a right fold that keeps the fold's rest in the list it returns.
auto keepingRest(Int by) {
  // The tail is a deferred cell with its own copy of the rest. It is forced only when the returned
  // list is read, so that copy has to keep alive whatever the later steps need.
  return [h = Held(by)](const auto&, Int x, const Lazy<L>& rest) { return cons(x * *h, L::lazy([rest] { return rest.force(); })); };
}

// Each case makes its result inside builtApart and compares it outside, so the function object and
// the container have already gone out of scope when the deferred parts are forced. The factor is
// wrapped in Held and read by the function under test.
const strata_test::ForcedLaterCase cases[] = {
    {"ImapDefaultOfAList", [] {
       // The function is a local variable here, so a result that merely referred to it would
       // outlive it. The values are 100 + 0, 200 + 1 and 300 + 2.
       auto r = builtApart([] {
         auto f = [h = Held(100)](Int i, Int x) { return x * *h + i; };
         return imapDefault(f, L{1, 2, 3});
       });
       EXPECT_EQ(r, (L{100, 201, 302}));
     }},
    {"ImapOfAList", [] {
       // The function is a temporary this time, but the later cells need it just the same.
       auto r = builtApart([] { return imap([h = Held(100)](Int i, Int x) { return x * *h + i; }, L{1, 2, 3}); });
       EXPECT_EQ(r, (L{100, 201, 302}));
     }},
    {"ImapOfATree", [] {
       // Adds the length of the path: 0 for the root and 1 for each child, hence 100, 201, 301.
       auto r = builtApart([] { return imap([h = Held(100)](const L& p, Int x) { return x * *h + length(p); }, smallTree()); });
       EXPECT_EQ(tree::flatten(r), (L{100, 201, 301}));
     }},
    {"ImapOfAnArray", [] {
       // The slots are forced only by the fold on the next line. Indices from 1 give 101, 202,
       // 303.
       auto r = builtApart([] { return imap([h = Held(100)](Int i, Int x) { return x * *h + i; }, smallArray()); });
       EXPECT_EQ(ifoldMap([](Int, Int x) { return L{x}; }, r), (L{101, 202, 303}));
     }},
    {"ImapOfACompose", [] {
       // The outer position counts tens and the inner one units, so the element 3 at (1, 0)
       // becomes 300 + 10 = 310.
       auto r = builtApart([] {
         auto f = [h = Held(100)](const std::pair<Int, Int>& i, Int x) { return x * *h + i.first * 10 + i.second; };
         return imap(f, CLL(List<L>{{1, 2}, {3}}));
       });
       EXPECT_EQ(r.getCompose, (List<L>{{100, 201}, {310}}));
     }},
    {"ImapOfAProduct", [] {
       using P = functor::Product<TyCon<List>, TyCon<List>, Int>;
       // Right positions are lifted by 10, which makes the first element of the second list 310
       // and tells it from a Left 0.
       auto r = builtApart([] {
         auto f = [h = Held(100)](const Either<Int, Int>& i, Int x) { return x * *h + (i.isLeft() ? i.left() : 10 + i.right()); };
         return imap(f, P(L{1, 2}, L{3}));
       });
       EXPECT_EQ(r.fst, (L{100, 201}));
       EXPECT_EQ(r.snd, (L{310}));
     }},
    {"ImapOfASum", [] {
       using S = functor::Sum<TyMaybe, TyCon<List>, Int>;
       // The Maybe side is indexed by Unit and has no number to add, so it counts as 0. The list
       // side gives 100 and 201.
       auto r = builtApart([] {
         auto f = [h = Held(100)](const Either<Unit, Int>& i, Int x) { return x * *h + (i.isLeft() ? 0 : i.right()); };
         return imap(f, S(functor::InR(L{1, 2})));
       });
       EXPECT_EQ(r.inR(), (L{100, 201}));
     }},
    {"IfoldrOfAListKeepingTheRest", [] {
       // Reading the second cell runs the fold's next step, long after the call to ifoldr has
       // returned.
       auto r = builtApart([] { return ifoldr(keepingRest(10), L(), L{1, 2, 3}); });
       EXPECT_EQ(r, (L{10, 20, 30}));
     }},
    {"IfoldrOfAMapKeepingTheRest", [] {
       // The entries are given with key 2 first, but the rest follows ascending keys, so 10
       // precedes 20.
       auto r = builtApart([] { return ifoldr(keepingRest(10), L(), map::Map<Int, Int>{{2, 2}, {1, 1}}); });
       EXPECT_EQ(r, (L{10, 20}));
     }},
    {"IfoldrOfATreeKeepingTheRest", [] {
       auto r = builtApart([] { return ifoldr(keepingRest(10), L(), smallTree()); });
       EXPECT_EQ(r, (L{10, 20, 30}));
     }},
    {"IfoldrOfAComposeKeepingTheRest", [] {
       // The rest kept at element 2 has to lead out of the first inner list and into the second,
       // so it depends on both levels of the container.
       auto r = builtApart([] { return ifoldr(keepingRest(10), L(), CLL(List<L>{{1, 2}, {3}})); });
       EXPECT_EQ(r, (L{10, 20, 30}));
     }},
    {"IfoldMapOfAComposeIntoAList", [] {
       // Adds the outer position only, so both elements of the first inner list get 0 and the
       // third gets 1.
       auto r = builtApart([] {
         auto f = [h = Held(100)](const std::pair<Int, Int>& i, Int x) { return L{x * *h + i.first}; };
         return ifoldMap(f, CLL(List<L>{{1, 2}, {3}}));
       });
       EXPECT_EQ(r, (L{100, 200, 301}));
     }},
    {"IconcatMapOfACompose", [] {
       // Adds the inner position instead, which starts again at 0 for the element 3.
       auto r = builtApart([] {
         auto f = [h = Held(100)](const std::pair<Int, Int>& i, Int x) { return L{x * *h + i.second}; };
         return iconcatMap(f, CLL(List<L>{{1, 2}, {3}}));
       });
       EXPECT_EQ(r, (L{100, 201, 300}));
     }},
    {"ItraverseOfAListInState", [] {
       // The traversal returns a state computation that has not run yet. Its steps run in
       // runFrom0, and the state adds 0, 1, 2 in order of visits.
       auto r = builtApart([] { return itraverse([h = Held(100)](Int, Int x) { return countingStep(x, *h); }, L{1, 2, 3}); });
       EXPECT_EQ(runFrom0(r), (L{100, 201, 302}));
     }},
    {"ItraverseOfATreeInState", [] {
       auto r = builtApart([] { return itraverse([h = Held(100)](const L&, Int x) { return countingStep(x, *h); }, smallTree()); });
       EXPECT_EQ(tree::flatten(runFrom0(r)), (L{100, 201, 302}));
     }},
    {"ItraverseOfAnArrayInState", [] {
       // The number added is the state's count from 0 and not the array index, so the results are
       // 100, 201, 302 although the bounds start at 1.
       auto r = builtApart([] { return itraverse([h = Held(100)](Int, Int x) { return countingStep(x, *h); }, smallArray()); });
       EXPECT_EQ(ifoldMap([](Int, Int x) { return L{x}; }, runFrom0(r)), (L{100, 201, 302}));
     }},
    {"ItraverseOfAComposeInState", [] {
       // The count carries on from one inner list to the next, so 3 becomes 302 even though its
       // inner position is 0.
       auto r = builtApart([] {
         return itraverse([h = Held(100)](const std::pair<Int, Int>&, Int x) { return countingStep(x, *h); }, CLL(List<L>{{1, 2}, {3}}));
       });
       EXPECT_EQ(runFrom0(r).getCompose, (List<L>{{100, 201}, {302}}));
     }},
    {"ItraverseOfAProductInState", [] {
       using P = functor::Product<TyCon<List>, TyCon<List>, Int>;
       // One state is threaded through both lists, and the second list starts from the count that
       // the first one left.
       auto r = builtApart([] {
         return itraverse([h = Held(100)](const Either<Int, Int>&, Int x) { return countingStep(x, *h); }, P(L{1, 2}, L{3}));
       });
       auto p = runFrom0(r);
       EXPECT_EQ(p.fst, (L{100, 201}));
       EXPECT_EQ(p.snd, (L{302}));
     }},
    {"ItraverseOfASumInState", [] {
       using S = functor::Sum<TyMaybe, TyCon<List>, Int>;
       auto r = builtApart([] {
         return itraverse([h = Held(100)](const Either<Unit, Int>&, Int x) { return countingStep(x, *h); }, S(functor::InR(L{1, 2})));
       });
       EXPECT_EQ(runFrom0(r).inR(), (L{100, 201}));
     }},
    {"Itraverse_OfAListInState", [] {
       // The walk discards the elements' values, so the final state is read instead: one step for
       // each of three elements leaves 3.
       auto r = builtApart([] { return itraverse_([h = Held(100)](Int, Int x) { return countingStep(x, *h); }, L{1, 2, 3}); });
       EXPECT_EQ(strict::execState(r, Int(0)), 3);
     }},
    {"ImapMOfAListInState", [] {
       auto r = builtApart([] { return imapM([h = Held(100)](Int, Int x) { return countingStep(x, *h); }, L{1, 2, 3}); });
       EXPECT_EQ(runFrom0(r), (L{100, 201, 302}));
     }},
    {"ImapM_OfAListInState", [] {
       // Two elements move the state on twice, from 0 to 2.
       auto r = builtApart([] { return imapM_([h = Held(100)](Int, Int x) { return countingStep(x, *h); }, L{1, 2}); });
       EXPECT_EQ(strict::execState(r, Int(0)), 2);
     }},
    {"IfoldlMOfAListInState", [] {
       auto r = builtApart([] {
         // The held 10 scales the accumulator here, so the step itself is given the factor 1 and
         // only adds the state's count.
         auto f = [h = Held(10)](Int i, Int acc, Int x) { return countingStep(acc * *h + x + i, 1); };
         return ifoldlM(f, Int(0), L{1, 2, 3});
       });
       // acc: 0 -> 1 + 0 = 1 -> 10 + 2 + 1 + 1 = 14 -> 140 + 3 + 2 + 2 = 147
       EXPECT_EQ(runFrom0(r), 147);
     }},
    {"IfoldrMOfAListInState", [] {
       auto r = builtApart([] {
         // The index falls 2, 1, 0 while the state's count rises 0, 1, 2, so the two can be told
         // apart in the result.
         auto f = [h = Held(10)](Int i, Int x, Int acc) { return countingStep(acc * *h + x + i, 1); };
         return ifoldrM(f, Int(0), L{1, 2, 3});
       });
       // from the last: 0 -> 5 + 0 = 5 -> 50 + 3 + 1 = 54 -> 540 + 1 + 2 = 543
       EXPECT_EQ(runFrom0(r), 543);
     }},
    {"ImapAccumLOfATree", [] {
       // The state passed along counts the nodes in pre-order: the outputs add 0, 1, 2, and 3 is
       // left at the end.
       auto r = builtApart([] {
         auto f = [h = Held(100)](const L&, Int s, Int x) { return std::pair<Int, Int>(s + 1, x * *h + s); };
         return imapAccumL(f, Int(0), smallTree());
       });
       EXPECT_EQ(r.first, 3);
       EXPECT_EQ(tree::flatten(r.second), (L{100, 201, 302}));
     }},
    {"ImapAccumROfAList", [] {
       // The count starts at the last element, which gets 300 + 0, while the first gets 100 + 2.
       // The list keeps its order.
       auto r = builtApart([] {
         auto f = [h = Held(100)](Int, Int s, Int x) { return std::pair<Int, Int>(s + 1, x * *h + s); };
         return imapAccumR(f, Int(0), L{1, 2, 3});
       });
       EXPECT_EQ(r.second, (L{102, 201, 300}));
     }},
    {"ItoListOfACompose", [] {
       // No function is involved, so only the container could be missed. The index pairs are made
       // as the list is read, with 2 at (1, 0).
       auto r = builtApart([] { return itoList(CLL(List<L>{{1}, {2}})); });
       EXPECT_EQ(r, (List<std::pair<std::pair<Int, Int>, Int>>{{{0, 0}, 1}, {{1, 0}, 2}}));
     }},
};
// Hands the whole table to the shared suite, so a further case needs only a new entry above.
STRATA_FORCED_LATER_SUITE(Keywalk, cases);

}  // namespace test_owned
}  // namespace strata::keywalk
