// mapAccumM over a million elements on a host thread's stack: one loop in
// the monads that show their value at once, IO's loop otherwise; the state
// threads through every element once.
#include <gtest/gtest.h>

#include "strata/Data/Traversable/Compat.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Map.hpp"
#include "strata_test/DeepCases.hpp"

namespace test_preludeshim_deep {

using namespace strata;
namespace ps = strata::preludeshim;
constexpr Int kLong = 1000000;
// The traversals that build one state action per element before running
// them (over IO, over a map's tree): a tenth, since a million of them take
// gigabytes under the sanitizers.
constexpr Int kBuilt = 100000;

TEST(TraversableCompat, MapAccumMOverAMillionElements) {
  const List<Int> xs = rangeFromTo(Int(1), kLong);
  strata_test::onHostStackEach({
      {"in Identity",
       [&] {
         auto r = ps::mapAccumM<TyIdentity>([](Int s, Int a) { return Identity(std::pair(s + a, s)); }, Int(0), xs).runIdentity;
         EXPECT_EQ(r.first, kLong * (kLong + 1) / 2);
         EXPECT_EQ(strata::index(r.second, kLong - 1), (kLong - 1) * kLong / 2);
       }},
      {"in Maybe, stopping at the last element",
       [&] {
         Int calls = 0;
         auto r = ps::mapAccumM<TyMaybe>([&calls](Int s, Int a) -> Maybe<std::pair<Int, Int>> {
           ++calls;
           if (a == kLong) return Nothing;
           return std::pair(s + 1, a);
         }, Int(0), xs);
         EXPECT_FALSE(r.has_value());
         EXPECT_EQ(calls, kLong);
         auto ok = ps::mapAccumM<TyMaybe>([](Int s, Int a) { return Just(std::pair(s + 1, a - s)); }, Int(0), xs);
         ASSERT_TRUE(ok.has_value());
         EXPECT_EQ(ok->first, kLong);
       }},
      {"in IO",
       [&] {
         auto r = runIO(ps::mapAccumM<TyIO>([](Int s, Int a) { return pure<TyIO>(std::pair(s + a, a)); }, Int(0),
                                            rangeFromTo(Int(1), kBuilt)));
         EXPECT_EQ(r.first, kBuilt * (kBuilt + 1) / 2);
         EXPECT_EQ(strata::length(r.second), kBuilt);
       }},
      {"over a map",
       [&] {
         std::vector<std::pair<Int, Int>> kv;
         for (Int i = 0; i < kBuilt; ++i) kv.emplace_back(i, 1);
         auto r = ps::mapAccumM<TyMaybe>([](Int s, Int a) { return Just(std::pair(s + a, s)); }, Int(0), map::fromList(kv));
         ASSERT_TRUE(r.has_value());
         EXPECT_EQ(r->first, kBuilt);
         EXPECT_EQ(map::lookup(kBuilt - 1, r->second), Just(kBuilt - 1));
       }},
  });
}

}  // namespace test_preludeshim_deep
