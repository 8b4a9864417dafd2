// Local, zoned and UTC times write their common letters from fields computed
// once per call. These tests hold that text to the letter tables' (reached
// one letter at a time through formatCharacter) at the edges of every
// field's usual range, where a quick writer must step aside.
#include <gtest/gtest.h>

#include <exception>
#include <random>
#include <vector>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Clock/POSIX.hpp"
#include "strata/Data/Time/Format.hpp"

using namespace strata;
using namespace strata::time;

namespace test_fmt_fields {

Pico secs(Int64 whole, Int64 picos = 0) { return MkFixed<E12>(Integer(whole) * Integer(picosPerSecond) + Integer(picos)); }

// The text, or the failure's message: a short name list fails either way.
template <class F>
String outcome(F f) {
  try {
    return f();
  } catch (const std::exception& e) {
    return String("error: ") + e.what();
  }
}

// f of bare specifiers and literal text, rendered letter by letter through
// the type's table.
template <class T>
String byTable(const TimeLocale& l, std::string_view f, const T& x) {
  String out;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%' || i + 1 == f.size()) {
      out += f[i];
      continue;
    }
    auto letter = FormatTime<T>::formatCharacter(false, static_cast<Char>(f[++i]));
    if (letter) out += (*letter)(MkFormatOptions(l, Nothing, Nothing), x);
  }
  return out;
}

// Every bare ASCII letter alone, then the usual composite formats.
std::vector<String> formats() {
  std::vector<String> r;
  for (char c = 'A'; c <= 'z'; ++c)
    if ((c <= 'Z' || c >= 'a') && c != 'E' && c != 't' && c != 'n') r.push_back(String("%") + c);
  r.push_back("%Y-%m-%dT%H:%M:%S%z");
  r.push_back("%a, %d %b %Y %H:%M:%S %Z");
  r.push_back("%A %e %B %h|%Y%m%d%H%M%S");
  // Formats of literals and two- and four-digit letters: a fixed text.
  r.push_back("%Y-%m-%dT%H:%M:%S");
  r.push_back("%d/%m/%Y %e|%H%M%S");
  r.push_back("%H:%M:%S");
  r.push_back("%Y%m%d%m");
  return r;
}

template <class T>
void agree(const TimeLocale& l, const T& x, const String& what) {
  for (const String& f : formats())
    EXPECT_EQ(outcome([&] { return formatTime(l, f, x); }), outcome([&] { return byTable(l, f, x); }))
        << what << ", format " << f;
}

std::vector<std::pair<String, Day>> days() {
  return {{"0999-12-31", fromGregorian(999, 12, 31)},    {"1000-01-01", fromGregorian(1000, 1, 1)},
          {"9999-12-31", fromGregorian(9999, 12, 31)},   {"10000-01-01", fromGregorian(10000, 1, 1)},
          {"0000-01-01", fromGregorian(0, 1, 1)},        {"-0001-06-15", fromGregorian(-1, 6, 15)},
          {"MJD 0", ModifiedJulianDay(0)},               {"2024-02-29", fromGregorian(2024, 2, 29)},
          {"MJD 4e12", ModifiedJulianDay(4000000000000)}, {"MJD 2^70", ModifiedJulianDay(Integer(1) << 70)}};
}

std::vector<std::pair<String, TimeOfDay>> timesOfDay() {
  return {{"00:00:00", midnight},
          {"09:05:09", TimeOfDay(9, 5, secs(9))},
          {"23:59:59.999", TimeOfDay(23, 59, secs(59, 999999999999))},
          {"leap 23:59:60.5", TimeOfDay(23, 59, secs(60, 500000000000))},
          {"24:00:00", TimeOfDay(24, 0, secs(0))},
          {"99:99:99", TimeOfDay(99, 99, secs(99))},
          {"100:100:100", TimeOfDay(100, 100, secs(100))},
          {"-1:-1:-1", TimeOfDay(-1, -1, secs(-1))},
          {"seconds -1ps", TimeOfDay(0, 0, secs(0, -1))},
          {"seconds 2^70 ps", TimeOfDay(1, 2, MkFixed<E12>(Integer(1) << 70))}};
}

