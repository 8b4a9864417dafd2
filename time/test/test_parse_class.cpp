// The specifier matcher, the letter readers and the composite letters: which
// readings exist, in which order, and the texts they capture.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "strata/Data/Time/Format/Parse/Class.hpp"
#include "strata/Data/Time/Format/Parse.hpp"
#include "strata/Data/Time/Format/Parse/Instances.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

using namespace strata;
using namespace strata::time;

namespace test_parse_class {
// The time letters behind readers of another kind: a format then runs on
// the parser machine, each parse a branch of its own, the reference for the
// parses the matcher counts out. Its values are days, as Day builds them.
struct Walked {
  Day day;
  friend bool operator==(const Walked&, const Walked&) = default;
};
}  // namespace test_parse_class

template <>
struct strata::time::ParseTime<test_parse_class::Walked> {
  static Maybe<String> substituteTimeSpecifier(const TimeLocale& l, Char c) { return timeSubstituteTimeSpecifier(l, c); }
  static readp::ReadP<String> parseTimeSpecifier(const TimeLocale& l, Maybe<ParseNumericPadding> p, Char c) {
    return readp::fmap([](String t) { return t; }, timeParseTimeSpecifier(l, p, c));
  }
  static Maybe<test_parse_class::Walked> buildTime(const TimeLocale& l, const SpecifierPairs& ps) {
    Maybe<Day> d = ParseTime<Day>::buildTime(l, ps);
    if (!d) return Nothing;
    return test_parse_class::Walked{*d};
  }
};

