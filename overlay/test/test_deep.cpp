// Deep and long inputs on a host thread's 8 MiB stack. A transposition of
// many rows and a zip of many values nest one evaluation per row when the
// first position is read, so they take 10^5 (under the sanitizers each
// nested level costs one to two kilobytes); walks that are loops take 10^6.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "strata/Data/Crosswalk.hpp"
#include "strata/Data/Overlay.hpp"
#include "strata/Data/Zip.hpp"
#include "strata_test/DeepCases.hpp"

namespace strata::overlay::test {
namespace test_deep {

constexpr Int kLoop = 1000000;
constexpr Int kNested = 100000;
using L = List<Int>;



TEST(OverlayDeep, EachFinishesOnAHostStackWithItsResult) {
  strata_test::onHostStackEach({
      {"sequenceL of many rows into lists",
       [] {
         std::vector<L> rows(kNested, L{1, 2});
         List<L> cols = overlay::sequenceL(List<L>(std::move(rows)));
         ASSERT_EQ(Int(length(cols)), 2);
         EXPECT_EQ(strata::sum(cols.head()), kNested);
         EXPECT_EQ(strata::sum(cols.tail().head()), 2 * kNested);
       }},
      {"crosswalk of many elements into a Maybe",
       [] {
         auto r = overlay::crosswalk([](Int x) { return Maybe<Int>(x); }, take(kLoop, strata::repeat(Int(1))));
         ASSERT_TRUE(r.has_value());
         EXPECT_EQ(strata::sum(*r), kLoop);
       }},
      {"zippy mconcat of many values",
       [] {
         using Z = Zippy<TyCon<List>, Sum<Int>>;
         std::vector<Z> zs(kNested, Z(List<Sum<Int>>{Sum<Int>(1), Sum<Int>(2)}));
         Z r = mconcat(List<Z>(std::move(zs)));
         std::vector<Sum<Int>> v = r.getZippy.toVector();
         ASSERT_EQ(v.size(), 2u);
         EXPECT_EQ(v[0].getSum, kNested);
         EXPECT_EQ(v[1].getSum, 2 * kNested);
       }},
      {"align of two long lists",
       [] {
         auto r = overlay::alignWith([](const These<Int, Int>& t) { return t.isThese() ? t.here() + t.there() : 1; },
                                     take(kLoop, strata::repeat(Int(1))), take(kLoop / 2, strata::repeat(Int(1))));
         EXPECT_EQ(strata::sum(r), kLoop / 2 * 2 + kLoop / 2);
       }},
  });
}

}  // namespace test_deep
}  // namespace strata::overlay::test