std::vector<TimeZone> zones() {
  return {utc,
          minutesToTimeZone(-300),
          TimeZone(330, false, ""),
          TimeZone(-90, true, "x"),
          minutesToTimeZone(5999),
          minutesToTimeZone(6000),
          minutesToTimeZone(-5999),
          minutesToTimeZone(-6000),
          TimeZone(60, false, "M\xC3\x89Z")};
}

TEST(FmtFields, DaysAndTimesOfDayAgreeWithTheTables) {
  const TimeLocale& l = defaultTimeLocale();
  for (const auto& [dn, d] : days()) agree(l, d, "day " + dn);
  for (const auto& [tn, t] : timesOfDay()) agree(l, t, "time of day " + tn);
}

TEST(FmtFields, LocalAndZonedTimesAgreeWithTheTables) {
  const TimeLocale& l = defaultTimeLocale();
  for (const auto& [dn, d] : days()) {
    for (const auto& [tn, t] : timesOfDay()) {
      LocalTime lt(d, t);
      agree(l, lt, "local " + dn + " " + tn);
      for (const TimeZone& z : zones())
        agree(l, ZonedTime(lt, z), "zoned " + dn + " " + tn + " " + show(z.timeZoneMinutes));
    }
  }
}

// A UTC time's clock within the day is read off as it is; a leap second, a
// negative or an overlong time of day moves fields between day and clock.
TEST(FmtFields, UTCTimesAgreeWithTheTables) {
  const TimeLocale& l = defaultTimeLocale();
  const std::pair<const char*, Integer> dayTimes[] = {
      {"0", Integer(0)},
      {"last picosecond", Integer(86400LL * picosPerSecond - 1)},
      {"leap second", Integer(86400LL * picosPerSecond)},
      {"leap second and a half", Integer(86400LL * picosPerSecond + picosPerSecond / 2)},
      {"90000 s", Integer(90000LL * picosPerSecond)},
      {"-1 ps", Integer(-1)},
      {"-86400 s", Integer(-86400LL * picosPerSecond)},
      {"2^70 ps", Integer(1) << 70}};
  for (const auto& [dn, d] : days())
    for (const auto& [tn, ps] : dayTimes) agree(l, UTCTime(d, MkDiffTime(MkFixed<E12>(ps))), "utc " + dn + " " + tn);

  UTCTime leap(fromGregorian(2016, 12, 31), MkDiffTime(secs(86400, 250000000000)));
  EXPECT_EQ(formatTime(l, "%Y-%m-%dT%H:%M:%S%z %Z", leap), "2016-12-31T23:59:60+0000 UTC");
  UTCTime before(fromGregorian(1970, 1, 1), MkDiffTime(secs(0, -1)));
  EXPECT_EQ(formatTime(l, "%F %T", before), "1969-12-31 23:59:59");
}

// Formats of pieces drawn at random, many more than a thread keeps compiled,
// some of them repeating a letter, some longer than a fixed text holds and
// some longer than the formats compiled at all; the values at the edges of
// their fields.
template <class T>
void randomFormatsAgree(std::mt19937_64& gen, const std::vector<std::pair<String, T>>& values) {
  const char* const pieces[] = {"%Y", "%m", "%d", "%e", "%H", "%M", "%S", "%j", "%y", "%b",
                                "-",  ":",  "T",  " ",  "/",  "a literal text of some length"};
  const TimeLocale& l = defaultTimeLocale();
  for (int i = 0; i < 3000; ++i) {
    String f;
    const std::size_t n = gen() % 8 == 0 ? 40 : 1 + gen() % 9;
    for (std::size_t k = 0; k < n; ++k) f += pieces[gen() % std::size(pieces)];
    const auto& [what, x] = values[gen() % values.size()];
    ASSERT_EQ(outcome([&] { return formatTime(l, f, x); }), outcome([&] { return byTable(l, f, x); }))
        << what << ", format " << f;
    String appended = "<";
    formatTimeAppend(l, f, x, appended);
    ASSERT_EQ(appended, "<" + outcome([&] { return byTable(l, f, x); })) << what << ", format " << f;
  }
}

