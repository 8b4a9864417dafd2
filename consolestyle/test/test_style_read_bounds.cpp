// The readers of SGR and Color inside many parentheses: a small constant of
// memory a level (each constructor alternative used to copy the whole
// parser at every level), balanced or not.
#include <gtest/gtest.h>

#include "strata/System/Console/ANSI/Types.hpp"
#include "strata_test/ReadLevels.hpp"

namespace test_style_read_bounds {

using namespace strata::consolestyle;
using strata_test::expectPerLevel;
using strata_test::nested;

TEST(StyleReadBounds, ParenthesesCostLittleMemoryPerLevel) {
  expectPerLevel("SGR", 1000, 1024, [](std::size_t n) {
    auto v = strata::readMaybe<SGR>(nested(n, "SetColor Foreground Vivid Red", true));
    ASSERT_TRUE(v);
    EXPECT_EQ(strata::show(*v), "SetColor Foreground Vivid Red");
  });
  expectPerLevel("SGR, unbalanced", 1000, 1024,
                 [](std::size_t n) { EXPECT_FALSE(strata::readMaybe<SGR>(nested(n, "Reset", false))); });
  expectPerLevel("Color", 1000, 1024,
                 [](std::size_t n) { EXPECT_EQ(strata::readMaybe<Color>(nested(n, "Red", true)), Color::Red); });
}

}  // namespace test_style_read_bounds
