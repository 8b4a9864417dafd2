// The legacy time locale: its default value, the two format strings, the
// text form and the derived equality and ordering.
#include <gtest/gtest.h>

#include "strata/System/Locale.hpp"

using namespace strata;
using namespace strata::calendarwords;

TEST(Locale, DefaultValue) {
  const TimeLocale& l = defaultTimeLocale();
  ASSERT_EQ(l.wDays.size(), 7u);
  EXPECT_EQ(l.wDays.front(), (std::pair<String, String>{"Sunday", "Sun"}));
  EXPECT_EQ(l.wDays.back(), (std::pair<String, String>{"Saturday", "Sat"}));
  ASSERT_EQ(l.months.size(), 12u);
  EXPECT_EQ(l.months[4], (std::pair<String, String>{"May", "May"}));
  EXPECT_EQ(l.months[8], (std::pair<String, String>{"September", "Sep"}));
  ASSERT_EQ(l.intervals.size(), 7u);
  EXPECT_EQ(l.intervals.back(), (std::pair<String, String>{"usec", "usecs"}));
  EXPECT_EQ(l.amPm, (std::pair<String, String>{"AM", "PM"}));
  EXPECT_EQ(l.dateTimeFmt, "%a %b %e %H:%M:%S %Z %Y");
  EXPECT_EQ(l.dateFmt, "%m/%d/%y");
  EXPECT_EQ(l.timeFmt, "%H:%M:%S");
  EXPECT_EQ(l.time12Fmt, "%I:%M:%S %p");
  EXPECT_EQ(&defaultTimeLocale(), &l);  // shared
  EXPECT_EQ(rfc822DateFormat(), "%a, %_d %b %Y %H:%M:%S %Z");
}

TEST(Locale, Iso8601DateFormat) {
  struct Case {
    Maybe<String> time;
    const char* want;
  } cases[] = {
      {Nothing, "%Y-%m-%d"},
      {Just(String("%H:%M:%S")), "%Y-%m-%dT%H:%M:%S"},
      {Just(String("")), "%Y-%m-%dT"},
  };
  for (const Case& c : cases) EXPECT_EQ(iso8601DateFormat(c.time), c.want);
}

TEST(Locale, TextForm) {
  const String s = show(defaultTimeLocale());
  EXPECT_EQ(s.rfind("TimeLocale {wDays = [(\"Sunday\",\"Sun\"),(\"Monday\",\"Mon\")", 0), 0u) << s;
  EXPECT_NE(s.find(", months = [(\"January\",\"Jan\"),"), String::npos);
  EXPECT_NE(s.find("(\"usec\",\"usecs\")], amPm = (\"AM\",\"PM\"), dateTimeFmt = \"%a %b %e %H:%M:%S %Z %Y\""),
            String::npos);
  EXPECT_NE(s.find(", dateFmt = \"%m/%d/%y\", timeFmt = \"%H:%M:%S\""), String::npos);
  const String tail = ", time12Fmt = \"%I:%M:%S %p\"}";
  EXPECT_EQ(s.substr(s.size() - tail.size()), tail);

  // Precedence 11 parenthesises, 10 does not; texts are escaped.
  TimeLocale odd({}, {{"a\"b", "\n"}}, {}, {"", "\x7f"}, "", "", "", "é");
  String p11, p10;
  showsPrec(11, odd, p11);
  showsPrec(10, odd, p10);
  const String bare =
      "TimeLocale {wDays = [], months = [(\"a\\\"b\",\"\\n\")], intervals = [], amPm = (\"\",\"\\DEL\"), "
      "dateTimeFmt = \"\", dateFmt = \"\", timeFmt = \"\", time12Fmt = \"\\233\"}";
  EXPECT_EQ(p10, bare);
  EXPECT_EQ(p11, "(" + bare + ")");
  String list;
  strata::showList(std::vector<TimeLocale>{odd, odd}, list);
  EXPECT_EQ(list, "[" + bare + "," + bare + "]");
}

TEST(Locale, EqualityAndOrdering) {
  const TimeLocale& d = defaultTimeLocale();
  TimeLocale otherIntervals = d;
  otherIntervals.intervals.pop_back();
  EXPECT_NE(otherIntervals, d);
  EXPECT_LT(otherIntervals, d);  // a proper prefix comes first

  TimeLocale shorterDays = d;
  shorterDays.wDays.pop_back();
  EXPECT_LT(shorterDays, d);
  EXPECT_GT(d, shorterDays);

  // The first differing field decides, whatever the later ones hold.
  TimeLocale a = d, b = d;
  a.wDays[0].second = "Suo";  // > "Sun" in the first field
  b.time12Fmt = "~";
  EXPECT_GT(a, b);
  // Texts by code point: U+00E9 after 'z'.
  TimeLocale accent = d, plain = d;
  accent.dateFmt = "\xc3\xa9";
  plain.dateFmt = "z";
  EXPECT_GT(accent, plain);

  TimeLocale copy = d;
  EXPECT_EQ(&calendarwords::max(d, copy), &copy);  // the second of two equal
  EXPECT_EQ(&calendarwords::min(d, copy), &d);     // the first of two equal
  EXPECT_EQ(&calendarwords::max(shorterDays, d), &d);
  EXPECT_EQ(&calendarwords::min(d, shorterDays), &shorterDays);
}
