// What the time formatter's header makes usable on its own: the text forms of
// the values it formats (show on a day, a duration, a time of day), with no
// other header included. This file is compiled as a unit of its own (no
// batch), so no other test's includes help it.
#include <gtest/gtest.h>

#include "strata/Data/Time/Format.hpp"

namespace {
using namespace strata;
using namespace strata::time;

TEST(VisibleWithFormat, ShowsTheValuesItFormats) {
  Day d = fromGregorian(2024, 2, 29);
  EXPECT_EQ(show(d), "2024-02-29");
  EXPECT_EQ(show(CalendarDiffDays(1, -2)), "P1M-2D");
  EXPECT_EQ(show(secondsToDiffTime(3) + picosecondsToDiffTime(1)), "3.000000000001s");
  EXPECT_EQ(show(UTCTime(d, secondsToDiffTime(3600))), "2024-02-29 01:00:00 UTC");
  EXPECT_EQ(formatTime(defaultTimeLocale(), "%Y-%m-%d %A", d), "2024-02-29 Thursday");
}
}  // namespace
