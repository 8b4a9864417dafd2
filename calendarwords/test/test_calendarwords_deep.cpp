// A locale of a million names on a host thread's 8 MiB stack: its text form,
// equality and ordering walk the lists in loops, and the date format joins
// a million-character time format. Each checks its result.
#include <gtest/gtest.h>

#include <string>

#include "strata/System/Locale.hpp"
#include "strata_test/DeepCases.hpp"

using namespace strata;
using namespace strata::calendarwords;

namespace test_calendarwords_deep {

constexpr Int kLong = 1000000;

TimeLocale withManyDays(const String& lastFull) {
  TimeLocale l = defaultTimeLocale();
  l.wDays.assign(std::size_t(kLong), {"d", "e"});
  l.wDays.back().first = lastFull;
  return l;
}

TEST(CalendarwordsDeep, EachFinishesOnAHostStackWithItsResult) {
  strata_test::onHostStackEach({
      {"the text form of a locale with a million day names",
       [] {
         const String s = show(withManyDays("z"));
         std::string days;
         for (Int i = 0; i < kLong - 1; ++i) days += "(\"d\",\"e\"),";
         days += "(\"z\",\"e\")]";
         EXPECT_EQ(s.rfind("TimeLocale {wDays = [" + days + ", months = [(\"January\",\"Jan\"),", 0), 0u);
       }},
      {"equality and ordering decided by the last of a million names",
       [] {
         const TimeLocale a = withManyDays("a"), b = withManyDays("b");
         EXPECT_EQ(a, withManyDays("a"));
         EXPECT_NE(a, b);
         EXPECT_LT(a, b);
         EXPECT_EQ(&max(a, b), &b);
         EXPECT_EQ(&min(a, b), &a);
       }},
      {"an ISO date format with a million-character time format",
       [] {
         const String t(std::size_t(kLong), 'H');
         EXPECT_EQ(iso8601DateFormat(Just(t)), "%Y-%m-%dT" + t);
       }},
  });
}

}  // namespace test_calendarwords_deep
