// Long inputs on a host thread's 8 MiB stack: hashes of a million days and
// of a locale with a million zones, and the older parsing forms over texts
// padded or followed by a million characters. Each checks its result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strata/Data/Time/Compat.hpp"
#include "strata/Data/Time/Orphans.hpp"
#include "strata_test/DeepCases.hpp"

using namespace strata;
namespace cs = strata::chronoshim;
namespace tm_ = strata::time;
namespace hs = strata::hashable;

namespace test_chronoshim_deep {

// At one stack frame per element, 8 MiB would leave about 8 bytes a frame, so a walk that recurses
// per element can't pass.
constexpr Int kLong = 1000000;

std::string times(const std::string& s, Int n) {
  std::string r;
  r.reserve(s.size() * std::size_t(n));
  for (Int i = 0; i < n; ++i) r += s;
  return r;
}

// Zone names are letters: i written in base 26.
std::string zoneName(Int i) {
  // The lowest digit comes first: 0 gives "ZA", 25 "ZZ" and 26 "ZAB". The do loop runs once even
  // for 0, and distinct numbers give distinct names.
  std::string s = "Z";
  do s += char('A' + i % 26); while ((i /= 26) > 0);
  return s;
}

TEST(ChronoshimDeep, EachFinishesOnAHostStackWithItsResult) {
  const tm_::Day d = cs::fromGregorian(Integer(2024), 2, 29);
  strata_test::onHostStackEach({
      {"the hash of a list of a million days is that of their counts",
       [&] {
         std::vector<tm_::Day> days;
         std::vector<Integer> counts;
         for (Int i = 0; i < kLong; ++i) {
           days.push_back(tm_::addDays(Integer(i), d));
           // Each count is read back from the day just added, before the vector is moved from.
           counts.push_back(tm_::toModifiedJulianDay(days.back()));
         }
         const List<tm_::Day> ds(std::move(days));
         // A day hashes as its Integer count, so both lists must agree element by element and in
         // length.
         EXPECT_EQ(hs::hash(ds), hs::hash(List<Integer>(std::move(counts))));
         EXPECT_EQ(hs::hashWithSalt(3, ds), hs::hashWithSalt(3, ds));
       }},
      {"the hash of a locale with a million known zones sees the last one",
       [] {
         tm_::TimeLocale l = tm_::defaultTimeLocale();
         for (Int i = 0; i < kLong; ++i) l.knownTimeZones.emplace_back(i % 1440, false, zoneName(i));
         tm_::TimeLocale m = l;
         EXPECT_EQ(hs::hash(l), hs::hash(m));
         // Only the last zone differs: "ZNHXEC" at 639 minutes becomes "ZA" at 0, so a hash that
         // stopped early would miss it.
         m.knownTimeZones.back() = tm_::TimeZone(0, false, zoneName(0));
         EXPECT_NE(hs::hash(l), hs::hash(m));
       }},
      {"parseTime finds the last of a million known zones",
       [] {
         tm_::TimeLocale l = tm_::defaultTimeLocale();
         for (Int i = 0; i < kLong; ++i) l.knownTimeZones.emplace_back(i % 1440, false, zoneName(i));
         // The input is "zNHXEC", so the match must ignore case. "ZN" and "ZNHXE" are known zones
         // too, but they leave letters unread, and parseTime needs the whole input consumed.
         const Maybe<tm_::TimeZone> z = cs::parseTime<tm_::TimeZone>(l, "%Z", "z" + zoneName(kLong - 1).substr(1));
         // ASSERT leaves the lambda on failure, so z is not dereferenced when it is Nothing.
         ASSERT_TRUE(z.has_value());
         EXPECT_EQ(z->timeZoneMinutes, (kLong - 1) % 1440);
       }},
      {"parseTime within a million spaces on each side",
       [&] {
         const std::string sp = times(" ", kLong);
         EXPECT_EQ(cs::parseTime<tm_::Day>(cs::defaultTimeLocale(), "%Y-%m-%d", sp + "2024-02-29" + sp), Just(d));
         // The x is not white space, so the date alone can't consume the input.
         EXPECT_EQ(cs::parseTime<tm_::Day>(cs::defaultTimeLocale(), "%Y-%m-%d", sp + "2024-02-29x" + sp), Nothing);
       }},
      {"readsTime leaves a million-character rest unread",
       [&] {
         const std::string rest = times("r", kLong);
         auto rs = cs::readsTime<tm_::Day>(cs::defaultTimeLocale(), "%Y-%m-%d")("2024-02-29 " + rest);
         // With white space accepted, the space may be read or left.
         ASSERT_FALSE(rs.empty());
         // The check for an empty result comes first because this loop would pass without testing
         // anything if there were no readings.
         for (const auto& [day, unread] : rs) {
           EXPECT_EQ(day, d);
           EXPECT_TRUE(unread == rest || unread == " " + rest);
         }
       }},
  });
}

}  // namespace test_chronoshim_deep
