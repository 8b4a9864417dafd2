/*
 * Pins the default time locale to its exact contents: the name tables, the format strings, the
 * zone list, the text form and the ordering. The expected values are written out as literals, so a
 * changed name, zone or field order shows up here. The accessor hands out a reference to one
 * shared value; the ordering test therefore changes copies, and no test can disturb another.
 */
#include <gtest/gtest.h>

#include "strata/Data/Time/Format/Locale.hpp"

using namespace strata;
using namespace strata::time;

namespace test_fmt_locale {

TEST(FmtLocale, DefaultNamesAndFormats) {
  const TimeLocale& l = defaultTimeLocale();
  ASSERT_EQ(l.wDays.size(), 7u);
  ASSERT_EQ(l.months.size(), 12u);
  EXPECT_EQ(l.wDays[0], (std::pair<String, String>("Sunday", "Sun")));
  EXPECT_EQ(l.wDays[6], (std::pair<String, String>("Saturday", "Sat")));
  EXPECT_EQ(l.months[4], (std::pair<String, String>("May", "May")));
  EXPECT_EQ(l.months[8], (std::pair<String, String>("September", "Sep")));
  EXPECT_EQ(l.amPm, (std::pair<String, String>("AM", "PM")));
  EXPECT_EQ(l.dateTimeFmt, "%a %b %e %H:%M:%S %Z %Y");
  EXPECT_EQ(l.dateFmt, "%m/%d/%y");
  EXPECT_EQ(l.timeFmt, "%H:%M:%S");
  EXPECT_EQ(l.time12Fmt, "%I:%M:%S %p");
  EXPECT_EQ(&defaultTimeLocale(), &l);  // one shared value
}

TEST(FmtLocale, KnownZonesKeepOrderAndEqualOffsets) {
  const auto& z = defaultTimeLocale().knownTimeZones;
  const std::vector<TimeZone> want = {
      TimeZone(0, false, "UT"),     TimeZone(0, false, "GMT"),    TimeZone(-300, false, "EST"),
      TimeZone(-240, true, "EDT"),  TimeZone(-360, false, "CST"), TimeZone(-300, true, "CDT"),
      TimeZone(-420, false, "MST"), TimeZone(-360, true, "MDT"),  TimeZone(-480, false, "PST"),
      TimeZone(-420, true, "PDT")};
  // Compares whole vectors, so the order of the zones counts as well as their contents.
  EXPECT_EQ(z, want);
  EXPECT_NE(z[2], z[5]);  // EST and CDT share -300 minutes
}

TEST(FmtLocale, FormatStrings) {
  EXPECT_EQ(rfc822DateFormat(), "%a, %_d %b %Y %H:%M:%S %Z");
  EXPECT_EQ(iso8601DateFormat(Nothing), "%Y-%m-%d");
  EXPECT_EQ(iso8601DateFormat(Just(String("%H:%M:%S"))), "%Y-%m-%dT%H:%M:%S");
  // Nothing leaves out the "T"; a Just adds it, even around an empty time format.
  EXPECT_EQ(iso8601DateFormat(Just(String())), "%Y-%m-%dT");
}

TEST(FmtLocale, TextForm) {
  String s = show(defaultTimeLocale());
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(s.rfind("TimeLocale {wDays = [(\"Sunday\",\"Sun\"),(\"Monday\",\"Mon\")", 0), 0u);
  EXPECT_NE(s.find(", amPm = (\"AM\",\"PM\"), dateTimeFmt = \"%a %b %e %H:%M:%S %Z %Y\", dateFmt = "),
            String::npos);
  EXPECT_NE(s.find(", knownTimeZones = [UT,GMT,EST,EDT,CST,CDT,MST,MDT,PST,PDT]}"), String::npos);
  EXPECT_EQ(s.back(), '}');
  String p;
  // 11 binds tighter than function application, which is what brings in the parentheses.
  showsPrec(11, defaultTimeLocale(), p);
  EXPECT_EQ(p, "(" + s + ")");
}

TEST(FmtLocale, OrderingByFieldsInOrder) {
  TimeLocale a = defaultTimeLocale(), b = defaultTimeLocale();
  EXPECT_EQ(a, b);
  // Minus one minute sorts below the 0 of the same entry in the unchanged copy.
  b.knownTimeZones[0] = TimeZone(-1, false, "UT");
  EXPECT_TRUE(b < a);  // the zones decide, by minutes first
  TimeLocale c = defaultTimeLocale();
  c.wDays[0].first = "Aunday";
  c.knownTimeZones.clear();
  EXPECT_TRUE(c < b);  // wDays is compared before the zones
  TimeLocale e = defaultTimeLocale();
  e.knownTimeZones.pop_back();
  EXPECT_TRUE(e < a);  // a proper prefix comes first
}

}  // namespace test_fmt_locale
