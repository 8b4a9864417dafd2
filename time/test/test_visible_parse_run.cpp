// What the compiled parse entry points make usable with the clock and the
// formatter alone, no parser header: parseTimeM and parseTimeOrError of the
// library's time types, with the same results and failure texts as through
// Data/Time/Format/Parse.hpp. Compiled as a unit of its own (no batch).
#include <gtest/gtest.h>

#include "strata/Data/Time/Clock.hpp"
#include "strata/Data/Time/Format.hpp"
#include "strata/Data/Time/Format/Parse/Run.hpp"

namespace {
using namespace strata;
using namespace strata::time;

TEST(VisibleWithParseRun, ParsesAndFormatsTheLibrarysTypes) {
  const TimeLocale& l = defaultTimeLocale();
  Maybe<UTCTime> t = parseTimeM<TyMaybe, UTCTime>(true, l, "%Y-%m-%dT%H:%M:%SZ", "2024-02-29T13:45:30Z");
  ASSERT_TRUE(t);
  EXPECT_EQ(formatTime(l, "%a, %d %b %Y %H:%M:%S UTC", *t), "Thu, 29 Feb 2024 13:45:30 UTC");
  EXPECT_EQ(parseTimeOrError<Day>(false, l, "%Y-%m-%d", "2024-02-05"), fromGregorian(2024, 2, 5));
  EXPECT_FALSE((parseTimeM<TyMaybe, UTCTime>(false, l, "%Y-%m-%dT%H:%M:%SZ", "2024-02-29T13:45:30Zx")));
  // The one match builds nothing: 30 February.
  EXPECT_FALSE((parseTimeM<TyMaybe, Day>(false, l, "%Y-%m-%d", "2024-02-30")));
  try {
    parseTimeOrError<TimeOfDay>(false, l, "%H:%M", "25:00x");
    ADD_FAILURE() << "no error";
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "parseTimeOrError: no parse of \"25:00x\"");
  }
}
}  // namespace
