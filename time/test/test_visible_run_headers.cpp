// What the two entry headers give a unit that includes nothing else, as a
// log tool does: every time type they name parses and formats back to the
// same text, and the parse failures are Nothing. The types' definitions come
// through their light headers here, not the ones users include for their
// operations. Compiled as a unit of its own (no batch).
#include <gtest/gtest.h>

#include "strata/Data/Time/Format/Run.hpp"
#include "strata/Data/Time/Format/Parse/Run.hpp"

namespace {
using namespace strata;
using namespace strata::time;

// Parsed with the format, then formatted with it again: the input back.
template <class T>
void roundTrip(const char* format, const char* text) {
  const TimeLocale& l = defaultTimeLocale();
  Maybe<T> m = parseTimeM<TyMaybe, T>(false, l, format, text);
  ASSERT_TRUE(m) << format << " on " << text;
  EXPECT_EQ(formatTime(l, format, *m), text) << format;
  EXPECT_EQ(formatTime(l, format, parseTimeOrError<T>(false, l, format, text)), text) << format;
}

TEST(VisibleWithRunHeaders, EveryNamedTypeParsesAndFormats) {
  roundTrip<Day>("%Y-%m-%d", "2024-02-29");
  roundTrip<Month>("%Y-%m", "2024-02");
  roundTrip<TimeOfDay>("%H:%M:%S", "13:45:30");
  roundTrip<LocalTime>("%Y-%m-%d %H:%M:%S", "2024-02-29 13:45:30");
  roundTrip<TimeZone>("%z", "+0530");
  roundTrip<ZonedTime>("%Y-%m-%d %H:%M:%S %z", "2024-02-29 13:45:30 +0530");
  roundTrip<UTCTime>("%Y-%m-%dT%H:%M:%SZ", "2024-02-29T13:45:30Z");
  roundTrip<UniversalTime>("%Y-%m-%d %H:%M:%S", "2024-02-29 13:45:30");
  roundTrip<NominalDiffTime>("%ss", "93784s");
  roundTrip<DiffTime>("%ss", "-90s");
  roundTrip<CalendarDiffDays>("P%bM%dD", "P14M-10D");
  roundTrip<CalendarDiffTime>("P%bM%sS", "P-13M90061S");
  EXPECT_EQ(formatTime(defaultTimeLocale(), "%A %u", Thursday), "Thursday 4");
}

TEST(VisibleWithRunHeaders, FailuresAreNothing) {
  const TimeLocale& l = defaultTimeLocale();
  // No complete match, a trailing character, and a match that builds no day.
  EXPECT_FALSE((parseTimeM<TyMaybe, UTCTime>(false, l, "%Y-%m-%dT%H:%M:%SZ", "2024-02-29T13:45")));
  EXPECT_FALSE((parseTimeM<TyMaybe, UTCTime>(false, l, "%Y-%m-%dT%H:%M:%SZ", "2024-02-29T13:45:30Zx")));
  EXPECT_FALSE((parseTimeM<TyMaybe, Day>(false, l, "%Y-%m-%d", "2023-02-29")));
}

// The constants are built at compile time; the zone of UTC is the library's.
TEST(VisibleWithRunHeaders, Constants) {
  static_assert(midday.todHour == 12 && midnight.todHour == 0);
  EXPECT_EQ(nominalDay.picos(), Integer(86400) * Integer(1000000000000LL));
  EXPECT_EQ(formatTime(defaultTimeLocale(), "%Z %z", utc), "UTC +0000");
  EXPECT_EQ(formatTime(defaultTimeLocale(), "%H:%M", midday), "12:00");
}
}  // namespace
