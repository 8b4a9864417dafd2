// The reader of Window inside many parentheses: a small constant of memory
// a level, balanced or not.
#include <gtest/gtest.h>

#include "strata/System/Console/Windowdims.hpp"
#include "strata_test/ReadLevels.hpp"

namespace test_windowdims_read_bounds {

using strata::windowdims::Window;
using strata_test::expectPerLevel;
using strata_test::nested;

TEST(WindowReadBounds, ParenthesesCostLittleMemoryPerLevel) {
  using W = Window<strata::Int>;
  expectPerLevel("Window", 1000, 1024, [](std::size_t n) {
    EXPECT_EQ(strata::readMaybe<W>(nested(n, "Window {height = 24, width = 80}", true)), strata::Maybe<W>(W(24, 80)));
  });
  expectPerLevel("Window, unbalanced", 1000, 1024, [](std::size_t n) {
    EXPECT_FALSE(strata::readMaybe<W>(nested(n, "Window {height = 24, width = 80}", false)));
  });
}

}  // namespace test_windowdims_read_bounds
