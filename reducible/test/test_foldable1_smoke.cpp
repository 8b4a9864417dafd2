/*
 * Checks maximum, head and the lazy and strict folds on one small list, using subtraction because
 * its result depends on grouping.
 */
#include <gtest/gtest.h>
#include "Data/Foldable1.hpp"
using namespace strata;
namespace r = strata::reducible;
TEST(Smoke, NonEmpty) {
  NonEmpty<Int> xs{1, 2, 3};
  EXPECT_EQ(r::maximum(xs), 3);
  EXPECT_EQ(r::head(xs), 1);
  // Groups to the right: 1 - (2 - 3) = 2.
  EXPECT_EQ(r::foldr1([](Int a, const Lazy<Int>& b) { return a - *b; }, xs), 2);
  // Groups to the left: (1 - 2) - 3 = -4.
  EXPECT_EQ(r::foldl1([](const Lazy<Int>& a, Int b) { return *a - b; }, xs), -4);
  EXPECT_EQ(r::foldr1Strict([](Int a, Int b) { return a - b; }, xs), 2);
  EXPECT_EQ(r::foldl1Strict([](Int a, Int b) { return a - b; }, xs), -4);
}
