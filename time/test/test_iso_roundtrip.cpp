// Round trips: reading what a format prints gives the value back, for random
// values of every type with an ISO 8601 format and of the other formats.
#include <gtest/gtest.h>

#include <random>

#include "test_iso_support.hpp"

namespace strata::time {
namespace test_iso_roundtrip {

// Draws random values, prints them and reads the text back, expecting the value it started from.
// One generator object per test supplies the values from a fixed seed, and its ranges are kept
// inside what the formats can both print and read. The two helper templates do the trip, one
// through an explicit format and one through a type's default. The last test covers the reduced
// times of day, whose text can lose a little of the value.
struct Gen {
  std::mt19937_64 rng{20230701};
  Int64 range(Int64 lo, Int64 hi) { return std::uniform_int_distribution<Int64>(lo, hi)(rng); }
  bool coin() { return range(0, 1) == 1; }

  // Years -9999..9999, so the four-digit formats read them back.
  Day day() { return fromGregorian(range(-9999, 9999), range(1, 12), range(1, 31)); }
  // The bound is exclusive. Half of the fractions are zero, a quarter are whole milliseconds and a
  // quarter use all twelve digits, so both short and long fractions get printed.
  Pico picos(Int64 wholeBelow) {
    Int64 whole = range(0, wholeBelow - 1);
    Int64 frac = coin() ? 0 : coin() ? range(0, 999) * 1000000000 : range(0, picosPerSecond - 1);
    return MkFixed<E12>(Integer(whole) * Integer(picosPerSecond) + frac);
  }
  TimeOfDay timeOfDay() {
    // About one draw in 31 is the end of the day, the one time with hour 24, which is valid only
    // with zero minutes and seconds.
    if (range(0, 30) == 0) return TimeOfDay(24, 0, Pico());
    // A bound of 61 lets the seconds run up to just below 61, as in a leap second.
    return TimeOfDay(range(0, 23), range(0, 59), picos(range(0, 20) == 0 ? 61 : 60));
  }
  // The limit is 99:59 either way. Larger offsets print with three hour digits, which the reader
  // refuses.
  TimeZone zone() { return minutesToTimeZone(range(-99 * 60 - 59, 99 * 60 + 59)); }
  LocalTime localTime() { return LocalTime(day(), timeOfDay()); }
  UTCTime utcTime() {
    // About one draw in 41 falls inside a leap second, from 86400 up to but not including 86401
    // seconds.
    Pico t = range(0, 40) == 0 ? Pico::fromInteger(86400) + picos(1) : picos(86400);
    return UTCTime(day(), DiffTime(t));
  }
  // About one draw in 11 multiplies three numbers. With a bound of 2^40 the product can reach
  // 2^120, far past 64 bits.
  Integer big(Int64 hi) {
    if (range(0, 10) == 0) return Integer(range(0, hi)) * Integer(range(0, hi)) * Integer(range(0, hi));
    return range(0, hi);
  }
  CalendarDiffDays diffDays() { return CalendarDiffDays(coin() ? 0 : big(500), coin() ? 0 : big(400)); }
  CalendarDiffTime diffTime() {
    Integer ps = coin() ? Integer(0) : big(Int64(1) << 40) * Integer(range(1, 100000000));
    return CalendarDiffTime(coin() ? 0 : big(500), NominalDiffTime::fromPicoseconds(ps));
  }
};

// The default argument is evaluated at the call, so the trace names the caller's line and shows
// which of the many formats failed.
template <class T>
void roundTrip(const Format<T>& f, const T& x, int line = __builtin_LINE()) {
  SCOPED_TRACE(line);
  Maybe<String> text = formatShowM(f, x);
  ASSERT_TRUE(text);
  EXPECT_TRUE(isotest::same(isotest::parse(f, *text), Maybe<T>(x))) << *text;
  // The general reader alone agrees with the fast one where there is one.
  EXPECT_TRUE(isotest::same(isotest::parseGeneral(f, *text), Maybe<T>(x))) << *text;
}

// Uses the type's default format for both directions, so it also covers iso8601Show and
// iso8601ParseM.
template <IsISO8601 T>
void isoRoundTrip(const T& x) {
  String text = iso8601Show(x);
  EXPECT_TRUE(isotest::same(iso8601ParseM<T>(text), Maybe<T>(x))) << text;
}

TEST(IsoRoundTrip, DefaultFormats) {
  Gen g;
  for (int i = 0; i < 400; ++i) {
    isoRoundTrip(g.day());
    isoRoundTrip(g.timeOfDay());
    isoRoundTrip(g.localTime());
    isoRoundTrip(ZonedTime(g.localTime(), g.zone()));
    isoRoundTrip(g.utcTime());
    isoRoundTrip(g.zone());
    isoRoundTrip(g.diffDays());
    isoRoundTrip(g.diffTime());
  }
}

TEST(IsoRoundTrip, EveryFormatBothForms) {
  Gen g;
  for (FormatExtension fe : {ExtendedFormat, BasicFormat}) {
    auto cal = calendarFormat(fe), ord = ordinalDateFormat(fe), week = weekDateFormat(fe);
    auto ecal = expandedCalendarFormat(7, fe), eord = expandedOrdinalDateFormat(7, fe),
         eweek = expandedWeekDateFormat(7, fe);
    auto tod = timeOfDayFormat(fe);
    auto off = timeOffsetFormat(fe);
    auto local = localTimeFormat(cal, tod);
    auto zoned = zonedTimeFormat(cal, tod, fe);
    auto utcF = utcTimeFormat(cal, tod);
    auto altD = alternativeDurationDaysFormat(fe);
    auto altT = alternativeDurationTimeFormat(fe);
    auto yw = yearWeekFormat(fe), eyw = expandedYearWeekFormat(6, fe);
    auto span = intervalFormat(cal, durationTimeFormat());
    auto rec = recurringIntervalFormat(durationDaysFormat(), week);
    for (int i = 0; i < 150; ++i) {
      Day d = g.day();
      roundTrip(cal, d);
      roundTrip(ord, d);
      roundTrip(week, d);
      // 300000000 days are about 821000 years, so the result stays within the seven year digits of
      // the expanded formats.
      Day far = addDays(g.range(-300000000, 300000000), d);
      roundTrip(ecal, far);
      roundTrip(eord, far);
      roundTrip(eweek, far);
      roundTrip(tod, g.timeOfDay());
      roundTrip(off, g.zone());
      roundTrip(local, g.localTime());
      roundTrip(zoned, ZonedTime(g.localTime(), g.zone()));
      roundTrip(utcF, g.utcTime());
      // These are the largest values the alternative form can print: 9999 years and 11 months, and
      // 30 days.
      roundTrip(altD, CalendarDiffDays(g.range(0, 119999), g.range(0, 30)));
      // The whole seconds stop one short of 31 days and the fraction stays below a second, so the
      // day field cannot pass 30.
      roundTrip(altT, CalendarDiffTime(g.range(0, 119999),
                                       NominalDiffTime::fromPicoseconds(Integer(g.range(0, 31 * 86400 - 1)) * picosPerSecond +
                                                                        g.range(0, picosPerSecond - 1))));
      // The week is a plain two-digit number here. It is not checked against the weeks of the
      // year, so 0 and 99 make the trip as well.
      roundTrip(yw, std::pair<Integer, Int>(g.range(-9999, 9999), g.range(0, 99)));
      roundTrip(eyw, std::pair<Integer, Int>(g.range(-999999, 999999), g.range(0, 99)));
      roundTrip(span, std::pair<Day, CalendarDiffTime>(d, g.diffTime()));
      roundTrip(rec, std::tuple<Int, CalendarDiffDays, Day>(g.range(0, std::numeric_limits<Int64>::max()), g.diffDays(), d));
    }
  }
  for (int i = 0; i < 150; ++i) {
    roundTrip(yearMonthFormat(), std::pair<Integer, Int>(g.range(-9999, 9999), g.range(0, 99)));
    roundTrip(expandedYearMonthFormat(5), std::pair<Integer, Int>(g.range(-99999, 99999), g.range(0, 99)));
    roundTrip(yearFormat(), Integer(g.range(-9999, 9999)));
    roundTrip(centuryFormat(), Integer(g.range(-99, 99)));
    roundTrip(expandedCenturyFormat(3), Integer(g.range(-999, 999)));
  }
}

// The reduced forms keep 14 and 16 fraction digits: reading their text comes
// back within the last digit written, and whole minutes and hours exactly.
TEST(IsoRoundTrip, ReducedTimesOfDay) {
  Gen g;
  for (int i = 0; i < 300; ++i) {
    // Whole minutes need no fraction, so they must come back exactly.
    TimeOfDay whole(g.range(0, 23), g.range(0, 59), Pico());
    for (FormatExtension fe : {ExtendedFormat, BasicFormat})
      EXPECT_EQ(isotest::parse(hourMinuteFormat(fe), formatShow(hourMinuteFormat(fe), whole)), Maybe<TimeOfDay>(whole));
    TimeOfDay hour(g.range(0, 23), 0, Pico());
    EXPECT_EQ(isotest::parse(hourFormat(), formatShow(hourFormat(), hour)), Maybe<TimeOfDay>(hour));
    TimeOfDay t = g.timeOfDay();
    // Seconds from 60 on count into the next minute. At 23:59 that prints a time past 24:00, which
    // the reader refuses.
    if (t.todSec >= Pico::fromInteger(60)) continue;
    auto back = isotest::parse(hourMinuteFormat(ExtendedFormat), formatShow(hourMinuteFormat(ExtendedFormat), t));
    ASSERT_TRUE(back) << formatShow(hourMinuteFormat(ExtendedFormat), t);
    // The printer cuts the fraction of a minute after 14 digits, which loses less than 0.6
    // picoseconds. The time read back is therefore never later than the original and at most one
    // picosecond earlier.
    Integer diff = daysAndTimeOfDayToTime(0, t).picos() - daysAndTimeOfDayToTime(0, *back).picos();
    EXPECT_TRUE(diff >= 0 && diff <= 1) << formatShow(hourMinuteFormat(ExtendedFormat), t);
  }
}

}  // namespace test_iso_roundtrip
}  // namespace strata::time
