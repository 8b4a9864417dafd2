// The compatibility forms: each agrees with what it wraps on random inputs,
// the edge cases of the patterns, and the parsing forms' white space,
// failures and unread rests. The re-exporting modules compile and reach the
// time names through chronoshim.
#include <gtest/gtest.h>

#include <random>

#include "strata/Data/Time/Compat.hpp"
#include "strata/Data/Time/Calendar/Easter/Compat.hpp"
#include "strata/Data/Time/Calendar/Julian/Compat.hpp"
#include "strata/Data/Time/Calendar/MonthDay/Compat.hpp"
#include "strata/Data/Time/Calendar/OrdinalDate/Compat.hpp"
#include "strata/Data/Time/Calendar/WeekDate/Compat.hpp"
#include "strata/Data/Time/Clock/POSIX/Compat.hpp"
#include "strata/Data/Time/Clock/System/Compat.hpp"
#include "strata/Data/Time/Clock/TAI/Compat.hpp"
#include "strata/Data/Time/Format/ISO8601/Compat.hpp"
#include "strata_test/ExpectError.hpp"

using namespace strata;
namespace cs = strata::chronoshim;
namespace tm_ = strata::time;
using strata_test::expectError;

// Negative years and out-of-range months and days are drawn on purpose, so clipping and carrying
// are compared as well as plain dates. The fixed seed repeats the same 2000 rounds on every run.
TEST(CompatCalendar, AgreesWithThePatterns) {
  std::mt19937_64 rng(5);
  for (int i = 0; i < 2000; ++i) {
    const Integer y(static_cast<Int>(rng() % 20001) - 10000);
    // The cast comes before the subtraction, so values go negative instead of wrapping as
    // unsigned: m runs from -10 to 29, d from -20 to 59.
    const Int m = static_cast<Int>(rng() % 40) - 10, d = static_cast<Int>(rng() % 80) - 20;
    const tm_::Month mo = cs::fromYearMonth(y, m);
    ASSERT_EQ(mo, tm_::YearMonth(y, m));
    ASSERT_EQ(cs::toYearMonth(mo), tm_::matchYearMonth(mo));
    const tm_::Day day = cs::fromMonthDay(mo, d);
    ASSERT_EQ(day, tm_::MonthDay(mo, d));
    ASSERT_EQ(cs::toMonthDay(day), tm_::matchMonthDay(day));
    const tm_::QuarterOfYear q = static_cast<tm_::QuarterOfYear>(rng() % 4);
    const tm_::Quarter qu = cs::fromYearQuarter(y, q);
    ASSERT_EQ(qu, tm_::YearQuarter(y, q));
    ASSERT_EQ(cs::toYearQuarter(qu), tm_::matchYearQuarter(qu));
    // toMonthDay and fromMonthDay are inverse.
    auto [mm, dd] = cs::toMonthDay(day);
    ASSERT_GE(dd, 1);
    ASSERT_LE(dd, 31);
    // Rebuilt from mm and dd, not from mo and d, which may differ: March 2024 with d = 32 is April
    // 1, so toMonthDay gives April and 1.
    ASSERT_EQ(cs::fromMonthDay(mm, dd), day);
  }
}

TEST(CompatCalendar, EdgeCases) {
  // A month number outside 1 to 12 is clipped to the nearer end and does not carry into another
  // year.
  EXPECT_EQ(cs::fromYearMonth(2024, 0), cs::fromYearMonth(2024, 1));
  EXPECT_EQ(cs::fromYearMonth(2024, 13), cs::fromYearMonth(2024, 12));
  // Months count from January of year 0 and divide by flooring: -1 = 12 * (-1) + 11, the twelfth
  // month of year -1. Truncation would give year 0 and a negative remainder.
  EXPECT_EQ(cs::toYearMonth(tm_::Month(Integer(-1))), (std::pair<Integer, Int>{-1, 12}));
  EXPECT_EQ(cs::toYearMonth(tm_::Month(Integer(0))), (std::pair<Integer, Int>{0, 1}));
  const tm_::Month march = cs::fromYearMonth(2024, 3);
  // Days, unlike months, carry over: day 0 is the day before March 1, and day 32 is one past
  // March's 31.
  EXPECT_EQ(cs::fromMonthDay(march, 0), tm_::fromGregorian(2024, 2, 29));
  EXPECT_EQ(cs::fromMonthDay(march, 32), tm_::fromGregorian(2024, 4, 1));
  // The count is 4 * year plus the quarter's offset from Q1: 4 * 0 + 3 = 3, and -1 = 4 * (-1) + 3
  // is Q4 of year -1.
  EXPECT_EQ(cs::fromYearQuarter(0, tm_::Q4).count, Integer(3));
  EXPECT_EQ(cs::toYearQuarter(tm_::Quarter(Integer(-1))), (std::pair<Integer, tm_::QuarterOfYear>{-1, tm_::Q4}));
  // One less than the smallest Int has no Int value; an exception is demanded here, not a wrapped
  // date.
  EXPECT_THROW((void)cs::fromMonthDay(march, std::numeric_limits<Int>::min()), SomeException);
}

