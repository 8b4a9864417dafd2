// What the UUID value header makes usable on its own, with no other header:
// the text forms, the literal, the builders and random version-4 UUIDs.
// Compiled as a unit of its own (no batch).
#include <gtest/gtest.h>

#include "strata/Data/Uniqueid/Values.hpp"

namespace {
using namespace strata;
using namespace strata::uniqueid;
using namespace strata::uniqueid::literals;

TEST(VisibleWithValues, ParsesShowsAndDrawsUuids) {
  constexpr UUID k = "123e4567-e89b-12d3-a456-426614174000"_uuid;
  Maybe<UUID> u = fromString("123E4567-E89B-12D3-A456-426614174000");
  ASSERT_TRUE(u);
  EXPECT_EQ(*u, k);
  EXPECT_EQ(toString(k), "123e4567-e89b-12d3-a456-426614174000");
  EXPECT_FALSE(fromString("123e4567-e89b-12d3-a456-42661417400"));
  String shown = "x";
  Show<UUID>::showsPrec(11, k, shown);
  EXPECT_EQ(shown, "x123e4567-e89b-12d3-a456-426614174000");
  auto [r, g] = strata::random<UUID>(mkStdGen(7));
  auto [a, g1] = genWord64(mkStdGen(7));
  auto [b, g2] = genWord64(g1);
  EXPECT_EQ(r, buildRandom(a, b));
  EXPECT_EQ(g, g2);
  EXPECT_EQ(unpack(r).time_hi_and_version >> 12, 4);
}
}  // namespace
