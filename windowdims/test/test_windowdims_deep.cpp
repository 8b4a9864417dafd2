// A window's traversal and folds where they reach a million elements, on a
// host thread's stack: the list applicative's million choices, and folds
// over fields that are long lists.
#include <gtest/gtest.h>

#include "strata/System/Console/Windowdims.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata_test/SmallStack.hpp"

namespace test_windowdims_deep {

using namespace strata::windowdims;
using strata::Int;
using strata::List;

// 0, 1, ..., n - 1.
List<Int> upTo(Int n) {
  std::vector<Int> v;
  for (Int i = 0; i < n; ++i) v.push_back(i);
  return List<Int>(v);
}

TEST(WindowDeep, MillionElementCases) {
  strata_test::onHostStack([] {
    // A thousand choices for each field: a million windows, the height's
    // choices outermost.
    List<Window<Int>> all = strata::traverse([](Int) { return upTo(1000); }, Window<Int>(0, 0));
    Int count = 0, heights = 0;
    bool inOrder = true;
    for (const Window<Int>& w : all) {
      inOrder = inOrder && w.height == count / 1000 && w.width == count % 1000;
      heights += w.height;
      ++count;
    }
    EXPECT_EQ(count, 1000000);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(heights, 1000 * 499500);

    // Folds over fields of half a million each.
    Window<List<Int>> halves(upTo(500000), upTo(500000));
    List<Int> joined = strata::fold(halves);
    Int n = 0, total = 0;
    for (Int x : joined) ++n, total += x;
    EXPECT_EQ(n, 1000000);
    EXPECT_EQ(total, 2 * (Int(500000) * 499999 / 2));
    Window<Int> sums = strata::fmap([](const List<Int>& xs) { return strata::sum(xs); }, halves);
    EXPECT_EQ(sums, Window<Int>(Int(500000) * 499999 / 2, Int(500000) * 499999 / 2));
    EXPECT_EQ(strata::foldr([](const List<Int>& xs, const strata::Lazy<Int>& acc) { return strata::length(xs) + *acc; }, Int(0), halves),
              1000000);
  });
}

}  // namespace test_windowdims_deep