TEST(CompatParse, WhiteSpaceFailuresAndRests) {
  const tm_::TimeLocale& l = tm_::defaultTimeLocale();
  const tm_::Day leap = tm_::fromGregorian(2024, 2, 29);
  EXPECT_EQ(cs::parseTime<tm_::Day>(l, "%Y-%m-%d", "  2024-02-29 \n"), Just(leap));
  EXPECT_EQ(cs::readTime<tm_::Day>(l, "%Y-%m-%d", " 2024-02-29 "), leap);
  EXPECT_EQ(cs::parseTime<tm_::Day>(l, "%Y-%m-%d", "2024-02-3x"), Nothing);
  expectError("parseTimeOrError: no parse of \"2024-02-3x\"",
              [&] { (void)cs::readTime<tm_::Day>(l, "%Y-%m-%d", "2024-02-3x"); });
  // The message quotes the untrimmed input in escaped form, so the leading tab still shows.
  expectError("parseTimeOrError: no parse of \"\\tq\\\"\"", [&] { (void)cs::readTime<tm_::Day>(l, "%Y", "\tq\""); });
  // Two readings ("1" + "23" and "12" + "3"): no value, and the same error.
  EXPECT_EQ(cs::parseTime<tm_::TimeOfDay>(l, "%-H%-M", "123"), Nothing);
  // 1:23 and 12:03 are both valid times, so the ambiguity alone makes this fail, not a field out
  // of range.
  expectError("parseTimeOrError: no parse of \"123\"", [&] { (void)cs::readTime<tm_::TimeOfDay>(l, "%-H%-M", "123"); });
  // Parts that build no value (February 30).
  EXPECT_EQ(cs::parseTime<tm_::Day>(l, "%Y-%m-%d", "2023-02-30"), Nothing);
  expectError("parseTimeOrError: no parse of \"2023-02-30\"",
              [&] { (void)cs::readTime<tm_::Day>(l, "%Y-%m-%d", "2023-02-30"); });

  const auto reads = cs::readsTime<tm_::Day>(l, "%Y-%m-%d");
  const auto rs = reads("2024-02-29 rest");
  // The rest comes back exactly as it stood, its leading space included, whereas white space
  // before the date is dropped.
  EXPECT_EQ(rs, (std::vector<std::pair<tm_::Day, String>>{{leap, " rest"}}));
  EXPECT_EQ(reads("  2024-02-29x"), (std::vector<std::pair<tm_::Day, String>>{{leap, "x"}}));
  EXPECT_EQ(reads("no date"), (std::vector<std::pair<tm_::Day, String>>{}));
}

// The parsing forms are the wrapped entry points with the flag True.
TEST(CompatParse, AgreesWithTheEntryPoints) {
  const tm_::TimeLocale& l = tm_::defaultTimeLocale();
  std::mt19937_64 rng(9);
  // "%H:%M" has no date field yet is read as a Day below; the test needs only that both sides
  // agree.
  const char* formats[] = {"%Y-%m-%d", "%-d/%-m/%Y", "%H:%M", "%Y%m%d"};
  for (int i = 0; i < 300; ++i) {
    String in;
    const int n = static_cast<int>(rng() % 12);
    // The literal holds 15 characters, so indices 0 to 14 never pick its terminating null.
    for (int k = 0; k < n; ++k) in += "0123456789-/: x"[rng() % 15];
    const char* f = formats[rng() % 4];
    using P = std::vector<std::pair<String, String>>;
    // A list of one pair reduces the multi-format parser to a single format and input.
    const Maybe<tm_::Day> want = tm_::parseTimeMultipleM<TyMaybe, tm_::Day>(true, l, P{{f, in}});
    ASSERT_EQ(cs::parseTime<tm_::Day>(l, f, in), want) << f << " " << in;
    ASSERT_EQ(cs::readsTime<tm_::Day>(l, f)(in), tm_::readSTime<tm_::Day>(true, l, f, in));
    // readTime throws when there is no value, so it runs only where one is expected.
    if (want) {
      ASSERT_EQ(cs::readTime<tm_::Day>(l, f, in), *want);
    }
  }
}

TEST(CompatModules, ReachTheTimeNames) {
  EXPECT_EQ(cs::fromGregorian(2024, 2, 29), tm_::fromGregorian(2024, 2, 29));
  EXPECT_EQ(cs::gregorianEaster(2024), tm_::fromGregorian(2024, 3, 31));
  EXPECT_EQ(cs::fromJulian(2024, 2, 29), tm_::fromJulian(2024, 2, 29));
  EXPECT_EQ(cs::monthLength(true, 2), 29);
  // January's 31 days plus 29 make day 60 of a leap year February 29.
  EXPECT_EQ(cs::fromOrdinalDate(2024, 60), cs::fromGregorian(2024, 2, 29));
  // January 3, 2010 is a Sunday, still in the last ISO week of 2009; element 1 of the tuple is the
  // week.
  EXPECT_EQ(std::get<1>(cs::toWeekDate(cs::fromGregorian(2010, 1, 3))), 53);
  EXPECT_EQ(cs::secondsToDiffTime(3), tm_::secondsToDiffTime(3));
  EXPECT_EQ(cs::iso8601Show(cs::fromGregorian(2024, 2, 29)), "2024-02-29");
  EXPECT_EQ(cs::TimeOfDay(12, 30, Pico(Integer(0))).todMin, 30);
  (void)cs::getSystemTime();
  (void)cs::taiEpoch;
  (void)cs::posixSecondsToUTCTime(tm_::NominalDiffTime(Pico(Integer(0))));
}
