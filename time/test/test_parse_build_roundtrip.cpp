// Round trips through both halves: what formatTime writes with a format
// whose letters carry the whole value, parseTimeM with the same format reads
// back, for random values of the twelve parseable types.
#include <gtest/gtest.h>

#include <random>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Format/Format/Instances.hpp"
#include "strata/Data/Time/Format/Locale.hpp"
#include "strata/Data/Time/Format/Parse.hpp"

using namespace strata;
using namespace strata::time;

namespace test_parse_build_roundtrip {

const TimeLocale& dl() { return defaultTimeLocale(); }

// GoogleTest builds a new fixture for each test, so the generator restarts from its seed and the
// values of one test do not depend on which others ran.
class RoundTrip : public ::testing::Test {
 protected:
  std::mt19937_64 rng{20240205};
  Int between(Int lo, Int hi) { return std::uniform_int_distribution<Int>(lo, hi)(rng); }

  Day day() {
    // Mostly near today, sometimes far in either direction.
    Int y = between(0, 3) == 0 ? between(-99999, 99999) : between(1900, 2100);
    // Days up to 31 are drawn for any month, so fromGregorian also has to turn dates such as 31
    // February into a valid day.
    return fromGregorian(y, between(1, 12), between(1, 31));
  }
  // With leap set the result runs from 60 to just under 61 seconds. About a third of the fractions
  // are zero, so that texts without a fraction are tried too.
  Pico secs(bool leap = false) {
    Int64 whole = leap ? 60 : between(0, 59);
    Int64 frac = between(0, 2) == 0 ? 0 : between(0, picosPerSecond - 1);
    return MkFixed<E12>(Integer(whole) * picosPerSecond + frac);
  }
  TimeOfDay tod() { return TimeOfDay(between(0, 23), between(0, 59), secs(between(0, 30) == 0)); }
  // 99:59 is the widest offset that two digits of hours and minutes up to 59 can write.
  TimeZone offsetZone() { return minutesToTimeZone(between(-(99 * 60 + 59), 99 * 60 + 59)); }
  // The fraction is added upwards even to negative seconds: -5 and 0.25 give -4.75.
  Integer picos(Int64 spanSeconds) { return Integer(between(-spanSeconds, spanSeconds)) * picosPerSecond + between(0, picosPerSecond - 1); }

  template <class T>
  void roundTrip(const char* format, const T& x, const T& expected) {
    String text = formatTime(dl(), format, x);
    Maybe<T> back = parseTimeM<TyMaybe, T>(false, dl(), format, text);
    // The assertion leaves this helper before back is dereferenced, but the calling loop carries
    // on with its next format.
    ASSERT_TRUE(back.has_value()) << format << " on \"" << text << "\"";
    EXPECT_TRUE(*back == expected) << format << " on \"" << text << "\" read " << show(*back);
  }
  template <class T>
  void roundTrip(const char* format, const T& x) {
    roundTrip(format, x, x);
  }
};

constexpr int rounds = 300;

TEST_F(RoundTrip, DaysAndMonths) {
  for (int i = 0; i < rounds; ++i) {
    Day d = day();
    // Each format has to fix the day by itself: 2024-02-05 is also day 036 of the year and day 1
    // of ISO week 06.
    for (const char* f : {"%Y-%m-%d", "%G-W%V-%u", "%Y-%j", "%Y %U %w", "%Y %W %u", "%C%y %B %e", "%a %d %b %Y"})
      roundTrip(f, d);
    Month m = dayPeriod<Month>(d);
    roundTrip("%Y-%m", m);
    roundTrip("%b %C %y", m);
  }
}

TEST_F(RoundTrip, TimesOfDayAndLocalTimes) {
  for (int i = 0; i < rounds; ++i) {
    TimeOfDay t = tod();
    roundTrip("%H:%M:%S%Q", t);
    roundTrip("%T.%q", t);
    // The twelve-hour clock needs %p, since 03 alone could mean 3 or 15 o'clock.
    if (t.todSec < Pico::fromInteger(60)) roundTrip("%I:%M:%S%Q %p", t);
    roundTrip("%Y-%m-%d %H:%M:%S%Q", LocalTime(day(), t));
  }
}

TEST_F(RoundTrip, ZonesZonedUTCAndUniversalTimes) {
  for (int i = 0; i < rounds; ++i) {
    TimeZone z = offsetZone();
    roundTrip("%z", z);
    roundTrip("%Ez", z);
    roundTrip("%Z", z);
    // The unchecked index relies on the default locale listing at least ten zones.
    const TimeZone& known = dl().knownTimeZones[static_cast<std::size_t>(between(0, 9))];
    roundTrip("%Z", known);

    LocalTime l(day(), tod());
    const char* zf = "%Y-%m-%d %H:%M:%S%Q %z";
    ZonedTime zt(l, z);
    // Compared field by field, so a failure shows whether the local time or the zone changed.
    auto back = parseTimeM<TyMaybe, ZonedTime>(false, dl(), zf, formatTime(dl(), zf, zt));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->zonedTimeToLocalTime, l);
    EXPECT_EQ(back->zonedTimeZone, z);

    // Stays below 86400 seconds because %s has no number of its own for a leap second.
    UTCTime u(day(), DiffTime::fromPicoseconds(Integer(between(0, 86399)) * picosPerSecond + between(0, picosPerSecond - 1)));
    roundTrip("%Y-%m-%d %H:%M:%S%Q", u);
    roundTrip("%s%Q", u);
    roundTrip("%F %T%Q %Z", u);

    UniversalTime ut = localTimeToUT1(Rational(0), LocalTime(day(), tod()));
    // Tests the seconds that ut converts back to, not those drawn, which may have been 60 or more.
    if (ut1ToLocalTime(Rational(0), ut).localTimeOfDay.todSec < Pico::fromInteger(60))
      roundTrip("%Y-%m-%d %H:%M:%S%Q", ut);
  }
}

TEST_F(RoundTrip, Durations) {
  for (int i = 0; i < rounds; ++i) {
    Integer p = picos(between(0, 1) ? 100000 : 1000000000);
    NominalDiffTime n = NominalDiffTime::fromPicoseconds(p);
    roundTrip("%Es", n);
    // The builder adds up the pairs, so the letters of a format must split the value without
    // overlap. For 25 hours, %d and %H give 1 day and 1 hour; %h in place of %H would count the
    // day twice.
    roundTrip("%d:%H:%M:%ES", n);
    roundTrip("%w %D %H %M %ES", n);
    roundTrip("%Es", DiffTime::fromPicoseconds(p));
    roundTrip("%h %M %ES", DiffTime::fromPicoseconds(p));
    CalendarDiffDays cd(between(-1000, 1000), between(-100000, 100000));
    // %B holds the months left over after %y, and %D the days left over after %w: 14 months are 1
    // and 2, 17 days are 2 and 3. The next format uses the totals %b and %d instead.
    roundTrip("%yY%BM%wW%DD", cd);
    roundTrip("%bM %dD", cd);
    roundTrip("%bM %Es", CalendarDiffTime(between(-1000, 1000), n));
    roundTrip("%yY%BM %d %H %M %ES", CalendarDiffTime(between(-1000, 1000), n));
  }
}

}  // namespace test_parse_build_roundtrip
