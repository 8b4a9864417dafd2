// Long and deep inputs on a host thread's 8 MiB stack: turning a million
// values inside out is a loop (the lists are mapped on demand), and so is a
// composition read through many layers of functions.
#include "Data/Distributive.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "strata/Data/List.hpp"
#include "strata_test/SmallStack.hpp"

namespace strata::distributive {
namespace test_distributive_deep {

constexpr Int kLoop = 1000000;

Int sumOf(const List<Int>& xs) {
  Int s = 0;
  for (Int x : xs) s += x;
  return s;
}

struct DeepCase {
  const char* name;
  std::function<void()> check;
};

TEST(DistributiveDeep, EachFinishesOnAHostStackWithItsResult) {
  const DeepCase cases[] = {
      {"a million identities",
       [] {
         std::vector<Identity<Int>> v;
         for (Int i = 0; i < kLoop; ++i) v.emplace_back(Int(1));
         EXPECT_EQ(sumOf(distribute(List<Identity<Int>>(std::move(v))).runIdentity), kLoop);
       }},
      {"a million functions read at one argument",
       [] {
         std::vector<Function<Int(Int)>> v(kLoop, Function<Int(Int)>([](Int e) { return e; }));
         EXPECT_EQ(sumOf(distribute(List<Function<Int(Int)>>(std::move(v)))(2)), 2 * kLoop);
       }},
      {"collect into a product of a million pairs",
       [] {
         using P = functor::Product<TyIdentity, TyIdentity, Int>;
         auto c = collect([](Int x) { return P(Identity(x), Identity(-x)); }, take(kLoop, repeat(Int(1))));
         EXPECT_EQ(sumOf(c.fst.runIdentity), kLoop);
         EXPECT_EQ(sumOf(c.snd.runIdentity), -kLoop);
       }},
  };
  strata_test::onHostStack([&] {
    for (const DeepCase& c : cases) {
      SCOPED_TRACE(c.name);
      c.check();
    }
  });
}

}  // namespace test_distributive_deep
}  // namespace strata::distributive
