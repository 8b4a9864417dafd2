// Long inputs and long chains on a host thread's 8 MiB stack: format strings
// and texts of a million characters, a million calendar steps, and formats
// nested from their combinators many levels deep. Each checks its result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strata/Data/Format.hpp"
#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Format.hpp"
#include "strata/Data/Time/Format/ISO8601.hpp"
#include "strata/Data/Time/Format/Parse.hpp"
#include "strata/Text/Read.hpp"
#include "strata_test/DeepCases.hpp"

using namespace strata;
using namespace strata::time;

namespace test_time_deep {

constexpr Int kLong = 1000000;
// A nested format is one printer and one reader per level, each level a
// frame or two of its walk: 10^5 levels under the sanitizers.
constexpr Int kNested = 100000;
// The general reader takes some 25 us a day under the sanitizers.
constexpr Int kReadDays = 100000;

const TimeLocale& dl() { return defaultTimeLocale(); }
std::string times(const std::string& s, Int n) {
  std::string r;
  r.reserve(s.size() * std::size_t(n));
  for (Int i = 0; i < n; ++i) r += s;
  return r;
}

TEST(TimeDeep, EachFinishesOnAHostStackWithItsResult) {
  const Day d = fromGregorian(Integer(2024), 2, 29);
  strata_test::onHostStackEach({
      {"formatTime of a million specifiers",
       [&] { EXPECT_EQ(formatTime(dl(), times("%d", kLong), d), times("29", kLong)); }},
      {"formatTime of a million literal characters and one specifier",
       [&] { EXPECT_EQ(formatTime(dl(), times("x", kLong) + "%F", d), times("x", kLong) + "2024-02-29"); }},
      {"parseTimeM past a million matching literal characters",
       [&] {
         const std::string lit = times("ab", kLong / 2);
         EXPECT_EQ((parseTimeM<TyMaybe, Day>(false, dl(), lit + "%F", lit + "2024-02-29")), Just(d));
       }},
      {"parseTimeM with a million spaces where the format has one, and around it",
       [&] {
         const std::string sp = times(" ", kLong);
         EXPECT_EQ((parseTimeM<TyMaybe, Day>(true, dl(), "%Y %m %d", sp + "2024" + sp + "02 29" + sp)), Just(d));
       }},
      {"parseTimeM fails on a million characters of junk after a date",
       [&] { EXPECT_EQ((parseTimeM<TyMaybe, Day>(false, dl(), "%F", "2024-02-29" + times("z", kLong))), Nothing); }},
      {"an ISO date followed by a million characters is no date",
       [&] { EXPECT_EQ((iso8601ParseM<Day>("2024-02-29" + times("0", kLong))), Nothing); }},
      {"a long list of days shown and read back",
       [&] {
         std::vector<Day> v;
         for (Int i = 0; i < kReadDays; ++i) v.push_back(addDays(Integer(i), d));
         const List<Day> days(v);
         const String text = show(days);
         EXPECT_EQ(text.substr(0, 24), "[2024-02-29,2024-03-01,2");
         EXPECT_EQ(text.size(), 11 * std::size_t(kReadDays) + 1);
         const List<Day> back = read<List<Day>>(text);
         EXPECT_EQ(length(back), kReadDays);
         EXPECT_EQ(back, days);
       }},
      {"a million days forward one at a time, through the calendar",
       [&] {
         Day x = d;
         for (Int i = 0; i < kLong; ++i) x = addDays(Integer(1), x);
         EXPECT_EQ(diffDays(x, d), Integer(kLong));
         EXPECT_EQ(toGregorian(x), toGregorian(addDays(Integer(kLong), d)));
       }},
      {"a million months forward one at a time, clipped",
       [&] {
         Day x = fromGregorian(Integer(2000), 1, 31);
         for (Int i = 0; i < kLong; ++i) x = addGregorianMonthsClip(Integer(1), x);
         // Clipping to 28 in the first February keeps every later day at or under 28.
         EXPECT_EQ(toGregorian(x), std::make_tuple(Integer(2000 + kLong / 12), Int(1 + kLong % 12), Int(28)));
       }},
  });
}

// Formats nested from their combinators, printed, read and dropped.
TEST(TimeDeep, NestedFormatsOnAHostStack) {
  strata_test::onHostStackEach({
      {"a format nested by pSeqRight many levels deep, printed and read",
       [] {
         Format<Int> f = integerFormat<Int>(NoSign, Just(Int(2)));
         for (Int i = 0; i < kNested; ++i) f = pSeqRight(literalFormat("-"), f);
         const std::string text = times("-", kNested) + "07";
         EXPECT_EQ(formatShow(f, Int(7)), text);
         EXPECT_EQ(formatParseM<TyMaybe>(f, text), Just(Int(7)));
         EXPECT_EQ(formatParseM<TyMaybe>(f, text.substr(1)), Nothing);
       }},
      {"a format nested by isoMap many levels deep",
       [] {
         Format<Int> f = integerFormat<Int>(NoSign, Nothing);
         for (Int i = 0; i < kNested; ++i) f = isoMap([](Int&& x) { return x + 1; }, [](const Int& y) { return y - 1; }, f);
         EXPECT_EQ(formatShow(f, Int(kNested + 5)), "5");
         EXPECT_EQ(formatParseM<TyMaybe>(f, "5"), Just(Int(kNested + 5)));
       }},
  });
}

}  // namespace test_time_deep
