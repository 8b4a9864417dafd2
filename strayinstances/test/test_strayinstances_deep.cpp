// The stray implementations over long inputs on a host thread's 8 MiB
// stack: ranges of Down values built on demand, comparisons of long lists
// through their representation, tuples mapped a million times.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "strata/Data/Orphans.hpp"
#include "strata/Kiln/Generics/List.hpp"
#include "strata_test/DeepCases.hpp"

namespace strata {
namespace test_strayinstances_deep {

constexpr Int kLoop = 1000000;

TEST(StrayInstancesDeep, EachFinishesOnAHostStackWithItsResult) {
  strata_test::onHostStackEach({
      {"a million Down values counted down",
       [] {
         auto xs = Enum<Down<Int>>::enumFromTo(Down<Int>(kLoop), Down<Int>(1));
         Int n = 0, last = 0;
         for (const auto& d : xs) {
           ++n;
           last = d.getDown;
         }
         EXPECT_EQ(n, kLoop);
         EXPECT_EQ(last, 1);
         auto evens = Enum<Down<Int>>::enumFromThenTo(Down<Int>(2 * kLoop), Down<Int>(2 * kLoop - 2), Down<Int>(1));
         EXPECT_EQ(length(evens), kLoop);
       }},
      {"the endless Down range, a million taken",
       [] { EXPECT_EQ(length(take(kLoop, Enum<Down<Int>>::enumFrom(Down<Int>(0)))), kLoop); }},
      {"long lists compared through their representation",
       [] {
         std::vector<Int> v(std::size_t(kLoop), Int(1));
         List<Int> xs(v);
         v.back() = 2;
         List<Int> ys(v);
         using G = generics::Generically1<TyCon<List>, Int>;
         EXPECT_TRUE(G(xs) == G(xs));
         EXPECT_TRUE(G(xs) != G(ys));
         EXPECT_TRUE(G(xs) < G(ys));
       }},
      {"a five-tuple mapped a million times",
       [] {
         auto t = std::tuple<Int, Int, Int, Int, Int>(1, 2, 3, 4, 0);
         for (Int i = 0; i < kLoop; ++i) t = fmap([](Int x) { return x + 1; }, t);
         EXPECT_EQ(std::get<4>(t), kLoop);
         EXPECT_EQ(std::get<0>(t), 1);
       }},
  });
}

}  // namespace test_strayinstances_deep
}  // namespace strata
