// The duration builders, called directly with specifier pairs: every pair
// adds to a total, and only the totals a type has fields for are read.
#include <gtest/gtest.h>

#include "strata/Data/Time/Format/Locale.hpp"
#include "strata/Data/Time/Format/Parse/Instances.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

using namespace strata;
using namespace strata::time;

namespace test_parse_build_duration {

const TimeLocale& dl() { return defaultTimeLocale(); }

// Picoseconds of s seconds and p picoseconds.
Integer ps(Int64 s, Int64 p = 0) { return Integer(s) * Integer(picosPerSecond) + Integer(p); }

// One row feeds the same pairs to four builders. Nothing in a column means that builder must fail,
// and the others may still succeed: H="x" fails wherever hours are read, yet the calendar-days
// column still expects (0, 0).
struct DurationCase {
  SpecifierPairs pairs;
  // Years and months are left out of this total and do not become days: y=1 b=2 d=5 expects just 5
  // * 86400 seconds.
  Maybe<Integer> nominal;                        // NominalDiffTime and DiffTime, in picoseconds
  // Months come first, then days, with years folded in as 12 months and weeks as 7 days. Hours are
  // not carried over into days, so D=1 H=25 h=1 stays at 1 day.
  Maybe<std::pair<Integer, Integer>> calDays;    // CalendarDiffDays
  // Days and weeks count as 86400 seconds each and join the clock part, while months stay apart:
  // y=2 d=3 H=4 gives 24 months and 72 + 4 = 76 hours.
  Maybe<std::pair<Integer, Integer>> calTime;    // CalendarDiffTime: months, picoseconds
};

using MI = std::pair<Integer, Integer>;

TEST(ParseBuildDuration, TotalsOfEveryType) {
  // A sign belongs to its own pair, so H=-1 M=30 is -3600 + 1800 = -1800 seconds. Digits past the
  // twelfth decimal are cut towards zero: 1.9 picoseconds becomes 1, and -1.9 becomes -1.
  const DurationCase cases[] = {
      {{}, ps(0), MI(0, 0), MI(0, ps(0))},
      {{{U'H', "1"}, {U'M', "30"}}, ps(5400), MI(0, 0), MI(0, ps(5400))},
      {{{U'd', "2"}, {U'H', "3"}}, ps(183600), MI(0, 2), MI(0, ps(183600))},
      {{{U'w', "2"}, {U'd', "3"}}, ps(17 * 86400), MI(0, 17), MI(0, ps(17 * 86400))},
      {{{U'y', "1"}, {U'b', "2"}, {U'd', "5"}}, ps(5 * 86400), MI(14, 5), MI(14, ps(5 * 86400))},
      {{{U'd', "1"}, {U'd', "2"}}, ps(3 * 86400), MI(0, 3), MI(0, ps(3 * 86400))},
      {{{U'D', "1"}, {U'H', "25"}, {U'h', "1"}}, ps(50 * 3600), MI(0, 1), MI(0, ps(50 * 3600))},
      {{{U'S', "1.5"}, {U's', "2"}}, ps(3, 500000000000), MI(0, 0), MI(0, ps(3, 500000000000))},
      {{{U'S', "-1.5"}}, -ps(1, 500000000000), MI(0, 0), MI(0, -ps(1, 500000000000))},
      {{{U'H', "-1"}, {U'M', "30"}}, ps(-1800), MI(0, 0), MI(0, ps(-1800))},
      {{{U'm', "2"}, {U'M', "3"}}, ps(300), MI(0, 0), MI(0, ps(300))},
      {{{U'B', "3"}, {U'b', "-1"}, {U'y', "-1"}}, ps(0), MI(-10, 0), MI(-10, ps(0))},
      {{{U'y', "2"}, {U'd', "3"}, {U'H', "4"}}, ps(76 * 3600), MI(24, 3), MI(24, ps(76 * 3600))},
      {{{U'S', "0.0000000000019"}}, ps(0, 1), MI(0, 0), MI(0, ps(0, 1))},
      {{{U'S', "-0.0000000000019"}}, ps(0, -1), MI(0, 0), MI(0, ps(0, -1))},
      // Letters of no total, and texts of unused totals, are never read.
      {{{U'Y', "x"}, {U'e', "x"}}, ps(0), MI(0, 0), MI(0, ps(0))},
      {{{U'y', "x"}}, ps(0), Nothing, Nothing},
      {{{U'b', "1.0"}}, ps(0), Nothing, Nothing},
      {{{U'H', "x"}}, Nothing, MI(0, 0), Nothing},
      {{{U'S', "5."}}, Nothing, MI(0, 0), Nothing},
      {{{U'S', "1e3"}}, Nothing, MI(0, 0), Nothing},
      {{{U'M', "+5"}}, Nothing, MI(0, 0), Nothing},
      {{{U'D', "x"}}, Nothing, Nothing, Nothing},
      {{{U'd', ""}}, Nothing, Nothing, Nothing},
      {{{U'w', "1.5"}}, Nothing, Nothing, Nothing},
  };
  for (const auto& c : cases) {
    // Spells the pairs out as "H=1 M=30 ", since the loop would otherwise not show which row
    // failed.
    String where;
    for (const auto& [k, t] : c.pairs) where += encodeChar(k) + "=" + t + " ";
    auto n = ParseTime<NominalDiffTime>::buildTime(dl(), c.pairs);
    auto d = ParseTime<DiffTime>::buildTime(dl(), c.pairs);
    auto cd = ParseTime<CalendarDiffDays>::buildTime(dl(), c.pairs);
    auto ct = ParseTime<CalendarDiffTime>::buildTime(dl(), c.pairs);
    // A failed build is turned into Nothing before comparing, so one check covers both whether the
    // build succeeds and what it yields, without dereferencing an empty result.
    EXPECT_EQ(n ? Maybe<Integer>(n->picos()) : Nothing, c.nominal) << where;
    EXPECT_EQ(d ? Maybe<Integer>(d->picos()) : Nothing, c.nominal) << where;
    EXPECT_EQ(cd ? Maybe<MI>(MI(cd->cdMonths, cd->cdDays)) : Nothing, c.calDays) << where;
    EXPECT_EQ(ct ? Maybe<MI>(MI(ct->ctMonths, ct->ctTime.picos())) : Nothing, c.calTime) << where;
  }
}

TEST(ParseBuildDuration, TotalsHaveNoRangeLimit) {
  // 10^23 lies far beyond the 64-bit range (about 9.2 * 10^18), so the totals have to be kept in
  // Integer throughout.
  Integer big = *Integer::fromString("100000000000000000000000");
  auto d = ParseTime<CalendarDiffDays>::buildTime(dl(), {{U'y', "100000000000000000000000"}, {U'D', "-100000000000000000000000"}});
  ASSERT_TRUE(d);
  EXPECT_EQ(d->cdMonths, big * 12);
  EXPECT_EQ(d->cdDays, -big);
  // The half second must survive beside 10^23 hours. A total kept in floating point would lose it.
  auto t = ParseTime<DiffTime>::buildTime(dl(), {{U'H', "100000000000000000000000"}, {U'S', "0.5"}});
  ASSERT_TRUE(t);
  EXPECT_EQ(t->picos(), big * 3600 * Integer(picosPerSecond) + Integer(500000000000));
}

}  // namespace test_parse_build_duration
