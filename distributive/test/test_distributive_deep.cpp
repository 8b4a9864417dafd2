// Long and deep inputs on a host thread's 8 MiB stack: turning a million
// values inside out is a loop (the lists are mapped on demand), and so is a
// composition read through many layers of functions.
#include "strata/Data/Distributive.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "strata/Data/List.hpp"
#include "strata_test/DeepCases.hpp"

namespace strata::distributive {
namespace test_distributive_deep {

constexpr Int kLoop = 1000000;



TEST(DistributiveDeep, EachFinishesOnAHostStackWithItsResult) {
  strata_test::onHostStackEach({
      {"a million identities",
       [] {
         std::vector<Identity<Int>> v;
         for (Int i = 0; i < kLoop; ++i) v.emplace_back(Int(1));
         EXPECT_EQ(strata::sum(distribute(List<Identity<Int>>(std::move(v))).runIdentity), kLoop);
       }},
      {"a million functions read at one argument",
       [] {
         std::vector<Function<Int(Int)>> v(kLoop, Function<Int(Int)>([](Int e) { return e; }));
         EXPECT_EQ(strata::sum(distribute(List<Function<Int(Int)>>(std::move(v)))(2)), 2 * kLoop);
       }},
      {"collect into a product of a million pairs",
       [] {
         using P = functor::Product<TyIdentity, TyIdentity, Int>;
         auto c = collect([](Int x) { return P(Identity(x), Identity(-x)); }, take(kLoop, repeat(Int(1))));
         EXPECT_EQ(strata::sum(c.fst.runIdentity), kLoop);
         EXPECT_EQ(strata::sum(c.snd.runIdentity), -kLoop);
       }},
  });
}

}  // namespace test_distributive_deep
}  // namespace strata::distributive