TEST(FmtFields, RandomFormatsAgreeWithTheTables) {
  std::mt19937_64 gen(11);
  std::vector<std::pair<String, UTCTime>> utcs;
  std::vector<std::pair<String, LocalTime>> locals;
  for (const auto& [dn, d] : days()) {
    for (const auto& [tn, t] : timesOfDay()) locals.emplace_back(dn + " " + tn, LocalTime(d, t));
    for (Int64 s : {Int64(0), Int64(86399), Int64(86400), Int64(-1), Int64(45296)})
      utcs.emplace_back(dn + " " + show(s) + " s", UTCTime(d, MkDiffTime(secs(s))));
  }
  randomFormatsAgree(gen, days());
  randomFormatsAgree(gen, timesOfDay());
  randomFormatsAgree(gen, locals);
  randomFormatsAgree(gen, utcs);
}

// Names come from the caller's locale: other names, non-ASCII ones, the case
// modifiers over them, and lists too short for the value.
TEST(FmtFields, NamesFollowTheLocale) {
  TimeLocale l = defaultTimeLocale();
  l.wDays[2] = {"Dienstag", "Di"};
  l.months[2] = {"M\xC3\xA4rz", "M\xC3\xA4r"};
  ZonedTime zt(LocalTime(fromGregorian(2024, 3, 5), TimeOfDay(13, 45, secs(7))), TimeZone(60, false, "MEZ"));
  EXPECT_EQ(formatTime(l, "%a %A %b %h %B", zt), "Di Dienstag M\xC3\xA4r M\xC3\xA4r M\xC3\xA4rz");
  EXPECT_EQ(formatTime(l, "%^a %#B %^b %#Z", zt), "DI m\xC3\xA4rz M\xC3\x84R mez");
  agree(l, zt, "zoned, other names");
  agree(l, zonedTimeToUTC(zt), "utc, other names");

  TimeLocale few = defaultTimeLocale();
  few.wDays.resize(2);   // Tuesday is the third
  few.months.resize(2);  // March is the third
  agree(few, zt, "zoned, short lists");
  agree(few, zt.zonedTimeToLocalTime, "local, short lists");
  agree(few, zonedTimeToUTC(zt), "utc, short lists");
  EXPECT_THROW(formatTime(few, "%a", zt), ErrorCall);
  EXPECT_THROW(formatTime(few, "%b", zt), ErrorCall);
  EXPECT_EQ(formatTime(few, "%Y-%m-%d", zt), "2024-03-05");
}

// A modifier, width or "E" takes the letter past the quick writers: the
// table's padding rules apply, not the bare letter's.
TEST(FmtFields, WrittenOptionsReachTheTables) {
  ZonedTime zt(LocalTime(fromGregorian(987, 3, 5), TimeOfDay(7, 4, secs(3))), minutesToTimeZone(-300));
  const std::pair<const char*, const char*> cases[] = {
      {"%Y|%-Y|%_Y|%0Y|%6Y", "987|987| 987|0987|000987"},
      {"%m|%-m|%_m|%3m", "03|3| 3|003"},
      {"%d|%e|%-e|%0e|%_d", "05| 5|5|05| 5"},
      {"%H|%-H|%_H|%EH|%1H", "07|7| 7|07|07"},
      {"%M|%-M|%S|%-S|%4S", "04|4|03|3|0003"},
      {"%a|%5a|%-a|%_a|%Ea", "Mon|  Mon|Mon|Mon|Mon"},
      {"%z|%Ez|%-z|%6z|%Z|%EZ|%_Z", "-0500|-05:00|-500|-000500|-0500|-05:00|- 500"},
      {"%%Y|%tY|%nY", "%Y|\tY|\nY"},
  };
  for (const auto& [f, expected] : cases) EXPECT_EQ(formatTime(defaultTimeLocale(), f, zt), expected) << f;
}

}  // namespace test_fmt_fields
