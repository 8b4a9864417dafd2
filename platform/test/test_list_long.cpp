// Lists of millions of cells walked, held and destroyed on a small stack or
// a host thread's, apart from the other list tests so that this file alone
// is compiled optimised.
#include <gtest/gtest.h>

#include "strata_test/Counted.hpp"
#include "strata_test/SmallStack.hpp"
#include "strata/Data/List.hpp"

namespace test_list_long {

using namespace strata;
using strata_test::Counted;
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

TEST(ListLong, ZipAndAppendOverAMillionHeldCellsOnTheHostStack) {
  // Built by cons, as a program builds a list: onto the list given up (runs)
  // and onto the list still held (cells); ys one element longer, so the two
  // walks of a zip are never in step with each other's stretches or runs.
  for (bool given : {false, true}) strata_test::onHostStack([given] {
    const Int n = 1'000'000;
    List<Int> xs, ys = List<Int>{-2};
    for (Int i = n; i-- > 0;) {
      xs = given ? cons(i, std::move(xs)) : cons(i, xs);
      ys = given ? cons(2 * i, std::move(ys)) : cons(2 * i, ys);
    }
    Int pairs = 0, wrong = 0;
    for (auto it = platform::detail::walk(zip(xs, ys)); it != ListIterator<std::pair<Int, Int>>(); ++it, ++pairs)
      wrong += it->first != pairs || it->second != 2 * pairs;
    EXPECT_EQ(pairs, n);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(length(zip(ys, xs)), n);
    EXPECT_EQ(length(append(xs, ys)), 2 * n + 1);
    EXPECT_EQ(sum(append(xs, ys)), 3 * (n * (n - 1) / 2) - 2);
    const List<Int> both = append(xs, ys);  // held, so kept as it is walked
    EXPECT_EQ(index(both, n - 1), n - 1);
    EXPECT_EQ(index(both, n), 0);
    EXPECT_EQ(last(both), -2);
    EXPECT_EQ(length(both), 2 * n + 1);
    EXPECT_EQ(length(reverse(both)), 2 * n + 1);
    EXPECT_EQ(head(reverse(both)), -2);
  });
}

TEST(ListLong, ResultsOverAMillionHeldCellsAreFreedBehindTheWalk) {
  strata_test::onHostStack([] {
    const Int n = 1'000'000;
    List<Counted> xs, ys;
    for (Int i = n; i-- > 0;) {
      xs = cons(Counted(i), std::move(xs));
      ys = cons(Counted(-i), std::move(ys));
    }
    const Int held = Counted::live;
    auto walked = [&](auto&& make, Int want) {
      Counted::reset();
      Int k = 0;
      for (auto it = platform::detail::walk(make()); it != decltype(it)(); ++it) ++k;
      EXPECT_EQ(k, want);
      EXPECT_EQ(Counted::live, held);
      return Counted::peak - held;  // the copies alive at once
    };
    EXPECT_LT(walked([&] { return zip(xs, ys); }, n), 2000);
    EXPECT_LT(walked([&] { return append(xs, ys); }, 2 * n), 2000);
    EXPECT_LT(walked([&] { return append(append(xs, ys), xs); }, 3 * n), 4000);
  });
}

}  // namespace test_list_long
