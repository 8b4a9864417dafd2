// The reader of UnpackedUUID inside many parentheses: a small constant of
// memory a level, balanced or not.
#include <gtest/gtest.h>

#include "uuid_support.hpp"
#include "strata_test/ReadLevels.hpp"

namespace test_uuid_read_bounds {

using namespace strata::uniqueid;
using strata_test::expectPerLevel;
using strata_test::nested;

TEST(UuidReadBounds, ParenthesesCostLittleMemoryPerLevel) {
  const UnpackedUUID u(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
  const strata::String text = strata::show(u);
  expectPerLevel("UnpackedUUID", 1000, 1024, [&](std::size_t n) {
    EXPECT_EQ(strata::readMaybe<UnpackedUUID>(nested(n, text, true)), strata::Maybe<UnpackedUUID>(u));
  });
  expectPerLevel("UnpackedUUID, unbalanced", 1000, 1024, [&](std::size_t n) {
    EXPECT_FALSE(strata::readMaybe<UnpackedUUID>(nested(n, text, false)));
  });
}

}  // namespace test_uuid_read_bounds
