// A few whole parses through the entry points, to check that the builders
// see the pairs the matcher gives them.
#include <gtest/gtest.h>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Format/Locale.hpp"
#include "strata/Data/Time/Format/Parse.hpp"

using namespace strata;
using namespace strata::time;

namespace test_parse_build_e2e {

const TimeLocale& dl() { return defaultTimeLocale(); }

// TyMaybe makes a failed parse come back as Nothing. The locale is a parameter so that a test can
// pass an altered copy.
template <class T>
Maybe<T> parse(const char* format, const char* input, const TimeLocale& l = defaultTimeLocale()) {
  return parseTimeM<TyMaybe, T>(false, l, format, input);
}

// Turns success and failure alike into text, so that one string comparison covers both.
template <class T>
String shown(const Maybe<T>& m) {
  return m ? show(*m) : String("Nothing");
}

TEST(ParseBuildEndToEnd, CalendarAndClockTypes) {
  EXPECT_EQ(shown(parse<Day>("%Y-%m-%d", "2024-02-05")), "2024-02-05");
  // February 2024 has 29 days. The text matches the format, so the refusal has to come from the
  // builder, which must not clip the day to 29.
  EXPECT_EQ(shown(parse<Day>("%Y-%m-%d", "2024-02-30")), "Nothing");
  EXPECT_EQ(shown(parse<Day>("%a %d %B %y", "mon 05 FEBRUARY 24")), "2024-02-05");
  EXPECT_EQ(shown(parse<Month>("%b %Y", "dec 2024")), "2024-12");
  EXPECT_EQ(shown(parse<LocalTime>("%Y-%m-%d %H:%M", "2024-02-05 10:20")), "2024-02-05 10:20:00");
  // Second 60 is accepted as a leap second, and %Q takes the fraction together with its dot.
  EXPECT_EQ(shown(parse<TimeOfDay>("%T%Q", "23:59:60.25")), "23:59:60.25");
  EXPECT_EQ(shown(parse<TimeOfDay>("%r", "12:30:00 am")), "00:30:00");
  EXPECT_EQ(shown(parse<UTCTime>("%Y-%m-%dT%H:%M:%S", "2024-02-05T10:20:30")), "2024-02-05 10:20:30 UTC");
  // EST is five hours behind UTC, so 10:20:30 becomes 15:20:30.
  EXPECT_EQ(shown(parse<UTCTime>("%F %T %Z", "2024-02-05 10:20:30 est")), "2024-02-05 15:20:30 UTC");
  // 86400 seconds after the epoch is midnight UTC on 2 January, which a clock at +01:00 shows as
  // 01:00.
  EXPECT_EQ(shown(parse<ZonedTime>("%s %z", "86400 +01:00")), "1970-01-02 01:00:00 +0100");
  EXPECT_EQ(shown(parse<TimeZone>("%Z", "EDT")), "EDT");
  EXPECT_EQ(shown(parse<UniversalTime>("%F %T", "2024-02-05 12:00:00")), "2024-02-05 12:00:00");
}

TEST(ParseBuildEndToEnd, MendedFaults) {
  // A run of digits that is 2^64 + 5 does not wrap into the hours.
  EXPECT_EQ(shown(parse<TimeOfDay>("%-H", "18446744073709551621")), "Nothing");
  // The limit is on the value, not on the number of digits: leading zeros may make the run longer
  // than 2^64 + 5 and it still reads as 5.
  EXPECT_EQ(shown(parse<TimeOfDay>("%-H", "0000000000000000000005")), "05:00:00");
  // Offsets need digits and minutes 0 to 59.
  EXPECT_EQ(shown(parse<TimeZone>("%z", "+9999")), "Nothing");
  EXPECT_EQ(shown(parse<TimeZone>("%z", "+0959")), "+0959");
  // Lower-case markers and zone names of a locale match.
  TimeLocale l = dl();
  // l is a copy, so these changes do not reach the default locale that other tests use.
  l.amPm = {"am", "pm"};
  l.knownTimeZones.emplace_back(60, false, "cet");
  EXPECT_EQ(shown(parse<TimeOfDay>("%I %p", "03 PM", l)), "15:00:00");
  // The input is matched without regard to case, but the zone keeps the locale's own spelling,
  // hence "cet" in the result.
  EXPECT_EQ(shown(parse<ZonedTime>("%F %H %Z", "2024-02-05 10 CET", l)), "2024-02-05 10:00:00 cet");
}

TEST(ParseBuildEndToEnd, Durations) {
  auto n = parse<NominalDiffTime>("%H:%M:%S", "1:30:15.5");
  ASSERT_TRUE(n);
  EXPECT_EQ(show(*n), "5415.5s");
  // The capitals after the specifiers are literals that end each number. One year and two months
  // add up to 12 + 2 = 14 months.
  auto d = parse<CalendarDiffDays>("%yY%bM%dD", "1Y2M5D");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->cdMonths, Integer(14));
  EXPECT_EQ(d->cdDays, Integer(5));
  // The minus applies to the months alone. Two weeks and three hours make 1209600 + 10800 =
  // 1220400 seconds.
  auto t = parse<CalendarDiffTime>("%bM %wW %hh", "-1M 2W 3h");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->ctMonths, Integer(-1));
  EXPECT_EQ(t->ctTime, NominalDiffTime::fromInteger(14 * 86400 + 3 * 3600));
}

}  // namespace test_parse_build_e2e
