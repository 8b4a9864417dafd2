// Lists of millions of cells walked, held and destroyed on a small stack,
// apart from the other list tests so that this file alone is compiled
// optimised.
#include <gtest/gtest.h>

#include "strata_test/SmallStack.hpp"
#include "strata/Data/List.hpp"

namespace test_list_long {

using namespace strata;
using strata_test::onSmallStack;

TEST(ListLong, TenMillionCellsOnDemandWalkedAndFreedOnASmallStack) {
  onSmallStack([] {
    const Int n = 10'000'000;
    EXPECT_EQ(sum(rangeFromTo(Int(1), n)), n * (n + 1) / 2);
    const Int m = 1'000'000;
    auto step = [](Int x) { return (x * 3 + 1) % 1000003; };
    EXPECT_EQ(length(list::map([](Int x) { return x + 1; }, take(m, iterate(step, Int(0))))), m);
  });
}

TEST(ListLong, HeldLongListsAreWalkedAndDestroyedOnASmallStack) {
  onSmallStack([] {
    const Int n = 2'000'000;
    {
      // memoised: every cell stays reachable from the head until it goes
      List<Int> xs = rangeFromTo(Int(1), n);
      EXPECT_EQ(length(xs), n);
      Int s = 0;
      for (Int x : xs) s += x;
      EXPECT_EQ(s, n * (n + 1) / 2);
      EXPECT_EQ(last(xs), n);
    }
    {
      List<Int> ys;
      for (Int i = 0; i < n; ++i) ys = cons(i, std::move(ys));
      List<Int> zs = ys;
      EXPECT_EQ(index(zs, n - 1), 0);
      List<Int> r = reverse(ys);
      EXPECT_EQ(head(r), 0);
      EXPECT_EQ(foldrStrict([](Int x, Int acc) { return x + acc; }, Int(0), ys), n * (n - 1) / 2);
    }
  });
}

}  // namespace test_list_long
