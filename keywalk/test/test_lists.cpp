// Indexed walks of lists, non-empty lists, zip lists and sequences, and the
// defaults of the interfaces.
#include <gtest/gtest.h>

#include "strata/WithIndex.hpp"

namespace strata::keywalk {
namespace test_lists {

using Pairs = std::vector<std::pair<Int, Int>>;

// Indices start at 0, so 7, 8, 9 become 7, 108, 209. The endless list requires cells to be made
// only when read.
TEST(ListIndexed, MapCountsFromZeroAndWorksOnEndlessLists) {
  List<Int> xs = keywalk::imap([](Int i, Int x) { return i * 100 + x; }, List<Int>{7, 8, 9});
  EXPECT_EQ(xs.toVector(), (std::vector<Int>{7, 108, 209}));
  List<Int> ys = keywalk::imap([](Int i, Int x) { return i + x; }, rangeFrom(Int(10)));
  // Only three cells are demanded: 10 + 0, 11 + 1 and 12 + 2.
  EXPECT_EQ(take(3, ys).toVector(), (std::vector<Int>{10, 12, 14}));
  EXPECT_TRUE(keywalk::imap([](Int, Int x) { return x; }, List<Int>()).null());
}

// The brackets in the strings show how the calls nest, and so reveal the grouping as well as the
// order of the folds.
TEST(ListIndexed, FoldsPassIndexAccumulatorElementInTheirOrders) {
  List<Int> xs{10, 20, 30};
  // The right fold takes its rest last and deferred, so z sits innermost beside the final element.
  auto r = keywalk::ifoldr([](Int i, Int x, const Lazy<String>& rest) { return "(" + std::to_string(i) + ":" + std::to_string(x) + " " + *rest + ")"; },
                  String("z"), xs);
  EXPECT_EQ(r, "(0:10 (1:20 (2:30 z)))");
  // The left fold takes its accumulator between the index and the element, and z sits beside the
  // first element.
  auto l = keywalk::ifoldl([](Int i, String acc, Int x) { return "(" + acc + " " + std::to_string(i) + ":" + std::to_string(x) + ")"; },
                  String("z"), xs);
  EXPECT_EQ(l, "(((z 0:10) 1:20) 2:30)");
  auto ls = keywalk::ifoldlStrict([](Int i, String acc, Int x) { return "(" + acc + " " + std::to_string(i) + ":" + std::to_string(x) + ")"; },
                         String("z"), xs);
  // Being strict may change when the steps run but not how they are grouped, so both forms must
  // give the same string.
  EXPECT_EQ(ls, l);
  auto rs = keywalk::ifoldrStrict([](Int i, Int x, String acc) { return "(" + std::to_string(i) + ":" + std::to_string(x) + " " + acc + ")"; },
                         String("z"), xs);
  EXPECT_EQ(rs, r);
  EXPECT_EQ(keywalk::ifoldMap([](Int i, Int x) { return List<Int>{i, x}; }, xs).toVector(), (std::vector<Int>{0, 10, 1, 20, 2, 30}));
  // Works out as 0 + 20 + 60 = 80.
  EXPECT_EQ(keywalk::ifoldMapStrict([](Int i, Int x) { return Sum<Int>(i * x); }, xs).getSum, 80);
}

TEST(ListIndexed, RightFoldAndFirstPresentStopOnEndlessLists) {
  // Once position 3 is met the left side of the || is true and the rest is not forced, which is
  // what ends the walk of an endless list.
  Bool found = keywalk::ifoldr([](Int i, Int x, const Lazy<Bool>& rest) { return (i == 3 && x == 13) || *rest; }, false, rangeFrom(Int(10)));
  EXPECT_TRUE(found);
  // Elements 10, 11 and 12 give Nothing, and 13 at index 3 is the first present value. Combining
  // must not look at the right side after that.
  auto first = keywalk::ifoldMap([](Int i, Int x) { return monoid::First<Int>(x > 12 ? Maybe<Int>(i) : Nothing); }, rangeFrom(Int(10)));
  EXPECT_EQ(first.getFirst, Just(Int(3)));
}

// Index 1 throws and index 2 ignores its accumulator, so the error surfaces only if each step is
// evaluated as it is reached.
TEST(ListIndexed, StrictLeftFoldRaisesAtAFailingStep) {
  auto step = [](Int i, Int acc, Int) -> Int {
    if (i == 1) throw ErrorCall("boom");
    return i == 2 ? 0 : acc;
  };
  EXPECT_THROW(keywalk::ifoldlStrict(step, Int(0), List<Int>{1, 2, 3}), ErrorCall);
}

TEST(ListIndexed, StrictLeftFoldRunsInConstantStack) {
  List<Int> xs = take(1000000, rangeFrom(Int(0)));
  // Each position equals its element, so each step adds one and the total also proves that the
  // index keeps pace with the list.
  EXPECT_EQ(keywalk::ifoldlStrict([](Int i, Int acc, Int x) { return acc + (i == x ? 1 : 0); }, Int(0), xs), 1000000);
}

TEST(ListIndexed, TraverseRunsEffectsInOrderFromTheOffset) {
  std::vector<Int> seen;
  auto f = [&seen](Int i, Int x) { seen.push_back(i); return Just(i + x); };
  // The offset is the index of the first element, so the sums are 1 + 5, 2 + 6 and 3 + 7.
  EXPECT_EQ(keywalk::itraverseListOff(5, f, List<Int>{1, 2, 3}), Just(List<Int>{6, 8, 10}));
  EXPECT_EQ(seen, (std::vector<Int>{5, 6, 7}));
  // An empty list gives a present, empty result without calling f.
  EXPECT_EQ(keywalk::itraverse(f, List<Int>()), Just(List<Int>()));
  // One absent result, at index 1, makes the whole traversal absent.
  EXPECT_EQ(keywalk::itraverse([](Int i, Int) { return i == 1 ? Maybe<Int>() : Just(i); }, List<Int>{1, 2, 3}), Maybe<List<Int>>());
}

// The head is stored apart from the tail, so the tail's own count has to be shifted by one for the
// indices to run on.
TEST(NonEmptyIndexed, HeadIsZeroTailFromOne) {
  NonEmpty<Int> xs(5, List<Int>{6, 7});
  auto ys = keywalk::imap([](Int i, Int x) { return i * 10 + x; }, xs);
  EXPECT_EQ(ys.toList().toVector(), (std::vector<Int>{5, 16, 27}));
  std::vector<Int> seen;
  auto r = keywalk::itraverse([&seen](Int i, Int x) { seen.push_back(i); return Just(x); }, xs);
  EXPECT_TRUE(r.has_value());
  EXPECT_EQ(seen, (std::vector<Int>{0, 1, 2}));
  EXPECT_EQ(keywalk::ifoldl([](Int i, List<Int> acc, Int) { return append(acc, List<Int>{i}); }, List<Int>(), xs).toVector(),
            (std::vector<Int>{0, 1, 2}));
  // From the last element the values are 2, then 1 + 10 * 2 = 21, then 0 + 10 * 21 = 210, so a
  // shifted index would change the digits.
  EXPECT_EQ(keywalk::ifoldr([](Int i, Int, const Lazy<Int>& r) { return i + 10 * *r; }, Int(0), xs), 210);
}

// The strict right fold visits from the end yet has to report true positions, so it counts down 2,
// 1, 0.
TEST(SeqIndexed, StrictRightFoldStartsAtTheLastPosition) {
  auto s = seq::fromList(List<Int>{10, 20, 30});
  std::vector<Int> order;
  // The result is dropped on purpose, as the order recorded by the step is what is examined.
  keywalk::ifoldrStrict([&order](Int i, Int, Int acc) { order.push_back(i); return acc; }, Int(0), s);
  EXPECT_EQ(order, (std::vector<Int>{2, 1, 0}));
  EXPECT_EQ(keywalk::ifoldl([](Int i, List<Int> acc, Int) { return append(acc, List<Int>{i}); }, List<Int>(), s).toVector(),
            (std::vector<Int>{0, 1, 2}));
  EXPECT_EQ(keywalk::ifoldr([](Int i, Int x, const Lazy<Int>& r) { return i * x + *r; }, Int(0), s), 80);
  EXPECT_EQ(keywalk::ifoldMap([](Int i, Int x) { return List<Int>{i, x}; }, s).toVector(), (std::vector<Int>{0, 10, 1, 20, 2, 30}));
}

// The walks of a zip list have to give the same indices and orders as those of the list inside it.
TEST(ZipListIndexed, FoldsComeFromTheTraversal) {
  ZipList<Int> z(List<Int>{10, 20, 30});
  // The accumulator goes 0, then 0 + 0 + 1 = 1, then 10 + 1 + 2 = 13, then 130 + 2 + 3 = 135.
  EXPECT_EQ(keywalk::ifoldl([](Int i, Int acc, Int x) { return acc * 10 + i + x / 10; }, Int(0), z), 135);
  EXPECT_EQ(keywalk::ifoldr([](Int i, Int x, const Lazy<Int>& r) { return i * x + *r; }, Int(0), z), 80);
  EXPECT_EQ(keywalk::ifoldMapStrict([](Int i, Int) { return List<Int>{i}; }, z).toVector(), (std::vector<Int>{0, 1, 2}));
  // Starting from the last position, putting each index in front leaves them ascending.
  EXPECT_EQ(keywalk::ifoldrStrict([](Int i, Int, List<Int> acc) { return cons(i, acc); }, List<Int>(), z).toVector(),
            (std::vector<Int>{0, 1, 2}));
  EXPECT_EQ(keywalk::imap([](Int i, Int x) { return i + x; }, z).getZipList.toVector(), (std::vector<Int>{10, 21, 32}));
}

// The neutral element has an effect but no meaningful value, so it holds a deferred error. Asking
// whether the effect is present must not set that error off.
TEST(TraversedSequenced, MemptyValueRaisesOnlyWhenDemanded) {
  auto t = Monoid<Traversed<Int, TyMaybe>>::mempty();
  ASSERT_TRUE(getTraversed(t).has_value());
  try {
    // Forcing is what raises. If it returned, the next line would end the test as failed.
    getTraversed(t)->force();
    FAIL();
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "Traversed: value used");
    ASSERT_TRUE(e.callStack().has_value());
    // The error also carries a call stack, whose first entry names the source file recorded for
    // the raise.
    EXPECT_EQ((*e.callStack())[0].second.srcLocFile, "src/WithIndex");
  }
  auto s = Monoid<Sequenced<Int, TyMaybe>>::mempty();
  EXPECT_THROW(getSequenced(s)->force(), ErrorCall);
}

// Compares addresses, so it checks that the second argument itself comes back and not a copy. The
// first argument would throw if it were called.
TEST(CoerceCompat, HandsTheFunctionOnUnchanged) {
  auto f = [](Int x) { return x + 1; };
  auto failing = [](Int) -> Int { throw ErrorCall("never"); };
  auto& g = wrapResult(failing, f);
  EXPECT_EQ(&g, &f);
}

}  // namespace test_lists
}  // namespace strata::keywalk
