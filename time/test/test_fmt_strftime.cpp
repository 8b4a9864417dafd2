// An independent check of the letters this system shares with the C
// library's strftime: random instants from year 1 to 9999 in random zones,
// formatted by both in the default locale. Where the two are known to
// differ, the table says when and why, and the difference is checked to
// occur exactly then, so the list cannot silently go stale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

#include "strata/Data/Time/Clock/POSIX.hpp"
#include "strata/Data/Time/Format.hpp"

using namespace strata;
using namespace strata::time;

namespace test_fmt_strftime {

struct Sample {
  Int64 seconds;  // since 1970, UTC
  Int minutes;    // the zone's offset
  String name;    // the zone's name, possibly empty
  struct tm tm;   // the C library's broken-down local time
};

String cFormat(const char* format, const struct tm& tm) {
  char buf[512];
  std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
  return String(buf, n);
}

int yearOf(const Sample& s) { return s.tm.tm_year + 1900; }

// When a difference is expected, as a predicate of the sample.
using When = bool (*)(const Sample&);
bool always(const Sample&) { return true; }
bool yearBelow1000(const Sample& s) { return yearOf(s) < 1000; }
bool weekYearBelow1000(const Sample& s) { return cFormat("%G", s.tm).size() < 4; }
bool offsetNotZero(const Sample& s) { return s.minutes != 0; }
bool nameEmpty(const Sample& s) { return s.name.empty(); }

struct Expected {
  const char* format;
  When when;
  const char* why;
};

// Where the C library differs from this system's letters.
const Expected differences[] = {
    {"%0Y", yearBelow1000, "the year pads to 4 digits with \"0\" here; the C library never pads the year"},
    {"%_Y", yearBelow1000, "as %0Y, with spaces"},
    {"%0G", weekYearBelow1000, "as %0Y, for the week-date year"},
    {"%_G", weekYearBelow1000, "as %_Y, for the week-date year"},
    {"%_C", yearBelow1000, "the century pads to 2 with \"_\" here; the C library leaves it unpadded"},
    {"%#a", always, "\"#\" lower-cases here; the C library upper-cases names"},
    {"%#A", always, "as %#a"},
    {"%#b", always, "as %#a"},
    {"%#B", always, "as %#a"},
    {"%#h", always, "as %#a"},
    {"%^P", always, "\"^\" applies after the letter's lower-casing here; the C library keeps %P lower"},
    {"%c", always, "the default date-time format holds %Z here"},
    {"%Ec", always, "as %c"},
    {"%^c", always, "as %c"},
    {"%10c", always, "as %c"},
    {"%#c", always, "as %c, and \"#\" lower-cases"},
    {"%s", offsetNotZero, "the seconds of the instant here; the C library reads the fields in the process zone"},
    {"%Es", offsetNotZero, "as %s"},
    {"%Ez", always, "the extended offset +hh:mm here; the C library has no E form of z"},
    {"%6z", always, "the width pads the digits after the sign here; the C library pads before it"},
    {"%Ed", always, "E is accepted before every letter here; the C library copies unknown E forms"},
    {"%EH", always, "as %Ed"},
    {"%Z", nameEmpty, "a zone without a name shows its offset here; the C library a name of its own"},
    {"%^Z", nameEmpty, "as %Z"},
    {"%#Z", nameEmpty, "as %Z"},
};

// The shared letters alone and with the modifiers, widths and composites
// both sides agree on.
const char* const shared[] = {
    "%a", "%A", "%b", "%B", "%C", "%d", "%D", "%e", "%F", "%g", "%G", "%h", "%H", "%I", "%j", "%k", "%l",
    "%m", "%M", "%n", "%p", "%P", "%r", "%R", "%S", "%t", "%T", "%u", "%U", "%V", "%w", "%W", "%x", "%X",
    "%y", "%Y", "%z", "%%", "%-d", "%-e", "%-H", "%-I", "%-j", "%-k", "%-l", "%-m", "%-M", "%-S", "%-U",
    "%-V", "%-W", "%-y", "%-C", "%-g", "%-u", "%-w", "%-Y", "%-z", "%_d", "%_H", "%_I", "%_j", "%_m", "%_M",
    "%_S", "%_y", "%_U", "%_V", "%_W", "%_z", "%0e", "%0k", "%0l", "%0d", "%0H", "%^a", "%^A", "%^b", "%^B",
    "%^h", "%^p", "%#p", "%10d", "%_10d", "%-10d", "%010B", "%10B", "%^10B", "%3j", "%5e",
    "%4H", "%10a", "%6p", "%10x", "%10X", "%10T", "%10R", "%10D", "%Ey", "%EC", "%Ex", "%EX", "%EY",
    "%a, %d %b %Y %H:%M:%S %z", "%Y-%m-%dT%H:%M:%S%z", "%A %B %e %Y week %V of %G, day %j",
};

std::vector<Sample> samples() {
  std::mt19937_64 rng(20240305);
  const Int64 first = -62135596800LL;  // 0001-01-01 00:00 UTC
  const Int64 last = 253402300799LL;   // 9999-12-31 23:59:59 UTC
  std::uniform_int_distribution<Int64> instant(first + 86400, last - 86400);
  std::uniform_int_distribution<Int> offset(-720, 840);
  const char* names[] = {"", "UTC", "EST", "CEST", "XYZ", "+03"};
  std::uniform_int_distribution<int> pick(0, 5);
  std::vector<Sample> out;
  for (int i = 0; i < 3000; ++i) {
    Sample s;
    s.seconds = instant(rng);
    // Whole hours and zero offsets are common in practice; give them weight.
    int kind = pick(rng);
    s.minutes = kind == 0 ? 0 : kind == 1 ? 60 * (offset(rng) / 60) : offset(rng);
    s.name = names[pick(rng)];
    time_t local = static_cast<time_t>(s.seconds + s.minutes * 60);
    gmtime_r(&local, &s.tm);
    s.tm.tm_gmtoff = static_cast<long>(s.minutes * 60);
    s.tm.tm_isdst = 0;
    out.push_back(std::move(s));
  }
  // The ends of the range and the turn of a year.
  for (Int64 t : {first, last, Int64(1609459200), Int64(0)}) {
    Sample s{t, 0, "UTC", {}};
    time_t local = static_cast<time_t>(t);
    gmtime_r(&local, &s.tm);
    out.push_back(std::move(s));
  }
  return out;
}

// The process zone matters to the C library's %s only; fix it.
class FmtStrftime : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  void TearDown() override {
    if (had_)
      ::setenv("TZ", old_.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  bool had_ = false;
  String old_;
};

ZonedTime zonedOf(const Sample& s) {
  UTCTime u = posixSecondsToUTCTime(NominalDiffTime::fromInteger(Integer(s.seconds)));
  return utcToZonedTime(TimeZone(s.minutes, false, s.name), u);
}

TEST_F(FmtStrftime, SharedLettersAgree) {
  auto all = samples();
  for (const char* f : shared) {
    int failures = 0;
    for (auto& s : all) {
      s.tm.tm_zone = s.name.c_str();
      String ours = formatTime(defaultTimeLocale(), f, zonedOf(s));
      String theirs = cFormat(f, s.tm);
      if (ours != theirs && ++failures <= 3)
        ADD_FAILURE() << "format " << f << " at " << s.seconds << " offset " << s.minutes << ": ours \"" << ours
                      << "\", C library \"" << theirs << "\"";
    }
  }
}

TEST_F(FmtStrftime, UTCTimesAgree) {
  auto all = samples();
  for (const char* f : shared) {
    for (auto& s : all) {
      time_t t = static_cast<time_t>(s.seconds);
      struct tm tm;
      gmtime_r(&t, &tm);
      tm.tm_zone = "UTC";
      UTCTime u = posixSecondsToUTCTime(NominalDiffTime::fromInteger(Integer(s.seconds)));
      String ours = formatTime(defaultTimeLocale(), f, u);
      if (ours != cFormat(f, tm)) {
        ADD_FAILURE() << "format " << f << " at " << s.seconds << ": ours \"" << ours << "\", C library \""
                      << cFormat(f, tm) << "\"";
        break;
      }
    }
  }
}

TEST_F(FmtStrftime, KnownDifferencesOccurExactlyWhenListed) {
  auto all = samples();
  for (const auto& d : differences) {
    int seen = 0;
    for (auto& s : all) {
      s.tm.tm_zone = s.name.c_str();
      String ours = formatTime(defaultTimeLocale(), d.format, zonedOf(s));
      String theirs = cFormat(d.format, s.tm);
      bool differs = ours != theirs;
      if (differs) ++seen;
      if (differs != d.when(s)) {
        ADD_FAILURE() << d.format << " (" << d.why << ") at " << s.seconds << " offset " << s.minutes
                      << ": ours \"" << ours << "\", C library \"" << theirs << "\"";
        break;
      }
    }
    EXPECT_GT(seen, 0) << d.format << ": listed as a difference but never differs";
  }
}

}  // namespace test_fmt_strftime
