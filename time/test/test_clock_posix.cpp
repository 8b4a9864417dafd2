/*
 * Exercises UTCTime ordering and text, its conversions to and from POSIX seconds and SystemTime,
 * and reads of the real clock. The helpers build times from exact rationals, so results are
 * compared with equality instead of a tolerance. Modified Julian Day 40587 is POSIX second zero,
 * which is why most samples sit on it or on the day before. A time of day past 86400 s is clipped
 * to the next midnight on the way to POSIX seconds, while SystemTime keeps it as a nanosecond
 * count of 1000000000 or more.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Clock.hpp"
#include "strata/Data/Time/LocalTime.hpp"

using namespace strata;
using namespace strata::time;

namespace test_clock_posix {

Day mjd(Int n) { return ModifiedJulianDay(n); }
// The fraction stays exact: secR(172801, 2) is 86400.5 s, halfway through a leap second.
DiffTime secR(Int n, Int d = 1) { return fromRational<DiffTime>(Rational(Integer(n), Integer(d))); }
NominalDiffTime nsecR(Int n, Int d = 1) { return fromRational<NominalDiffTime>(Rational(Integer(n), Integer(d))); }
UTCTime u(Int day, DiffTime t) { return UTCTime(mjd(day), t); }

TEST(UTCTime, OrderIsByFields) {
  EXPECT_LT(u(5, secR(0)), u(5, picosecondsToDiffTime(1)));
  EXPECT_LT(u(5, picosecondsToDiffTime(1)), u(6, secR(0)));
  EXPECT_EQ(u(5, secR(3)), u(5, secR(3)));
  EXPECT_NE(u(5, secR(3)), u(6, secR(3)));
  EXPECT_GT(u(5, secR(172801, 2)), u(5, secR(86399)));
  EXPECT_LT(u(5, secR(172801, 2)), u(6, secR(0)));
  // Days are compared before times of day, so 90000 s into day 5 sorts before the start of day 6
  // although it is more than 86400 s.
  EXPECT_LT(u(5, secR(90000)), u(6, secR(0)));
}

TEST(UTCTime, TextForm) {
  EXPECT_EQ(show(UTCTime(fromGregorian(2024, 3, 1), secR(45296))), "2024-03-01 12:34:56 UTC");
  EXPECT_EQ(show(UTCTime(fromGregorian(2016, 12, 31), secR(172801, 2))), "2016-12-31 23:59:60.5 UTC");
}

TEST(POSIX, Conversions) {
  EXPECT_EQ(utcTimeToPOSIXSeconds(u(40587, secR(0))), nsecR(0));
  // (40586 - 40587) * 86400 + 86399 = -1.
  EXPECT_EQ(utcTimeToPOSIXSeconds(u(40586, secR(86399))), nsecR(-1));
  EXPECT_EQ(posixSecondsToUTCTime(nsecR(-1)), u(40586, secR(86399)));
  // The day is found by flooring, so half a second before the epoch lands on day 40586 at 86399.5
  // s and not on day 40587 with a negative time.
  EXPECT_EQ(posixSecondsToUTCTime(nsecR(-1, 2)), u(40586, secR(172799, 2)));
  // A leap second and an over-long day both clip to the next midnight.
  EXPECT_EQ(utcTimeToPOSIXSeconds(u(40587, secR(172801, 2))), nsecR(86400));
  EXPECT_EQ(utcTimeToPOSIXSeconds(u(40587, secR(90000))), nsecR(86400));
  EXPECT_EQ(diffUTCTime(u(40587, secR(172801, 2)), u(40588, secR(0))), nsecR(0));
  // Adding zero does not return its input here: the leap second is clipped on the way through
  // POSIX seconds.
  EXPECT_EQ(addUTCTime(nsecR(0), u(40587, secR(172801, 2))), u(40588, secR(0)));
  EXPECT_EQ(addUTCTime(nominalDay, u(40587, secR(5))), u(40588, secR(5)));
  EXPECT_EQ(systemToPOSIXTime(SystemTime(1, 500000000)), nsecR(3, 2));
}

TEST(POSIX, DayWiseArithmeticEqualsPOSIXSeconds) {
  // The samples cover the epoch, a fraction before it, a leap second, an over-long day, a negative
  // time of day, a far past day with sevenths of a second, and the last picosecond of a day.
  const UTCTime samples[] = {u(40587, secR(0)), u(40586, secR(172799, 2)), u(58849, secR(172801, 2)),
                             u(58849, secR(90000)), u(58849, secR(-5)), u(-700000, secR(12345, 7)),
                             u(60000, secR(86399) + picosecondsToDiffTime(999999999999LL))};
  const NominalDiffTime lengths[] = {nsecR(0), nsecR(-1, 2), nominalDay, nsecR(-86400 * 400), nsecR(1, 3)};
  for (const auto& a : samples) {
    for (const auto& b : samples) EXPECT_EQ(diffUTCTime(a, b), utcTimeToPOSIXSeconds(a) - utcTimeToPOSIXSeconds(b));
    for (const auto& x : lengths) EXPECT_EQ(addUTCTime(x, a), posixSecondsToUTCTime(x + utcTimeToPOSIXSeconds(a)));
    EXPECT_EQ(utcTimeToPOSIXFloorSeconds(a), floor<Int64>(utcTimeToPOSIXSeconds(a)));
  }
  // The reading is -0.5 s, which floors to -1; cutting toward zero would give 0.
  EXPECT_EQ(utcTimeToPOSIXFloorSeconds(u(40586, secR(172799, 2))), -1);
  EXPECT_EQ(utcTimeToPOSIXFloorSeconds(u(40587, secR(1999, 1000))), 1);
}

TEST(POSIX, SystemTimeConversions) {
  EXPECT_EQ(systemToUTCTime(SystemTime(-1, 0)), u(40586, secR(86399)));
  // A leap second is carried as the day's last second plus more than 1000000000 ns: 86399 + 1.5 =
  // 86400.5 s on day 40587.
  EXPECT_EQ(systemToUTCTime(SystemTime(86399, 1500000000u)), u(40587, secR(172801, 2)));
  EXPECT_EQ(utcToSystemTime(u(40587, secR(172801, 2))), SystemTime(86399, 1500000000u));
  // Truncating moves to the next whole second and drops the fraction, so the result is 86400 and
  // not 86400.5.
  EXPECT_EQ(truncateSystemTimeLeapSecond(SystemTime(86399, 1500000000u)), SystemTime(86400, 0));
  EXPECT_EQ(truncateSystemTimeLeapSecond(SystemTime(7, 999999999u)), SystemTime(7, 999999999u));
  // The carry would need a second beyond INT64_MAX, so it must raise an error instead of wrapping.
  EXPECT_ANY_THROW(truncateSystemTimeLeapSecond(SystemTime(INT64_MAX, 1000000000u)));
  // Anything below a nanosecond is cut off: 999 ps gives 0 ns and 1000 ps gives 1 ns.
  EXPECT_EQ(utcToSystemTime(u(40587, picosecondsToDiffTime(999))), SystemTime(0, 0));
  EXPECT_EQ(utcToSystemTime(u(40587, picosecondsToDiffTime(1000))), SystemTime(0, 1));
  EXPECT_EQ(utcToSystemTime(u(40588, secR(0))), SystemTime(86400, 0));
  EXPECT_EQ(utcToSystemTime(u(40586, secR(0))), SystemTime(-86400, 0));
  // Round trip over a spread of readings, negative ones included.
  for (Int s = -3000000000LL; s < 3000000000LL; s += 123456789)
    for (Word32 ns : {0u, 1u, 999999999u})
      EXPECT_EQ(utcToSystemTime(systemToUTCTime(SystemTime(s, ns))), SystemTime(s, ns));
}

TEST(SystemClock, RecordsAndConversions) {
  EXPECT_EQ(timespecToDiffTime(CTimespec(1, 500000000)), secR(3, 2));
  EXPECT_EQ(timespecToDiffTime(CTimespec(-1, 0)), secR(-1));
  EXPECT_EQ(timespecToDiffTime(CTimespec(0, 1)), picosecondsToDiffTime(1000));
  // The nanosecond field is an unsigned 32-bit value, so the conversion wraps modulo 2^32: 2^32
  // becomes 0 and -1 becomes 4294967295.
  EXPECT_EQ(timespecToSystemTime(CTimespec(0, 1LL << 32)).systemNanoseconds, 0u);
  EXPECT_EQ(timespecToSystemTime(CTimespec(0, -1)).systemNanoseconds, 4294967295u);
  EXPECT_LT(SystemTime(0, 1), SystemTime(0, 4294967295u));
  // Seconds decide first and surplus nanoseconds are not carried, so second 0 with over four
  // seconds of nanoseconds still sorts before second 1.
  EXPECT_LT(SystemTime(0, 4294967295u), SystemTime(1, 0));
  EXPECT_LT(SystemTime(-1, 999999999u), SystemTime(0, 0));
  EXPECT_EQ(show(SystemTime(-5, 7)), "MkSystemTime {systemSeconds = -5, systemNanoseconds = 7}");
  String s;
  // Precedence 11 is the level of a function argument, which puts parentheses around the record
  // form.
  showsPrec(11, SystemTime(-5, 7), s);
  EXPECT_EQ(s, "(MkSystemTime {systemSeconds = -5, systemNanoseconds = 7})");
}

TEST(SystemClock, ReadsTheOperatingSystemClock) {
  struct timespec before, after;
  ::clock_gettime(CLOCK_REALTIME, &before);
  // The reading is taken between two direct reads of the same clock, which then bound it from both
  // sides.
  UTCTime now = getCurrentTime();
  ::clock_gettime(CLOCK_REALTIME, &after);
  SystemTime sys = utcToSystemTime(now);
  Int64 nowNs = sys.systemSeconds * 1000000000LL + sys.systemNanoseconds;
  Int64 b = before.tv_sec * 1000000000LL + before.tv_nsec, a = after.tv_sec * 1000000000LL + after.tv_nsec;
  EXPECT_GE(nowNs, b);
  EXPECT_LE(nowNs, a);
  EXPECT_LT(a - b, 1000000);  // within a millisecond
  POSIXTime p = getPOSIXTime();
  EXPECT_LT(abs(p - utcTimeToPOSIXSeconds(now)), NominalDiffTime::fromInteger(1));
  // The real-time clock's resolution is what clock_getres says.
  struct timespec res;
  ::clock_getres(CLOCK_REALTIME, &res);
  EXPECT_EQ(getTime_resolution(), timespecToDiffTime(CTimespec(res.tv_sec, res.tv_nsec)));
  EXPECT_TRUE(clockGetRes(clock_REALTIME).isRight());
  // An unknown clock id comes back as a Left value here and as an empty result from
  // clockResolution; clockGetTime throws for the same id.
  EXPECT_TRUE(clockGetRes(-12345).isLeft());
  EXPECT_FALSE(clockResolution(-12345).has_value());
  CTimeval tv = getCTimeval();
  EXPECT_LT(std::abs(tv.tv_sec - after.tv_sec), 2);
}

TEST(SystemClock, FailingReadRaisesWithLocation) {
  try {
    clockGetTime(-12345);
    FAIL();
  } catch (const IOException& e) {
    EXPECT_NE(String(e.what()).find("clock_gettime"), String::npos);
  }
}

TEST(SystemClock, TAIClockIsAbsentUnlessItsOffsetIsSet) {
  using detail::systemtime::taiOffsetIsSet;
  Integer s(picosPerSecond);
  EXPECT_FALSE(taiOffsetIsSet(Integer(0)));
  EXPECT_FALSE(taiOffsetIsSet(s * 9));
  EXPECT_TRUE(taiOffsetIsSet(s * 37));
  EXPECT_TRUE(taiOffsetIsSet(s * -10));
  // On this machine: present only if the TAI clock is really 10 s or more ahead.
  struct timespec tai, rt;
  bool have = ::clock_gettime(11, &tai) == 0 && ::clock_gettime(CLOCK_REALTIME, &rt) == 0;
  // The two reads are moments apart, so without an offset the seconds differ by far less than 10.
  bool set = have && std::llabs(tai.tv_sec - rt.tv_sec) >= 10;
  EXPECT_EQ(getTAISystemTime().has_value(), set);
  EXPECT_EQ(taiClock().has_value(), set);
}

}  // namespace test_clock_posix
