// Regrouping and swapping over long inputs on a host thread's 8 MiB stack:
// each touches only the nested constructors, so long components pass
// through untouched and a million steps are a loop.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "strata/Data/Bifunctor/Regroup.hpp"
#include "strata/Data/Bifunctor/Swap.hpp"
#include "strata_test/DeepCases.hpp"

namespace strata::regroup {
namespace test_regroup_deep {

constexpr Int kLoop = 1000000;

List<Int> ones(Int n) { return List<Int>(std::vector<Int>(std::size_t(n), Int(1))); }

// Each case runs a million steps or carries a million elements, so an implementation whose stack
// use grew with either could overflow.
TEST(RegroupDeep, EachFinishesOnAHostStackWithItsResult) {
  strata_test::onHostStackEach({
      {"swap over a million pairs of a list",
       [] {
         std::vector<std::pair<Int, Int>> v;
         v.reserve(std::size_t(kLoop));
         for (Int i = 0; i < kLoop; ++i) v.emplace_back(i, -i);
         auto swapped = list::map([](const std::pair<Int, Int>& p) { return swap(p); }, List<std::pair<Int, Int>>(std::move(v)));
         Int n = 0;
         // Swapping (i, -i) gives (-i, i), so the element at position n must start with -n.
         // Counting in n also lets the next check catch a shortened list.
         for (const auto& [a, b] : swapped) EXPECT_EQ(a, -(n++)) << b;
         EXPECT_EQ(n, kLoop);
       }},
      {"a million round trips of regroup and unregroup",
       [] {
         using E = Either<Either<Int, Int>, Int>;
         // Left(Right 3) is the shape whose constructors change both ways: each pass goes through
         // Right(Left 3) and back.
         E x(Left(Either<Int, Int>(Right(Int(3)))));
         for (Int i = 0; i < kLoop; ++i) x = unregroup(regroup(x));
         EXPECT_EQ(x, E(Left(Either<Int, Int>(Right(Int(3))))));
         auto t = std::tuple<Int, Int, Int>(1, 2, 3);
         // The count is even, so the swaps cancel out; an odd kLoop would leave (1, 3, 2).
         for (Int i = 0; i < kLoop; ++i) t = swap(t);
         EXPECT_EQ(t, (std::tuple<Int, Int, Int>(1, 2, 3)));
       }},
      {"long components pass through untouched",
       [] {
         List<Int> xs = ones(kLoop);
         auto r = regroup(std::pair<std::pair<List<Int>, List<Int>>, List<Int>>({xs, xs}, xs));
         EXPECT_EQ(length(r.second.second), kLoop);
         // Equality walks the whole list, so this checks contents as well as length.
         EXPECT_TRUE(r.first == xs);
         auto t = regroup(tagged::Tagged<tagged::Tagged<Int, Int>, List<Int>>(xs));
         EXPECT_EQ(length(t.unTagged.unTagged), kLoop);
       }},
  });
}

}  // namespace test_regroup_deep
}  // namespace strata::regroup
