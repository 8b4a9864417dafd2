/*
 * Checks time zone queries against known clock changes and against localtime_r, along with zone
 * text, conversions between UTC and local time, and the reflected record names. The zone under
 * test comes from the TZ environment variable, which is shared by the whole process, so a ZoneEnv
 * must stay alive for as long as queries depend on it. A query first reduces the UTC instant to
 * whole POSIX seconds, then yields the offset in minutes, a summer flag and a name, which the
 * local-time conversions build on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <thread>

#include "strata/Data/Data.hpp"
#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Clock.hpp"
#include "strata/Data/Time/LocalTime.hpp"

using namespace strata;
using namespace strata::time;

namespace test_clock_zones {

// Sets TZ for the scope of a test and restores it afterwards.
class ZoneEnv {
 public:
  // The tzset call after the change makes the C library reread TZ, so later queries see the new
  // zone.
  explicit ZoneEnv(const char* tz) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    // Copies the text before setenv runs, since that call may overwrite or free the string getenv
    // returned.
    if (had_) old_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  // A variable that was unset is removed again and not set to an empty string, because the C
  // library treats those two states differently.
  ~ZoneEnv() {
    if (had_)
      ::setenv("TZ", old_.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  // Records whether TZ existed at all, which old_ alone could not tell from an empty value.
  bool had_ = false;
  String old_;
};

UTCTime at(Int y, Int mo, Int d, Int h, Int mi, Int s) {
  return UTCTime(fromGregorian(y, mo, d), secondsToDiffTime(h * 3600 + mi * 60 + s));
}

TEST(TimeZone, OffsetStringsAndText) {
  EXPECT_EQ(timeZoneOffsetString(minutesToTimeZone(-480)), "-0800");
  EXPECT_EQ(timeZoneOffsetString(minutesToTimeZone(330)), "+0530");
  EXPECT_EQ(timeZoneOffsetString(minutesToTimeZone(0)), "+0000");
  // The sign belongs to the whole offset, so it survives even when the hour part is zero.
  EXPECT_EQ(timeZoneOffsetString(minutesToTimeZone(-30)), "-0030");
  EXPECT_EQ(timeZoneOffsetString(minutesToTimeZone(60)), "+0100");
  // Without padding the digits are just hours followed by two minute digits: 60 minutes gives 100.
  EXPECT_EQ(timeZoneOffsetStringPad(Nothing, minutesToTimeZone(60)), "+100");
  EXPECT_EQ(timeZoneOffsetStringPad(Just(U' '), minutesToTimeZone(60)), "+ 100");
  EXPECT_EQ(timeZoneOffsetStringColonPad(true, Pad(5, U'0'), minutesToTimeZone(330)), "+05:30");
  EXPECT_EQ(timeZoneOffsetStringColonPad(true, Pad(5, U'0'), minutesToTimeZone(-150)), "-02:30");
  EXPECT_EQ(timeZoneOffsetStringColonPad(true, NoPad, minutesToTimeZone(0)), "+0:00");
  struct Case {
    Bool colon;
    PadOption pad;
    Int minutes;
    const char* text;
  };
  // Without a colon the value is printed as hours * 100 + minutes, so 330 minutes is 530. The pad
  // width is a minimum and counts the colon: 6000 minutes is 100 hours and prints all five digits
  // at width 4, while 5:30 already fills width 4 and gains a zero only at width 5.
  const Case showTCases[] = {
      {false, Pad(4, U'0'), 330, "0530"}, {false, NoPad, 330, "530"},     {false, NoPad, 0, "0"},
      {false, Pad(4, U'0'), 6000, "10000"}, {true, Pad(5, U'0'), 330, "05:30"}, {true, Pad(4, U'0'), 330, "5:30"},
      {true, Pad(2, U'0'), 330, "5:30"},  {true, NoPad, 330, "5:30"},    {true, Pad(6, U' '), 330, "  5:30"},
  };
  for (const auto& c : showTCases) EXPECT_EQ(showT(c.colon, c.pad, c.minutes), c.text);
  EXPECT_EQ(show(utc), "UTC");
  EXPECT_EQ(show(hoursToTimeZone(-5)), "-0500");
  EXPECT_EQ(show(minutesToTimeZone(0)), "+0000");
  EXPECT_EQ(show(TimeZone(600, false, "EST")), "EST");  // the name, even when wrong
  EXPECT_EQ(show(std::vector<TimeZone>{utc, hoursToTimeZone(1)}), "[UTC,+0100]");
  // Both have offset zero, but equality also looks at the name, and only utc has one.
  EXPECT_NE(utc, minutesToTimeZone(0));
  EXPECT_LT(TimeZone(-300, true, "Z"), minutesToTimeZone(0));
  // Minutes are compared first, then the summer flag, then the name, so false with "B" sorts
  // before true with "A".
  EXPECT_LT(TimeZone(0, false, "B"), TimeZone(0, true, "A"));
}

// One expected answer: the TZ value to set, the UTC instant to ask about, and the offset in
// minutes east of UTC with its summer flag and name.
struct ZoneCase {
  const char* tz;
  UTCTime when;
  Int minutes;
  Bool summer;
  const char* name;
};

TEST(TimeZone, SystemZonesAtKnownInstants) {
  // Pairs one second apart pin each change to its exact second. The 1880 row expects -211, where
  // cutting toward zero would give -210.
  const ZoneCase cases[] = {
      // Berlin goes to summer time at 01:00 UTC on 2024-03-31, back at 01:00 UTC on 2024-10-27.
      {"Europe/Berlin", at(2024, 3, 31, 0, 59, 59), 60, false, "CET"},
      {"Europe/Berlin", at(2024, 3, 31, 1, 0, 0), 120, true, "CEST"},
      {"Europe/Berlin", at(2024, 10, 27, 0, 59, 59), 120, true, "CEST"},
      {"Europe/Berlin", at(2024, 10, 27, 1, 0, 0), 60, false, "CET"},
      // St. John's: half-hour offsets; summer time from 05:30 UTC on 2024-03-10.
      {"America/St_Johns", at(2024, 3, 10, 5, 29, 59), -210, false, "NST"},
      {"America/St_Johns", at(2024, 3, 10, 5, 30, 0), -150, true, "NDT"},
      {"Asia/Kolkata", at(2024, 6, 1, 12, 0, 0), 330, false, "IST"},
      {"UTC", at(2024, 6, 1, 12, 0, 0), 0, false, "UTC"},
      // Local mean time is not a whole number of minutes: the offset is floored.
      {"America/St_Johns", at(1880, 1, 1, 0, 0, 0), -211, false, "LMT"},
  };
  for (const auto& c : cases) {
    // Built anew for each case, so TZ is restored before the next one sets it.
    ZoneEnv env(c.tz);
    TimeZone z = getTimeZone(c.when);
    EXPECT_EQ(z.timeZoneMinutes, c.minutes) << c.tz << " " << show(c.when);
    EXPECT_EQ(z.timeZoneSummerOnly, c.summer) << c.tz << " " << show(c.when);
    EXPECT_EQ(z.timeZoneName, c.name) << c.tz << " " << show(c.when);
  }
}

TEST(TimeZone, SecondsAskedAreTheFloorOfPOSIXSeconds) {
  ZoneEnv env("Europe/Berlin");
  // Half a second before the change still asks about the second before it.
  UTCTime justBefore(fromGregorian(2024, 3, 31), fromRational<DiffTime>(Rational(7199, 2)));
  // 7199/2 is 3599.5 s, or 00:59:59.5, which floors to 00:59:59; rounding up would reach the
  // change at 01:00:00 and answer CEST.
  EXPECT_EQ(getTimeZone(justBefore).timeZoneName, "CET");
  // A leap second asks about the first second of the next day.
  UTCTime leap(fromGregorian(2016, 12, 31), fromRational<DiffTime>(Rational(172801, 2)));
  EXPECT_EQ(getTimeZone(leap).timeZoneMinutes, 60);
  // Only the zone query clips the leap second. The local time keeps it, so 23:59:60.5 UTC moved by
  // one hour reads 00:59:60.5.
  EXPECT_EQ(show(utcToLocalTime(getTimeZone(leap), leap)), "2017-01-01 00:59:60.5");
}

TEST(TimeZone, SupportFunctionFlagsAndNameCopy) {
  ZoneEnv env("Europe/Berlin");
  // Starts at a value the function is not expected to return, so the check for 1 passes only if
  // the flag was really written.
  int dst = -7;
  const char* name = nullptr;
  long off = get_current_timezone_seconds(1719835200, &dst, &name);  // 2024-07-01 12:00 UTC
  EXPECT_EQ(off, 7200);
  EXPECT_EQ(dst, 1);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "CEST");
  // The name stays valid after the zone configuration changes.
  ::setenv("TZ", "Asia/Kolkata", 1);
  ::tzset();
  EXPECT_STREQ(name, "CEST");
  // A custom rule with a summer flag: positive values all mean summer.
  ::setenv("TZ", "AAA3BBB,M1.1.0,M12.5.0", 1);
  // In the TZ rule AAA is 3 hours behind UTC and BBB, with no offset of its own, is one hour ahead
  // of AAA, which gives -120 minutes. Summer runs from the first Sunday of January to the last
  // Sunday of December, so July falls inside it.
  TimeZone z = getTimeZone(at(2024, 7, 1, 0, 0, 0));
  EXPECT_TRUE(z.timeZoneSummerOnly);
  EXPECT_EQ(z.timeZoneName, "BBB");
  EXPECT_EQ(z.timeZoneMinutes, -120);
}

TEST(TimeZone, LocaltimeFailureRaisesUserError) {
  ZoneEnv env("UTC");
  // 2^62 seconds is far beyond any year localtime_r can represent.
  UTCTime far = posixSecondsToUTCTime(NominalDiffTime::fromInteger(Integer(1LL << 62)));
  try {
    getTimeZone(far);
    FAIL();
  } catch (const IOException& e) {
    EXPECT_NE(String(e.what()).find("localtime_r failed"), String::npos);
  }
  // The same error passes through the combined conversion, which has to look up the zone first.
  EXPECT_THROW(utcToLocalZonedTime(far), IOException);
}

// getTimeZone and utcToLocalTime against localtime_r over many instants.
TEST(TimeZone, AgreesWithLocaltimeOverARange) {
  for (const char* tz : {"Europe/Berlin", "America/St_Johns", "Asia/Kolkata", "UTC"}) {
    ZoneEnv env(tz);
    // The step is about 9.7 days and not a whole number of hours, so the samples fall at changing
    // times of day on both sides of 1970.
    for (Int64 s = -2500000000LL; s < 2600000000LL; s += 837337) {
      time_t t = s;
      struct tm tmv;
      ASSERT_NE(::localtime_r(&t, &tmv), nullptr);
      UTCTime when = posixSecondsToUTCTime(NominalDiffTime::fromInteger(s));
      TimeZone z = getTimeZone(when);
      long off = tmv.tm_gmtoff;
      // C++ division cuts toward zero, so a negative offset is floored by rounding its size up:
      // -12600 gives -210, while -12601 gives -211.
      Int floored = off >= 0 ? off / 60 : -((-off + 59) / 60);
      ASSERT_EQ(z.timeZoneMinutes, floored) << tz << " " << s;
      ASSERT_EQ(z.timeZoneSummerOnly, tmv.tm_isdst > 0) << tz << " " << s;
      ASSERT_EQ(z.timeZoneName, tmv.tm_zone) << tz << " " << s;
      // The zone holds whole minutes only, so with leftover seconds its local time cannot match
      // localtime_r. The zone checks above still cover these instants.
      if (off % 60 != 0) continue;  // local mean times of old zones
      LocalTime l = utcToLocalTime(z, when);
      auto [y, mo, d] = toGregorian(l.localDay);
      // struct tm counts years from 1900 and months from 0.
      ASSERT_EQ(y, Integer(tmv.tm_year + 1900));
      ASSERT_EQ(mo, tmv.tm_mon + 1);
      ASSERT_EQ(d, tmv.tm_mday);
      ASSERT_EQ(l.localTimeOfDay.todHour, tmv.tm_hour);
      ASSERT_EQ(l.localTimeOfDay.todMin, tmv.tm_min);
      ASSERT_EQ(l.localTimeOfDay.todSec, Pico::fromInteger(tmv.tm_sec));
      ASSERT_EQ(localTimeToUTC(z, l), when);
      ZonedTime zt = utcToLocalZonedTime(when);
      ASSERT_EQ(zonedTimeToUTC(zt), when);
    }
  }
}

TEST(ZonedTime, CurrentZonedTimeAgreesWithLocaltime) {
  for (const char* tz : {"Europe/Berlin", "America/St_Johns", "Asia/Kolkata", "UTC"}) {
    ZoneEnv env(tz);
    // Read before getZonedTime, so it is a lower bound for the result; the upper bound below
    // leaves two seconds for the calls in between.
    time_t before = ::time(nullptr);
    ZonedTime now = getZonedTime();
    struct tm tmv;
    ::localtime_r(&before, &tmv);
    EXPECT_EQ(now.zonedTimeZone.timeZoneName, tmv.tm_zone);
    EXPECT_EQ(now.zonedTimeZone.timeZoneMinutes * 60, tmv.tm_gmtoff);
    UTCTime u = zonedTimeToUTC(now);
    Int64 secs = floor<Int64>(utcTimeToPOSIXSeconds(u));
    EXPECT_LE(before, secs);
    EXPECT_LE(secs, before + 2);
    EXPECT_EQ(getCurrentTimeZone().timeZoneName, tmv.tm_zone);
  }
}

TEST(ZonedTime, TextForms) {
  LocalTime l(fromGregorian(2024, 3, 1), TimeOfDay(13, 34, Pico::fromInteger(56)));
  // The local time is printed as stored, without shifting it by the offset. The zone only supplies
  // the suffix: its name if it has one, otherwise the signed offset.
  EXPECT_EQ(show(ZonedTime(l, TimeZone(-300, false, "EST"))), "2024-03-01 13:34:56 EST");
  EXPECT_EQ(show(ZonedTime(l, minutesToTimeZone(-300))), "2024-03-01 13:34:56 -0500");
  EXPECT_EQ(show(ZonedTime(l, minutesToTimeZone(0))), "2024-03-01 13:34:56 +0000");
  EXPECT_EQ(show(ZonedTime(l, utc)), "2024-03-01 13:34:56 UTC");
}

TEST(ZonedTime, RoundTripsInEveryOffset) {
  // One millisecond before midnight on a leap day, so the positive offsets in the loop cross into
  // March, and the largest negative one reaches February 28.
  UTCTime t(fromGregorian(2020, 2, 29), fromRational<DiffTime>(Rational(86399999, 1000)));
  for (Int m = -24 * 60; m <= 24 * 60; m += 15) EXPECT_EQ(zonedTimeToUTC(utcToZonedTime(minutesToTimeZone(m), t)), t);
}

TEST(ZonedTime, ConcurrentQueriesAreSafe) {
  // Set before the threads start and restored after they are joined, because changing the
  // environment while other threads read it is a data race.
  ZoneEnv env("Europe/Berlin");
  std::vector<std::thread> ts;
  for (int i = 0; i < 4; ++i)
    ts.emplace_back([] {
      for (int k = 0; k < 200; ++k) {
        TimeZone z = getTimeZone(at(2024, 7, 1, 0, 0, 0));
        EXPECT_EQ(z.timeZoneName, "CEST");
      }
    });
  // Every thread must be joined before the vector goes away, since destroying a joinable
  // std::thread terminates the program.
  for (auto& t : ts) t.join();
}

TEST(Reflection, ZoneAndClockRecords) {
  TimeZone z(330, false, "IST");
  EXPECT_EQ(dataTypeName(dataTypeOf(z)), "Data.Time.LocalTime.Internal.TimeZone.TimeZone");
  EXPECT_EQ(showConstr(toConstr(z)), "TimeZone");
  EXPECT_EQ(constrFields(toConstr(z)), (std::vector<String>{"timeZoneMinutes", "timeZoneSummerOnly", "timeZoneName"}));
  SystemTime s(-5, 7);
  EXPECT_EQ(dataTypeName(dataTypeOf(s)), "Data.Time.Clock.Internal.SystemTime.SystemTime");
  // The constructor name differs from the type name here, and it is the one that show prints for
  // this record.
  EXPECT_EQ(showConstr(toConstr(s)), "MkSystemTime");
  // Field names come in the order of the constructor's arguments: seconds, then nanoseconds.
  EXPECT_EQ(constrFields(toConstr(s)), (std::vector<String>{"systemSeconds", "systemNanoseconds"}));
}
}  // namespace test_clock_zones
