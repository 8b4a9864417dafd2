// These-values over long inputs on a host thread's 8 MiB stack: the
// partitions and filters walk on demand, traversals, combinations, bytes,
// hashes and comparisons of long components are loops.
#include <gtest/gtest.h>

#include <vector>

#include "strata/Data/Binary.hpp"
#include "strata/Data/These.hpp"
#include "strata/Data/These/Combinators.hpp"
#include "strata_test/DeepCases.hpp"

namespace strata::these {
namespace test_these_deep {

// Runs operations on these-values over million-element inputs, each case handed as a named lambda
// to one runner, so the check is that every walk finishes as well as what it yields. Two builders
// supply the inputs: a list cycling through the three shapes, and a list of ones. Expected values
// are mostly counts derived from the length, so no second large structure has to be written out.
constexpr Int kLoop = 1000000;
using T = These<Int, Int>;

List<T> mixed(Int n) {
  std::vector<T> v;
  v.reserve(std::size_t(n));
  // Shapes cycle by remainder: i = 0 gives This 0, i = 1 gives That 1, i = 2 gives These 2 2.
  for (Int i = 0; i < n; ++i) v.push_back(i % 3 == 0 ? T(This(i)) : i % 3 == 1 ? T(That(i)) : T(i, i));
  return List<T>(std::move(v));
}
List<Int> ones(Int n) { return List<Int>(std::vector<Int>(std::size_t(n), Int(1))); }

TEST(TheseLongInputs, EachFinishesOnAHostStackWithItsResult) {
  strata_test::onHostStackEach({
      {"partitions and filters of a million values",
       [] {
         auto [as, bs, abs] = partitionThese(mixed(kLoop));
         EXPECT_EQ(length(as) + length(bs) + length(abs), kLoop);
         EXPECT_EQ(length(catHere(mixed(kLoop))), length(as) + length(abs));
         EXPECT_EQ(length(catThere(mixed(kLoop))), length(bs) + length(abs));
       }},
      {"a million values joined with <>",
       [] {
         using S = These<Sum<Int>, Sum<Int>>;
         std::vector<S> v(std::size_t(kLoop), S(Sum<Int>(1), Sum<Int>(2)));
         // The head holds zeros, so the sums come only from the million list elements: 1 and 2
         // apiece.
         S all = sconcat(NonEmpty<S>(S(Sum<Int>(0), Sum<Int>(0)), List<S>(std::move(v))));
         EXPECT_EQ(all.here().getSum, kLoop);
         EXPECT_EQ(all.there().getSum, 2 * kLoop);
       }},
      {"a traversal of a million elements in These",
       [] {
         using E = These<Sum<Int>, Int>;
         // Each element contributes Sum 1 on the first side, so the combined first component
         // counts the elements visited.
         auto r = traverse([](Int x) { return E(Sum<Int>(1), x); }, ones(kLoop));
         ASSERT_TRUE(r.isThese());
         EXPECT_EQ(r.here().getSum, kLoop);
         EXPECT_EQ(length(r.there()), kLoop);
       }},
      {"bytes, hash and order of long components",
       [] {
         using L = These<List<Int>, List<Int>>;
         L x(ones(kLoop), ones(kLoop)), y(ones(kLoop), ones(kLoop));
         EXPECT_TRUE(x == y);
         EXPECT_EQ(hashable::hashWithSalt(1, x), hashable::hashWithSalt(1, y));
         EXPECT_EQ(binary::decode<L>(binary::encode(x)), x);
         EXPECT_EQ(binary::decode<List<T>>(binary::encode(mixed(kLoop))), mixed(kLoop));
       }},
  });
}

}  // namespace test_these_deep
}  // namespace strata::these
