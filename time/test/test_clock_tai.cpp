/*
 * Checks conversions between UTC and AbsoluteTime under several offset lookups, which map a day to
 * TAI minus UTC in seconds or to Nothing. A UTC day's length comes from the offsets of that day
 * and the next, so a lookup that fails or misbehaves on a neighbouring day also affects the
 * result. The tests go from a lookup with one leap second, through lookups with gaps, zero or
 * negative day lengths, to one built from a leap-second table and used for round trips.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "strata/Control/Exception.hpp"
#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Clock.hpp"
#include "strata/Data/Time/LocalTime.hpp"

using namespace strata;
using namespace strata::time;

namespace test_clock_tai {

DiffTime secR(Int n, Int d = 1) { return fromRational<DiffTime>(Rational(Integer(n), Integer(d))); }
// Takes picoseconds counted from taiEpoch, so callers multiply seconds by S.
AbsoluteTime taiAt(Integer ps) { return AbsoluteTime(picosecondsToDiffTime(std::move(ps))); }
const Integer S(picosPerSecond);

// 10 s before day 41683, 11 s from it: a leap second ends day 41682.
Maybe<Int> oneLeap(const Day& d) { return d.toModifiedJulianDay < Integer(41683) ? 10 : 11; }

TEST(TAI, NominalDayStarts) {
  EXPECT_EQ(taiNominalDayStart(ModifiedJulianDay(0)), taiEpoch);
  // 3506716800 is 40587 * 86400: nominal day starts count days of 86400 s and ignore leap seconds.
  EXPECT_EQ(taiNominalDayStart(ModifiedJulianDay(40587)), taiAt(S * 3506716800LL));
  EXPECT_EQ(taiNominalDayStart(ModifiedJulianDay(-1)), taiAt(S * -86400));
  EXPECT_EQ(systemToTAITime(SystemTime(0, 0)), taiAt(S * 3506716800LL));
  // The full 1000000000 ns count as one more second, so second -1 lands on the epoch instant.
  EXPECT_EQ(systemToTAITime(SystemTime(-1, 1000000000u)), taiAt(S * 3506716800LL));
}

TEST(TAI, LeapSecondDay) {
  // 86400 + 11 - 10 = 86401, from the offsets of days 41683 and 41682.
  EXPECT_EQ(utcDayLength(oneLeap, ModifiedJulianDay(41682)), secR(86401));
  EXPECT_EQ(utcDayLength(oneLeap, ModifiedJulianDay(41683)), secR(86400));
  auto inLeap = utcToTAITime(oneLeap, UTCTime(ModifiedJulianDay(41682), secR(172801, 2)));
  auto next = utcToTAITime(oneLeap, UTCTime(ModifiedJulianDay(41683), secR(0)));
  ASSERT_TRUE(inLeap && next);
  EXPECT_EQ(diffAbsoluteTime(*next, *inLeap), secR(1, 2));
  // Day 41683 begins 11 s after its nominal start. At 10.5 s the instant still belongs to day
  // 41682, which began at its own nominal start plus 10 s, so its time of day is 86400.5 s.
  EXPECT_EQ(taiToUTCTime(oneLeap, taiAt(S * (41683LL * 86400) + S * 10 + div(S, Integer(2)))),
            UTCTime(ModifiedJulianDay(41682), secR(172801, 2)));
  EXPECT_EQ(taiToUTCTime(oneLeap, taiAt(S * (41683LL * 86400 + 11))), UTCTime(ModifiedJulianDay(41683), secR(0)));
}

TEST(TAI, MissingDaysAndBadLookups) {
  auto gap = [](const Day& d) -> Maybe<Int> {
    if (d.toModifiedJulianDay == Integer(50001)) return Nothing;
    return 30;
  };
  // Day 50000 has an offset itself, but its length also needs the one for day 50001.
  EXPECT_FALSE(utcDayLength(gap, ModifiedJulianDay(50000)).has_value());
  // With an offset of 30 s this instant is 30 s before day 50000 begins in UTC. The result is
  // still empty, so a gap that the search merely touches is enough to end it.
  EXPECT_FALSE(taiToUTCTime(gap, taiNominalDayStart(ModifiedJulianDay(50000))).has_value());
  EXPECT_TRUE(taiToUTCTime(gap, taiNominalDayStart(ModifiedJulianDay(49000))).has_value());
  // A day of length zero divides by zero: the zero-denominator error.
  auto zeroDay = [](const Day& d) -> Maybe<Int> { return d.toModifiedJulianDay < Integer(100) ? 0 : -86400; };
  // 86400 + (-86400) - 0 = 0, from the offsets of days 100 and 99.
  EXPECT_EQ(utcDayLength(zeroDay, ModifiedJulianDay(99)), secR(0));
  try {
    (void)taiToUTCTime(zeroDay, addAbsoluteTime(secR(5), taiNominalDayStart(ModifiedJulianDay(99))));
    ADD_FAILURE() << "no error";
  } catch (const ArithException& e) {
    EXPECT_EQ(e.kind(), ArithError::RatioZeroDenominator);
  }
  // A negative length is a lookup the search cannot trust: no result.
  auto negative = [](const Day& d) -> Maybe<Int> { return -d.toModifiedJulianDay.toInt64Wrap() * 200000; };
  // The offset falls by 200000 s per day, so each day's length is 86400 - 200000 = -113600 s.
  EXPECT_FALSE(taiToUTCTime(negative, taiNominalDayStart(ModifiedJulianDay(10))).has_value());
  // Offsets that swing by days never settle: the search gives up.
  int calls = 0;
  auto swinging = [&calls](const Day& d) -> Maybe<Int> {
    ++calls;
    return (d.toModifiedJulianDay.toInt64Wrap() % 2 == 0) ? 3 * 86400 : -3 * 86400 + 1;
  };
  EXPECT_FALSE(taiToUTCTime(swinging, taiNominalDayStart(ModifiedJulianDay(1000))).has_value());
  // The count limits the work as well as the answer: at most three lookups for each permitted
  // pass.
  EXPECT_LE(calls, 3 * taiSearchMaxPasses);
}

// The system's leap-second table: lines "<NTP seconds> <TAI-UTC>", '#' comments.
std::map<Int, Int> readLeapSecondsList(std::istream& in) {
  std::map<Int, Int> byDay;  // first MJD -> offset
  String line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    Int ntp, off;
    // 2272060800 / 86400 + 15020 = 41317. Only the first two numbers are read, so a trailing
    // comment is ignored, and a line without two numbers adds no entry.
    if (ls >> ntp >> off) byDay[ntp / 86400 + 15020] = off;  // NTP epoch is MJD 15020
  }
  return byDay;
}

const char* fixture =
    "# a few lines of the table\n"
    "2272060800\t10\t# 1 Jan 1972\n"
    "2287785600\t11\t# 1 Jul 1972\n"
    "2303683200\t12\t# 1 Jan 1973\n"
    "3692217600\t37\t# 1 Jan 2017\n";

TEST(TAI, LookupFromLeapSecondsList) {
  std::ifstream sys("/usr/share/zoneinfo/leap-seconds.list");
  std::istringstream fix(fixture);
  // The installed table is used when it can be opened; otherwise the rows above go through the
  // same parser.
  std::map<Int, Int> table = sys ? readLeapSecondsList(sys) : readLeapSecondsList(fix);
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(table.begin()->first, 41317);  // 1972-01-01
  auto lookup = [&table](const Day& d) -> Maybe<Int> {
    Int n = d.toModifiedJulianDay.toInt64Wrap();
    // upper_bound finds the first row that starts after the day, so the row before it applies, and
    // a row's own first day already uses its offset. A day before the first row has no offset.
    auto it = table.upper_bound(n);
    if (it == table.begin()) return Nothing;
    return std::prev(it)->second;
  };
  // The stored lookup still refers to the local table, which must outlive it.
  TaiOffsetLookup stored = lookup;
  EXPECT_EQ(stored(fromGregorian(2020, 1, 1)), Just(Int{37}));
  EXPECT_EQ(utcDayLength(stored, fromGregorian(1972, 6, 30)), secR(86401));
  EXPECT_EQ(utcDayLength(stored, fromGregorian(2016, 12, 31)), secR(86401));
  EXPECT_EQ(utcDayLength(stored, fromGregorian(2016, 12, 30)), secR(86400));
  EXPECT_FALSE(utcToTAITime(stored, UTCTime(fromGregorian(1971, 12, 31), secR(0))).has_value());
  auto t = utcToTAITime(stored, UTCTime(fromGregorian(2017, 1, 1), secR(0)));
  ASSERT_TRUE(t);
  EXPECT_EQ(diffAbsoluteTime(*t, taiNominalDayStart(fromGregorian(2017, 1, 1))), secR(37));
  // Round trips for 1972 to 2030, leap seconds included.
  for (Int day = toModifiedJulianDay(fromGregorian(1972, 1, 1)).toInt64Wrap();
       day < toModifiedJulianDay(fromGregorian(2030, 12, 31)).toInt64Wrap(); day += 13) {
    // The extra 7 ps added to each time would expose any rounding on the way to TAI and back.
    for (Int s : {Int{0}, Int{43210}, Int{86399}}) {
      UTCTime u(ModifiedJulianDay(day), secR(s) + picosecondsToDiffTime(7));
      auto a = utcToTAITime(stored, u);
      ASSERT_TRUE(a);
      ASSERT_EQ(taiToUTCTime(stored, *a), u);
    }
  }
  for (const auto& [firstDay, off] : table) {
    // The first row has no earlier offset, so the day before it cannot be converted.
    if (firstDay == 41317) continue;
    UTCTime leap(ModifiedJulianDay(firstDay - 1), secR(172801, 2));
    auto a = utcToTAITime(stored, leap);
    ASSERT_TRUE(a);
    EXPECT_EQ(taiToUTCTime(stored, *a), leap) << firstDay;
    (void)off;
  }
}

TEST(TAI, TextForm) {
  EXPECT_EQ(show(taiEpoch), "1858-11-17 00:00:00 TAI");
  // TAI text uses days of 86400 s throughout, so 86400.5 s shows as half a second into the next
  // day and never as second 60.
  EXPECT_EQ(show(addAbsoluteTime(secR(172801, 2), taiEpoch)), "1858-11-18 00:00:00.5 TAI");
  String s;
  showsPrec(11, taiEpoch, s);
  EXPECT_EQ(s, "1858-11-17 00:00:00 TAI");
}

}  // namespace test_clock_tai
