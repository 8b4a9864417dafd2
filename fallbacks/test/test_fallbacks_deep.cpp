// Defaults in long runs on a host thread's 8 MiB stack: a default action
// repeated, a default function mapped, default monoid values joined, each
// a loop over its elements.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "strata/Data/Fallbacks.hpp"
#include "strata/Control/Monad.hpp"
#include "strata_test/DeepCases.hpp"

namespace strata {
namespace test_fallbacks_deep {

constexpr Int kLoop = 1000000;

TEST(FallbacksDeep, EachFinishesOnAHostStackWithItsResult) {
  strata_test::onHostStackEach({
      {"the default action run a million times",
       [] {
         // The counter sits behind a shared pointer because the continuation captures by copy;
         // each copy then counts into the one Int read below.
         auto runs = std::make_shared<Int>(0);
         IO<Int> counted = Monad<TyIO>::bind(def<IO<Int>>(), [runs](Int x) {
           *runs += 1;
           return Applicative<TyIO>::pure(x);
         });
         runIO(replicateM_(kLoop, counted));
         // replicateM_ drops the results, so the count is what shows that each repetition ran.
         EXPECT_EQ(*runs, kLoop);
       }},
      {"the default function over a million elements",
       [] {
         Function<Int(Int)> f = def<Function<Int(Int)>>();
         List<Int> xs = list::map(f, List<Int>(std::vector<Int>(std::size_t(kLoop), Int(5))));
         EXPECT_EQ(length(xs), kLoop);
         // The elements were 5, so an unmapped list would sum to 5000000; the length check above
         // rules out an empty list, which also sums to 0.
         EXPECT_EQ(foldlStrict([](Int a, Int x) { return a + x; }, Int(0), xs), 0);
       }},
      {"a million default monoid values joined",
       [] {
         using T = std::tuple<Sum<Int>, Product<Int>, monoid::First<Int>, Dual<Sum<Int>>>;
         // Each component is its monoid's identity, so the join equals a single element: 0 + 0 =
         // 0, 1 * 1 = 1, and Nothing with Nothing stays Nothing.
         std::vector<T> v(std::size_t(kLoop), def<T>());
         T all = mconcat(List<T>(std::move(v)));
         EXPECT_EQ(std::get<0>(all).getSum, 0);
         EXPECT_EQ(std::get<1>(all).getProduct, 1);
         EXPECT_FALSE(std::get<2>(all).getFirst.has_value());
         EXPECT_EQ(std::get<3>(all).getDual.getSum, 0);
       }},
      {"a million deferred defaults, each forced once",
       [] {
         // def runs once and the vector copies its result; the deferred Integer is computed no
         // earlier than the force in the loop.
         std::vector<Lazy<Integer>> v(std::size_t(kLoop), def<Lazy<Integer>>());
         Integer total = def<Integer>();
         for (const auto& l : v) total = total + l.force();
         EXPECT_EQ(total, Integer(0));
       }},
  });
}

}  // namespace test_fallbacks_deep
}  // namespace strata