namespace test_parse_class {

// A reading as "Y=2024 m=02|rest": the pairs, then the rest of the input.
String render(const SpecifierPairs& ps, const String& rest) {
  String s;
  for (const auto& [c, t] : ps) {
    if (!s.empty()) s += ' ';
    encodeChar(c, s);
    s += '=';
    s += t;
  }
  return s + "|" + rest;
}

template <class T = Day>
std::vector<String> readings(std::string_view format, std::string_view input,
                             const TimeLocale& l = defaultTimeLocale()) {
  std::vector<String> out;
  for (auto& [ps, rest] : readp::readP_to_S(parseSpecifiers<T>(l, format), input)) out.push_back(render(ps, rest));
  return out;
}

// Only the readings that consume the whole input.
template <class T = Day>
std::vector<String> complete(std::string_view format, std::string_view input,
                             const TimeLocale& l = defaultTimeLocale()) {
  std::vector<String> out;
  for (auto& s : readings<T>(format, input, l))
    if (s.back() == '|') out.push_back(s.substr(0, s.size() - 1));
  return out;
}

using V = std::vector<String>;

struct Case {
  const char* format;
  const char* input;
  V expected;  // every reading, "pairs|rest", in order
};

void checkCases(const std::vector<Case>& cases) {
  for (const auto& c : cases)
    EXPECT_EQ(readings(c.format, c.input), c.expected) << "format \"" << c.format << "\" on \"" << c.input << "\"";
}

TEST(ParseMatcher, PairsInFormatOrder) {
  checkCases({
      {"%Y-%m-%d", "2024-02-05", {"Y=2024 m=02 d=05|"}},
      {"%D", "02/05/24", {"m=02 d=05 y=24|"}},
      {"%%", "%", {"|"}},
      {"%-%", "%", {"|"}},
      {"%E%", "%x", {"|x"}},
      {"%H:%H", "10:11", {"H=10 H=11|"}},  // every occurrence is kept
  });
}

TEST(ParseMatcher, LiteralsIgnoreCase) {
  checkCases({
      {"at %H", "AT 10", {"H=10|"}},
      {"at %H", "At 10", {"H=10|"}},
      {"at %H", "xt 10", {}},
      {"%b", "FEB", {"b=Feb|"}},
  });
}

TEST(ParseMatcher, FormatSpaceNeedsInputSpace) {
  checkCases({
      {"%H %M", "10:30", {}},
      {"%H %M", "10 30", {"H=10 M=30|"}},
      {"%H %M", "10\t30", {"H=10 M=30|"}},
      {"%H %M", "10   30", {"H=10 M=30|"}},
      {"%H  %M", "10  30", {"H=10 M=30|"}},
      {"%H  %M", "10   30", {"H=10 M=30|"}},
      {"%H  %M", "10 30", {}},
      {"%H ", "10   ", {"H=10|"}},
      {"%H ", "10", {}},
      {"%H %M", "10\u00a030", {"H=10 M=30|"}},  // no-break space
      {"%H %M", "10\u300030", {"H=10 M=30|"}},  // a space separator beyond Latin-1
      {"%H %M", "10\u008530", {}},              // U+0085 is not white space
      {"%H\t%M", "10 30", {"H=10 M=30|"}},      // any white space for any white space
  });
}

TEST(ParseMatcher, TruncatedSpecifiersEndTheFormat) {
  for (const char* f : {"%H%", "%H%-", "%H%E", "%H%_E"}) EXPECT_EQ(readings(f, "10x"), V{"H=10|x"}) << f;
}

TEST(ParseMatcher, UnknownLettersNeverMatch) {
  for (const char* f : {"%4Y", "%02d", "%^a", "%#p", "%n", "%t", "%-_d", "%O", "%N", "%K", "% "}) {
    for (const char* in : {"2024", "05", "Mon", "PM", "\n", "\t", "5", "", " "})
      EXPECT_TRUE(readings(f, in).empty()) << f << " on " << in;
  }
}

TEST(ParseMatcher, ModifiersAndE) {
  checkCases({
      {"%Ez", "+0100", {"z=+0100|"}},
      {"%_Ez", "+01:00", {"z=+0100|"}},
      {"%-Ed", "5", {"d=5|"}},
      {"%EY-", "2024-", {"Y=2024|"}},
  });
}

TEST(ParseLetters, DigitRunsByPadding) {
  checkCases({
      {"%d", "5", {}},
      {"%d", "05", {"d=05|"}},
      {"%d", "123", {"d=12|3"}},
      {"%-d", "5", {"d=5|"}},
      {"%-d", "05", {"d=0|5", "d=05|"}},
      {"%_d", " 5", {"d=5|"}},
      {"%_d", "5", {"d=5|"}},
      {"%_d", "05", {"d=0|5", "d=05|"}},
      {"%e", "5", {"e=5|"}},
      {"%e", " 5", {"e=5|"}},
      {"%e", "  5", {"e=5|"}},
      {"%e", "05", {"e=0|5", "e=05|"}},
      {"%0e", " 5", {}},
      {"%j", "032", {"j=032|"}},
      {"%j", "32", {}},
      {"%-j", "32", {"j=3|2", "j=32|"}},
  });
}

TEST(ParseLetters, AllLengthRunsOfferEverySplit) {
  EXPECT_EQ(complete("%Y%m%d", "20240102"), V{"Y=2024 m=01 d=02"});
  EXPECT_EQ(complete("%-m%-d", "111"), (V{"m=1 d=11", "m=11 d=1"}));
  // Readings of one run come shortest first.
  EXPECT_EQ(readings("%-H", "123"), (V{"H=1|23", "H=12|3", "H=123|"}));
}

TEST(ParseLetters, YearsAndCenturiesTakeAMinus) {
  checkCases({
      {"%Y", "-0044", {"Y=-0|044", "Y=-00|44", "Y=-004|4", "Y=-0044|"}},
      {"%0Y", "-0044", {"Y=-0044|"}},
      {"%0Y", "-044", {}},
      {"%Y", " -44", {}},
      {"%Y", "- 44", {"Y=-4|4", "Y=-44|"}},
      {"%C", "-1", {"C=-1|"}},
      {"%Y", "-x", {}},
  });
}

TEST(ParseLetters, Fractions) {
  checkCases({
      {"%S%Q", "05.25", {"S=05 Q=|25", "S=05 Q=2|5", "S=05 Q=25|"}},
      {"%S%Q", "05", {"S=05 Q=|"}},
      {"%S%Q", "05.", {"S=05 Q=|"}},
      {"%S%0Q", "05.25", {"S=05 Q=|.25"}},
      {"%S%0Q", "05.123456789012", {"S=05 Q=123456789012|"}},
      {"%q", "12345678901", {}},
      {"%q", "123456789012", {"q=123456789012|"}},
      {"%-q", "", {"q=|"}},
      {"%-q", "12", {"q=|12", "q=1|2", "q=12|"}},
      {"%_q", "1 x", {"q=|1 x", "q=1|x"}},
  });
}

TEST(ParseLetters, Offsets) {
  checkCases({
      {"%z", "+0100", {"z=+0100|"}},
      {"%z", "+01:00", {"z=+0100|"}},
      {"%z", "-0530x", {"z=-0530|x"}},
      {"%z", "Z", {}},
      {"%z", "+1", {}},
      {"%z", "+01:0", {}},
      {"%z", "0100", {}},
      {"%z", "+0160", {}},  // minutes beyond 59
      {"%z", "+9999", {}},
      {"%z", "+-130", {}},
      {"%z", "+01::00", {}},
  });
}

TEST(ParseLetters, ZoneNamesOrOffsets) {
  checkCases({
      {"%Z", "EST", {"Z=EST|"}},
      {"%Z", "+01:00", {"Z=+0100|"}},
      {"%Z", "UTC+1", {"Z=UTC|+1"}},
      {"%Z", "Zürich", {"Z=Zürich|"}},
      {"%Z", "+0199", {}},
      {"%Z", "5", {}},
  });
}

TEST(ParseLetters, NamesAndMarkers) {
  checkCases({
      {"%p", "pm", {"p=PM|"}},
      {"%P", "Am", {"P=AM|"}},
      {"%a", "tUE", {"a=Tue|"}},
      {"%A", "tuesday!", {"A=Tuesday|!"}},
      {"%B", "may", {"B=May|"}},
      {"%b", "May", {"b=May|"}},
      {"%B", "Ma", {}},
  });
  // Names that are prefixes of one another, or equal, all match, in order.
  TimeLocale l = defaultTimeLocale();
  l.months[0].second = "Ma";
  l.months[1].second = "Mar";
  l.months[2].second = "Ma";
  EXPECT_EQ(readings("%b", "Mar", l), (V{"b=Ma|r", "b=Ma|r", "b=Mar|"}));
  l.amPm = {"", "pm"};
  EXPECT_EQ(readings("%p", "pm", l), (V{"p=|pm", "p=pm|"}));
  // Folding compares simple upper-case mappings: the long s folds to S.
  l.wDays[0].second = "Sun";
  EXPECT_EQ(readings("%a", "\u017Fun", l), V{"a=Sun|"});
}

TEST(ParseLetters, WeekdayDigitsAndEpochSeconds) {
  for (char c = '0'; c <= '9'; ++c) {
    String in(1, c);
    EXPECT_EQ(readings("%u", in).size(), c >= '1' && c <= '7' ? 1u : 0u) << c;
    EXPECT_EQ(readings("%w", in).size(), c <= '6' ? 1u : 0u) << c;
  }
  checkCases({
      {"%u", "12", {"u=1|2"}},
      {"%s", "-123", {"s=-123|"}},
      {"%s", "12ab", {"s=12|ab"}},
      {"%s", "-", {}},
      {"%s", " 1", {}},
  });
}

TEST(ParseLetters, DurationLetters) {
  auto dur = [](std::string_view f, std::string_view in) { return readings<NominalDiffTime>(f, in); };
  EXPECT_EQ(dur("%H", "-05"), (V{"H=-0|5", "H=-05|"}));
  EXPECT_EQ(dur("%H", "7"), V{"H=7|"});
  EXPECT_EQ(dur("%0H", "7"), V{});
  EXPECT_EQ(dur("%0H", "-07"), V{"H=-07|"});
  EXPECT_EQ(dur("%S", "1.5"), (V{"S=1|.5", "S=1.|5", "S=1.5|"}));
  EXPECT_EQ(dur("%S", "- 3"), V{"S=-3|"});
  EXPECT_EQ(dur("%s", "12.x"), (V{"s=1|2.x", "s=12|.x", "s=12.|x"}));
  EXPECT_EQ(dur("%_d", " 3"), V{"d=3|"});
  for (const char* f : {"%Y", "%e", "%T", "%c", "%p"}) EXPECT_EQ(dur(f, "1"), V{}) << f;
}

TEST(ParseComposites, ExpandInPlace) {
  checkCases({
      {"%F", "2024-02-05", {"Y=2024 m=02 d=05|"}},
      {"%h", "Mar", {"b=Mar|"}},
      {"%R", "10:20", {"H=10 M=20|"}},
      {"%T", "10:20:30", {"H=10 M=20 S=30|"}},
      {"%X", "10:20:30", {"H=10 M=20 S=30|"}},
      {"%x", "02/05/24", {"m=02 d=05 y=24|"}},
      {"%r", "10:20:30 pm", {"I=10 M=20 S=30 p=PM|"}},
      {"%_D", "2/05/24", {}},
      {"%-T", "10:20:30", {"H=10 M=20 S=30|"}},
  });
  EXPECT_EQ(complete("%c", "Tue Feb  6 10:20:30 EST 2024"), V{"a=Tue b=Feb e=6 H=10 M=20 S=30 Z=EST Y=2024"});
}

TEST(ParseComposites, ExpansionsJoinTheRestOfTheFormat) {
  TimeLocale l = defaultTimeLocale();
  l.dateFmt = "%m%";  // the "%" takes its letter from what follows the composite
  EXPECT_EQ(readings("%x-%d", "02%d", l), V{"m=02|"});
  l.dateFmt = "%m ";  // its space sees the format space after the composite
  EXPECT_EQ(readings("%x %d", "02 05", l), V{});
  EXPECT_EQ(readings("%x %d", "02  05", l), V{"m=02 d=05|"});
  l.timeFmt = "";
  EXPECT_EQ(readings("%H%X%M", "1020", l), V{"H=10 M=20|"});
}

TEST(ParseComposites, SelfReferenceStops) {
  TimeLocale l = defaultTimeLocale();
  l.dateTimeFmt = "%c";
  EXPECT_EQ(readings("%c", "x", l), V{});
  l.dateFmt = "%X%X";
  l.timeFmt = "%x%x";
  EXPECT_EQ(readings("%x", "", l), V{});
  EXPECT_EQ(readings("%H", "10", l), V{"H=10|"});  // the locale is fine elsewhere
}

// A type whose letters "A".."Y" each stand for the next one; "Z" reads "z".
struct Chain {};

}  // namespace test_parse_class
using namespace test_parse_class;

