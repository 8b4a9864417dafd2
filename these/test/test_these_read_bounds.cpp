// The readers of These and These1 inside many parentheses: a small constant
// of memory a level, balanced or not.
#include <gtest/gtest.h>

#include "strata/Data/Functor/These.hpp"
#include "strata/Data/These.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"
#include "strata_test/ReadLevels.hpp"

namespace strata::these {
namespace test_these_read_bounds {

using strata_test::expectPerLevel;
using strata_test::nested;

TEST(TheseReadBounds, ParenthesesCostLittleMemoryPerLevel) {
  using T = These<Int, Int>;
  expectPerLevel("These", 1000, 1024, [](std::size_t n) {
    auto v = readMaybe<T>(nested(n, "These 1 (-2)", true));
    ASSERT_TRUE(v);
    EXPECT_EQ(show(*v), "These 1 (-2)");
  });
  expectPerLevel("These, unbalanced", 1000, 1024,
                 [](std::size_t n) { EXPECT_FALSE(readMaybe<T>(nested(n, "This 1", false))); });
  using T1 = These1<TyCon<Maybe>, TyCon<Maybe>, Int>;
  expectPerLevel("These1", 1000, 1024, [](std::size_t n) {
    auto v = readMaybe<T1>(nested(n, "These1 (Just 1) Nothing", true));
    ASSERT_TRUE(v);
    EXPECT_EQ(show(*v), "These1 (Just 1) Nothing");
  });
}

}  // namespace test_these_read_bounds
}  // namespace strata::these