template <>
struct strata::time::ParseTime<Chain> {
  static Maybe<String> substituteTimeSpecifier(const TimeLocale&, Char c) {
    if (c >= U'A' && c < U'Z') return "%" + encodeChar(c + 1);
    return Nothing;
  }
  static readp::ReadP<String> parseTimeSpecifier(const TimeLocale&, Maybe<ParseNumericPadding>, Char c) {
    if (c == U'Z') return readp::fmap([](Char) { return String("z"); }, readp::char_(U'z'));
    return readp::pfail<String>();
  }
  static Maybe<Chain> buildTime(const TimeLocale&, const SpecifierPairs&) { return Chain{}; }
};

namespace test_parse_class {

// Eight levels of format strings, the top one first, as formatting allows.
TEST(ParseComposites, NestingDepthLimit) {
  EXPECT_EQ(readings<Chain>("%Y", "z"), V{"Z=z|"});
  EXPECT_EQ(readings<Chain>("%S", "z"), V{"Z=z|"});  // seven nested expansions
  EXPECT_EQ(readings<Chain>("%R", "z"), V{});         // an eighth
  EXPECT_EQ(readings<Chain>("%Z%R", "zz"), V{});
}

TEST(ParseCaseFolding, WordAndChar) {
  auto w = [](String word, std::string_view in) {
    V out;
    for (auto& [t, rest] : readp::readP_to_S(caseFoldedWord(std::move(word)), in)) out.push_back(t + "|" + rest);
    return out;
  };
  EXPECT_EQ(w("Feb", "fEBruary"), V{"Feb|ruary"});
  EXPECT_EQ(w("Feb", "Fe"), V{});
  EXPECT_EQ(w("", "abc"), V{"|abc"});
  EXPECT_EQ(w("äb", "ÄBc"), V{"äb|c"});
  EXPECT_EQ(readp::readP_to_S(caseFoldedChar(U'x'), "X1").size(), 1u);
  EXPECT_EQ(readp::readP_to_S(caseFoldedChar(U'é'), "É").size(), 1u);
  EXPECT_TRUE(readp::readP_to_S(caseFoldedChar(U'x'), "y").empty());
}

TEST(ParseCaseFolding, ReadersAsCombinators) {
  auto texts = [](const readp::ReadP<String>& p, std::string_view in) {
    V out;
    for (auto& [t, rest] : readp::readP_to_S(p, in)) out.push_back(t + "|" + rest);
    return out;
  };
  EXPECT_EQ(texts(minusAllowed(digitRun(PaddingSide::PrePadding, ParseNumericPadding::ZeroPadding, false, 2)), "-12"),
            V{"-12|"});
  EXPECT_EQ(texts(minusAllowed(digitRun(PaddingSide::PrePadding, ParseNumericPadding::ZeroPadding, false, 2)), "12"),
            V{"12|"});
  EXPECT_EQ(texts(signedDigitRun(ParseNumericPadding::SpacePadding, 1), "- 4"), V{"-4|"});
  EXPECT_EQ(texts(anyLocaleName({}), "x"), V{});
  EXPECT_EQ(texts(decimalNumberText(), "-2.5"), (V{"-2|.5", "-2.|5", "-2.5|"}));
  EXPECT_EQ(texts(offsetText(), "+05:30"), V{"+0530|"});
  EXPECT_EQ(texts(digitRun(PaddingSide::PostPadding, ParseNumericPadding::SpacePadding, false, 2), "12  x"),
            (V{"1|2  x", "12|x"}));
}

// The readers must keep the order of the parser they stand for when their
// readings interleave with the rest of the format.
TEST(ParseMatcher, OrderAcrossAlternatives) {
  TimeLocale l = defaultTimeLocale();
  l.amPm = {"", "x"};
  // "" then "x" for %p; after "" the literal "x" matches the same character.
  EXPECT_EQ(readings("%px", "xx", l), (V{"p=|x", "p=x|"}));
  EXPECT_EQ(readings("%-d%-d", "123"),
            (V{"d=1 d=2|3", "d=1 d=23|", "d=12 d=3|"}));
}

TEST(ParseMatcher, CountedOutInTheMachinesOrder) {
  // Random formats with three to nine letters that branch (enough for the
  // matcher to count their parses out), among fixed letters and literals,
  // over short inputs: every parse, and every day built, in the same order
  // as the machine's branches.
  const char* branching[] = {"%-d", "%_d", "%-m", "%e", "%-y", "%Y", "%C", "%j", "%Q", "%-H", "%-S", "%b"};
  const char* pieces[] = {"%d", "%0d", "%p", "%z", "%Z", "%s", "%S", "%u", "%D", ".", " ", "-", "%%", "x"};
  const char pool[] = "0112 3.-+x:aMPEST ";
  std::mt19937 rng(20261217);
  for (int trial = 0; trial < 1500; ++trial) {
    String format, input;
    for (int k = 3 + int(rng() % 7); k > 0; --k) {
      format += branching[rng() % std::size(branching)];
      if (rng() % 3 == 0) format += pieces[rng() % std::size(pieces)];
    }
    for (int k = int(rng() % 15); k > 0; --k) input += pool[rng() % (sizeof pool - 1)];
    SCOPED_TRACE("format \"" + format + "\" on \"" + input + "\"");
    ASSERT_EQ(readings<Day>(format, input), readings<Walked>(format, input));
    for (bool ws : {false, true}) {
      std::vector<std::pair<Walked, String>> days;
      for (auto& [d, rest] : readSTime<Day>(ws, defaultTimeLocale(), format, input)) days.push_back({Walked{d}, rest});
      ASSERT_EQ(days, readSTime<Walked>(ws, defaultTimeLocale(), format, input)) << ws;
    }
    ASSERT_EQ((parseTimeM<TyMaybe, Day>(true, defaultTimeLocale(), format, input).has_value()),
              (parseTimeM<TyMaybe, Walked>(true, defaultTimeLocale(), format, input).has_value()));
  }
}

}  // namespace test_parse_class
