// The parse entry points: what may be left over, how parses are counted,
// the failure texts, and agreement with the C library's reader.

#include <gtest/gtest.h>

#include <time.h>

#include <random>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Format/Parse.hpp"
#include "strata/System/IO.hpp"
#include "strata/Text/Show.hpp"

using namespace strata;
using namespace strata::time;

namespace test_parse_entry {

// Pins down the parse entry points in two ways: tables of formats and inputs with expected values
// or failure texts, and seeded random comparisons against a slower reference. The references are a
// matcher composed letter by letter, the parser machine and the C library's strptime. The
// comparison helpers take the generator by reference, so each call goes on where the last one
// stopped, and adding or reordering calls changes the inputs that later ones see. Where values
// come out, most comparisons check the matched pairs or rests first and then the built values as
// shown text. The last part gives a test type its own ParseTime and runs it through the same entry
// points.
const TimeLocale& dl() { return defaultTimeLocale(); }

// The failure text of parseTimeM, or "ok" when it gives a value.
template <class T>
String mText(bool ws, std::string_view format, std::string_view input) {
  try {
    // Both making the action and running it stand inside the try, so a failure is caught whichever
    // step throws it. The parsed value is dropped; only the text matters here.
    parseTimeM<TyIO, T>(ws, dl(), format, input).run();
    return "ok";
  } catch (const IOException& e) {
    return e.ioeDescription();
  }
}

// The counterpart of mText for the entry point that returns a plain value: there is no action to
// run, and failure arrives as ErrorCall instead of IOException.
template <class T>
String orErrorText(bool ws, std::string_view format, std::string_view input) {
  try {
    parseTimeOrError<T>(ws, dl(), format, input);
    return "ok";
  } catch (const ErrorCall& e) {
    return e.what();
  }
}

// A row keeps both texts because they differ in more than the prefix: for a day that does not
// exist, parseTimeM says "cannot construct" while parseTimeOrError reports no parse.
struct Case {
  bool ws;
  const char* format;
  const char* input;
  const char* parseTimeM;        // its text, or "ok"
  const char* parseTimeOrError;  // likewise
};

TEST(ParseEntry, WholeInputAndFailureTexts) {
  // "111" under "%-m%-d" can be month 1 and day 11 or month 11 and day 1; both use the whole input
  // and both are real days, hence "multiple parses". "2024-02-30" does match its letters, and
  // fails only when the day is built. The quoted input is escaped by code point: the two bytes of
  // "é" come out as the single "\233".
  const Case cases[] = {
      {false, "%d.%m.%Y", " 05.02.2024", "parseTimeM: no parse of \" 05.02.2024\"",
       "parseTimeOrError: no parse of \" 05.02.2024\""},
      {true, "%d.%m.%Y", " 05.02.2024", "ok", "ok"},
      {true, "%d.%m.%Y", "05.02.2024 \n", "ok", "ok"},
      {false, "%d.%m.%Y", "05.02.2024 \n", "parseTimeM: no parse of \"05.02.2024 \\n\"",
       "parseTimeOrError: no parse of \"05.02.2024 \\n\""},
      {false, "%Y-%m-%d", " 2024-02-05", "ok", "ok"},  // "%Y" skips white space itself
      {false, "%Y-%m-%d", "2024-02-05x", "parseTimeM: no parse of \"2024-02-05x\"",
       "parseTimeOrError: no parse of \"2024-02-05x\""},
      {false, "%-m%-d", "111", "parseTimeM: multiple parses of \"111\"",
       "parseTimeOrError: multiple parses of \"111\""},
      {false, "%Y-%m-%d", "2024-02-30", "parseTimeM: cannot construct",
       "parseTimeOrError: no parse of \"2024-02-30\""},
      {false, "%d\t%m", "05\t02x", "parseTimeM: no parse of \"05\\t02x\"",
       "parseTimeOrError: no parse of \"05\\t02x\""},
      {false, "%d %b", "05 é", "parseTimeM: no parse of \"05 \\233\"",
       "parseTimeOrError: no parse of \"05 \\233\""},
      {true, " %d", " 05", "ok", "ok"},  // the format's own space finds the input's
      {true, "%d", "", "parseTimeM: no parse of \"\"", "parseTimeOrError: no parse of \"\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mText<Day>(c.ws, c.format, c.input), c.parseTimeM) << c.format << " on " << c.input;
    EXPECT_EQ(orErrorText<Day>(c.ws, c.format, c.input), c.parseTimeOrError) << c.format << " on " << c.input;
  }
}

// With Maybe as the action, no parse, several parses and an unbuildable value all become Nothing,
// so a test that must tell them apart needs mText. The locale is fixed to the default; tests with
// another one call parseTimeM themselves.
template <class T>
Maybe<T> parseMaybe(bool ws, std::string_view format, std::string_view input) {
  return parseTimeM<TyMaybe, T>(ws, dl(), format, input);
}

TEST(ParseEntry, ValuesOfTheRealTypes) {
  EXPECT_EQ(parseMaybe<Day>(false, "%Y-%m-%d", "2024-02-05"), Just(fromGregorian(2024, 2, 5)));
  EXPECT_EQ(parseMaybe<Day>(false, "%Y-%m-%d", "2024-02-30"), Nothing);
  EXPECT_EQ(parseMaybe<LocalTime>(false, "%Y-%m-%d %H:%M", "2024-02-05 10:20"),
            Just(LocalTime(fromGregorian(2024, 2, 5), TimeOfDay(10, 20, MkFixed<E12>(0)))));
  // The offset is taken off to reach universal time: 10:20:30 at +0100 is 09:20:30, which is the 9
  // * 3600 + 20 * 60 + 30 seconds expected.
  EXPECT_EQ(parseMaybe<UTCTime>(false, "%Y-%m-%dT%H:%M:%S%z", "2024-02-05T10:20:30+0100"),
            Just(UTCTime(fromGregorian(2024, 2, 5), secondsToDiffTime(9 * 3600 + 20 * 60 + 30))));
  // The flag admits white space at both ends here, and "pm" adds twelve hours to 7, giving 19.
  EXPECT_EQ(parseMaybe<TimeOfDay>(true, "%I:%M %p", " 07:05 pm "),
            Just(TimeOfDay(19, 5, MkFixed<E12>(0))));
  auto zt = parseMaybe<ZonedTime>(false, "%c", "Tue Feb  6 10:20:30 EST 2024");
  ASSERT_TRUE(zt);
  EXPECT_EQ(zt->zonedTimeZone.timeZoneName, "EST");
  EXPECT_EQ(zt->zonedTimeToLocalTime.localDay, fromGregorian(2024, 2, 6));
  // The sign belongs to the hour field alone: "-1:30" is -3600 + 1800 = -1800 seconds, not minus
  // ninety minutes. The expected value is put together from the two fields read separately.
  EXPECT_EQ(parseTimeOrError<NominalDiffTime>(false, dl(), "%H:%M", "-1:30"),
            parseTimeOrError<NominalDiffTime>(false, dl(), "%M", "30") + parseTimeOrError<NominalDiffTime>(false, dl(), "%H", "-1"));
  // A list as the action type: the failure is the empty list.
  EXPECT_TRUE((parseTimeM<TyCon<List>, Day>(false, dl(), "%Y", "x").null()));
  // Fields that the format does not name take their defaults, so a year alone gives its first of
  // January.
  EXPECT_EQ((parseTimeM<TyCon<List>, Day>(false, dl(), "%Y", "2000").head()), fromGregorian(2000, 1, 1));
}

// Through the whole road: numbers that do not fit read as nothing, and the
// locale's markers and zone names match whatever their case.
TEST(ParseEntry, OversizedNumbersAndFoldedNames) {
  // A reader that wrapped at 64 bits would see 12 here, a valid hour, and the test would get a
  // value. The next case shows that length alone is no reason to refuse: leading zeros leave the
  // number at 12.
  EXPECT_EQ(parseMaybe<TimeOfDay>(false, "%-H", "18446744073709551628"), Nothing);  // 2^64 + 12
  EXPECT_EQ(parseMaybe<TimeOfDay>(false, "%-H", "00000000000000000012"), Just(TimeOfDay(12, 0, MkFixed<E12>(0))));
  TimeLocale l = dl();
  l.amPm = {"am", "pm"};
  l.knownTimeZones = {TimeZone(-300, false, "est")};
  EXPECT_EQ((parseTimeM<TyMaybe, TimeOfDay>(false, l, "%I %p", "07 PM")), Just(TimeOfDay(19, 0, MkFixed<E12>(0))));
  // The expected zone is the locale's own entry, spelled "est", although the input is written in
  // capitals.
  EXPECT_EQ((parseTimeM<TyMaybe, TimeZone>(false, l, "%Z", "EST")), Just(TimeZone(-300, false, "est")));
  EXPECT_EQ((parseTimeM<TyMaybe, TimeZone>(false, l, "%Z", "Est")), Just(TimeZone(-300, false, "est")));
  // Nine hours are in range but sixty minutes are not, so the offset is refused and not carried
  // over to ten hours.
  EXPECT_EQ(parseMaybe<TimeZone>(false, "%z", "+0960"), Nothing);
}

TEST(ParseEntry, ManyInputs) {
  using P = std::vector<std::pair<String, String>>;
  // The pairs of all inputs go into one build: year 2024 and month 2 come from separate texts, and
  // the day defaults to 1. With no inputs at all, the next case gets the builder's default day.
  EXPECT_EQ((parseTimeMultipleM<TyMaybe, Day>(false, dl(), P{{"%Y", "2024"}, {"%m", "02"}})),
            Just(fromGregorian(2024, 2, 1)));
  EXPECT_EQ((parseTimeMultipleM<TyMaybe, Day>(false, dl(), P{})), Just(fromGregorian(1970, 1, 1)));
  try {
    // Both inputs are bad, and the text must name the first one, so failures are reported in list
    // order. FAIL() is reached only if nothing was thrown, which would otherwise pass unnoticed.
    parseTimeMultipleM<TyIO, Day>(false, dl(), P{{"%Y", "x"}, {"%m", "y"}}).run();
    FAIL();
  } catch (const IOException& e) {
    EXPECT_EQ(e.ioeDescription(), "parseTimeM: no parse of \"x\"");
  }
  try {
    parseTimeMultipleM<TyIO, Day>(false, dl(), P{{"%Y", "2024"}, {"%-m%-d", "111"}}).run();
    FAIL();
  } catch (const IOException& e) {
    EXPECT_EQ(e.ioeDescription(), "parseTimeM: multiple parses of \"111\"");
  }
}

TEST(ParseEntry, ReadSTimeKeepsEveryReadingAndRest) {
  // Without padding "%-H" may stop after any number of digits, so "12:30" reads as 1 with "2:30"
  // left and as 12 with ":30" left. The shorter reading comes first, and the indexes below rely on
  // that. Plain "%H" takes exactly two digits and has one reading.
  auto rs = readSTime<TimeOfDay>(false, dl(), "%-H", "12:30");
  ASSERT_EQ(rs.size(), 2u);
  EXPECT_EQ(rs[0], std::pair(TimeOfDay(1, 0, MkFixed<E12>(0)), String("2:30")));
  EXPECT_EQ(rs[1], std::pair(TimeOfDay(12, 0, MkFixed<E12>(0)), String(":30")));
  EXPECT_EQ(readSTime<TimeOfDay>(false, dl(), "%H", "12:30").size(), 1u);
  auto skip = readSTime<TimeOfDay>(true, dl(), "%H", "  12 rest");
  ASSERT_EQ(skip.size(), 1u);
  EXPECT_EQ(skip[0].second, " rest");
  EXPECT_TRUE(readSTime<TimeOfDay>(false, dl(), "%H", "  12").empty());
  // Readings whose pairs build nothing are dropped, the others kept.
  auto hours = readSTime<TimeOfDay>(false, dl(), "%-H", "235");
  ASSERT_EQ(hours.size(), 2u);  // 2 and 23 (hour 235 does not exist)
  EXPECT_EQ(hours[1].second, "5");
  // Called without an input, readSTime gives back a function that can be applied to one later.
  auto f = readSTime<Day>(false, dl(), "%Y-%m-%d");
  EXPECT_EQ(f("2024-02-05!").at(0).second, "!");
  auto p = readPTime<Day>(false, dl(), "%d/%m/%Y");
  EXPECT_EQ(readp::readP_to_S(p, "05/02/2024").back().first, fromGregorian(2024, 2, 5));
}

// The matcher of a format of letters and literals as the letter readers
// compose: what readPTime's narrower matcher must read, once built.
template <class T>
readp::ReadP<SpecifierPairs> composedMatcher(const std::vector<String>& pieces) {
  // The parser grows from one that reads nothing and yields no pairs. A literal piece is matched
  // and its result discarded, while a letter piece appends its pair, so the pairs stand in format
  // order. A literal must be a single ASCII character, because only its first byte is looked at,
  // and "%%" would be taken for a letter.
  readp::ReadP<SpecifierPairs> p = readp::pure(SpecifierPairs{});
  for (const String& piece : pieces) {
    if (piece[0] != '%') {
      p = readp::thenLeft(p, caseFoldedChar(static_cast<Char>(piece[0])));
      continue;
    }
    // A piece of two characters, such as "%m", leaves pad empty, which asks for the letter's own
    // default padding. In a piece of three, the middle character picks the padding, and anything
    // but '-' or '_' counts as zero padding.
    Maybe<ParseNumericPadding> pad;
    auto c = static_cast<Char>(piece.back());
    if (piece.size() == 3)
      pad = piece[1] == '-' ? ParseNumericPadding::NoPadding
            : piece[1] == '_' ? ParseNumericPadding::SpacePadding
                              : ParseNumericPadding::ZeroPadding;
    auto letter = ParseTime<T>::parseTimeSpecifier(dl(), pad, c);
    p = readp::liftA2(
        [c](const SpecifierPairs& ps, String&& t) {
          // The pairs are copied because one prefix can be extended by several readings of the
          // next letter. After month 1, "%-d" on "11" gives day 1 and day 11, and each needs its
          // own list.
          SpecifierPairs more = ps;
          more.emplace_back(c, std::move(t));
          return more;
        },
        p, letter);
  }
  return p;
}

// readSTime skips the branches its builder would refuse (digit texts out of
// range, readings the next format element cannot follow), and decides about
// leading white space without running every branch; the readings and their
// order must stay those of matching and then building.
template <class T>
void compareReadSTime(std::mt19937_64& gen, const std::vector<const char*>& pieces, std::string_view alphabet) {
  for (int i = 0; i < 1500; ++i) {
    std::vector<String> chosen;
    String format;
    for (int n = 1 + static_cast<int>(gen() % 4); n > 0; --n) {
      chosen.emplace_back(pieces[gen() % pieces.size()]);
      format += chosen.back();
    }
    String input;
    for (int n = static_cast<int>(gen() % 12); n > 0; --n) input += alphabet[gen() % alphabet.size()];
    for (bool ws : {false, true}) {
      auto m = composedMatcher<T>(chosen);
      // The match after skipped spaces comes first; the plain one is used only when that finds
      // nothing. This lets an element that wants the leading space itself still have it.
      if (ws) m = readp::leftBiased(readp::then(readp::skipSpaces(), m), m);
      std::vector<std::pair<String, String>> want, got;
      // A reading enters the reference list only if its pairs build a value. Values are compared
      // as shown text together with their rests, and as the lists are ordered, a change in the
      // order of readings fails too.
      for (auto& [ps, rest] : readp::readP_to_S(m, input))
        if (Maybe<T> v = ParseTime<T>::buildTime(dl(), ps)) want.emplace_back(show(*v), rest);
      for (auto& [v, rest] : readSTime<T>(ws, dl(), format, input)) got.emplace_back(show(v), rest);
      ASSERT_EQ(got, want) << "\"" << format << "\" on \"" << input << "\" ws " << ws;
    }
  }
}

TEST(ParseEntry, ReadSTimeAgreesWithMatchingThenBuilding) {
  std::mt19937_64 gen(5);
  const std::vector<const char*> dates = {"%Y", "%-Y", "%m", "%-m", "%_m", "%d", "%-d", "%e", "%j", "%-j",
                                          "%-V", "%_U", "%b", "%y", "-", "/", "x"};
  compareReadSTime<Day>(gen, dates, "0123456789001  -/xFeb");
  const std::vector<const char*> clock = {"%H", "%-H", "%k", "%-I", "%_l", "%M", "%-M", "%-S", "%_S",
                                          "%Q", "%-q", "%p", ":", ".", "x"};
  compareReadSTime<TimeOfDay>(gen, clock, "01234567890:.  xpmAM");
  // The zoned run mixes the date and clock pieces with zone letters, so elements of different
  // kinds meet in one format.
  std::vector<const char*> zoned = dates;
  zoned.insert(zoned.end(), clock.begin(), clock.end());
  zoned.insert(zoned.end(), {"%Z", "%z", "%s", "+"});
  compareReadSTime<ZonedTime>(gen, zoned, "0123456789 -:+.xESTFeb");
}

TEST(ParseEntry, LocaleNeedNotOutliveTheParser) {
  // The parser is declared outside the block and run after the locale is gone, so it must hold
  // whatever names it needs itself. The input's "FÉV" also has to match "Fév", which takes case
  // folding beyond ASCII.
  readp::ReadP<Day> p;
  {
    TimeLocale l = dl();
    l.months[1].second = "Fév";
    p = readPTime<Day>(false, l, "%d %b %Y");
  }
  EXPECT_EQ(readp::readP_to_S(p, "05 FÉV 2024").back().first, fromGregorian(2024, 2, 5));
}

// Zero-padded fields read as the C library reads them.
TEST(ParseEntry, AgreesWithTheCLibrary) {
  std::mt19937_64 gen(7);
  const char* formats[] = {"%Y-%m-%d %H:%M:%S", "%d/%m/%Y %I:%M %p", "%a, %d %b %Y %T", "%A %B %d %j %y"};
  for (int i = 0; i < 400; ++i) {
    struct tm tm {};
    time_t t = static_cast<time_t>(gen() % 4102444800ULL);  // 1970..2100
    gmtime_r(&t, &tm);
    for (const char* f : formats) {
      char buf[128];
      strftime(buf, sizeof buf, f, &tm);
      // The C library's own reading of the text is the reference, not the tm it was printed from.
      // It starts zeroed because strptime sets just the fields its format mentions.
      struct tm back {};
      ASSERT_NE(strptime(buf, f, &back), nullptr) << buf;
      auto lt = parseMaybe<LocalTime>(false, f, buf);
      ASSERT_TRUE(lt) << f << " on " << buf;
      auto [y, m, d] = toGregorian(lt->localDay);
      // The format with "%y" carries no century, so its year is left out of the comparison; month
      // and day are still checked.
      if (std::string_view(f).find("%Y") != std::string_view::npos) {
        EXPECT_EQ(y, back.tm_year + 1900) << buf;
      }
      EXPECT_EQ(m, back.tm_mon + 1) << buf;
      EXPECT_EQ(d, back.tm_mday) << buf;
      // The last format prints no time of day, so hour and minute are compared only where the
      // format has "%M" or "%T".
      if (std::string_view(f).find("%M") != std::string_view::npos || std::string_view(f).find("%T") != std::string_view::npos) {
        EXPECT_EQ(lt->localTimeOfDay.todHour, back.tm_hour) << buf;
        EXPECT_EQ(lt->localTimeOfDay.todMin, back.tm_min) << buf;
      }
    }
  }
}

// The whole-input match has a direct path beside the parser machine; both
// must find the same parses on any format and input.
template <class T>
void compareMatchers(std::mt19937_64& gen, const std::vector<const char*>& pieces, std::string_view alphabet) {
  for (int i = 0; i < 3000; ++i) {
    String format;
    for (int n = 1 + static_cast<int>(gen() % 4); n > 0; --n) format += pieces[gen() % pieces.size()];
    String input;
    for (int n = static_cast<int>(gen() % 10); n > 0; --n) input += alphabet[gen() % alphabet.size()];
    for (bool ws : {false, true}) {
      SpecifierPairs a, b;
      auto p = parseSpecifiers<T>(dl(), format);
      auto ra = detail::parse::matchWhole(p, ws, input, a);
      auto rb = detail::parse::matchWholeByMachine(p, ws, input, b);
      ASSERT_EQ(ra, rb) << "\"" << format << "\" on \"" << input << "\" ws " << ws;
      // The pairs are compared whatever the outcome, so the two matchers must also leave the same
      // contents behind when there is no parse or more than one.
      ASSERT_EQ(a, b) << "\"" << format << "\" on \"" << input << "\" ws " << ws;
    }
  }
}

TEST(ParseEntry, DirectMatchAgreesWithTheMachine) {
  std::mt19937_64 gen(3);
  compareMatchers<ZonedTime>(gen,
                             {"%Y", "%-m", "%d", "%_d", "%e", "%-H", "%M", "%S", "%Q", "%-q", "%_q", "%p", "%b", "%a",
                              "%Z", "%z", "%s", "%u", "%w", "%-j", "%C", "-", ":", " ", "  ", "%%", "%T", "%R", ".",
                              "a", "%0Y", "%_Q"},
                             "0123456789012345  -:.+aAmMpPJanFebxZ%\t");
  compareMatchers<NominalDiffTime>(gen, {"%H", "%-M", "%S", "%s", "%d", "%0H", "%_m", ":", " ", "-", ".", "%%"},
                                   "0123456789  -:.");
}

// A format piece and texts that it may read, right or wrong.
struct Piece {
  const char* format;
  std::vector<const char*> texts;
};

// parseTimeM builds from views of the input. The pairs it sees and the
// values it builds must be the machine's, whatever a text is made of: a sign
// apart from its digits, an offset with a colon, a name held by a parser that
// lives only as long as the call (a locale other than the default). Inputs
// are the pieces' texts, now and then with a character put in or dropped.
template <class T>
void compareViewed(std::mt19937_64& gen, const TimeLocale& l, const std::vector<Piece>& pieces) {
  const std::string_view noise = "0 -:.+aZ";
  for (int i = 0; i < 1500; ++i) {
    String format, input;
    for (int n = 1 + static_cast<int>(gen() % 5); n > 0; --n) {
      const Piece& p = pieces[gen() % pieces.size()];
      format += p.format;
      input += p.texts[gen() % p.texts.size()];
    }
    // The +1 allows a position at the very end and keeps the modulus above zero for an empty
    // input. The erase below has no such margin, so it tests for empty first.
    if (gen() % 4 == 0) input.insert(gen() % (input.size() + 1), 1, noise[gen() % noise.size()]);
    if (gen() % 4 == 0 && !input.empty()) input.erase(gen() % input.size(), 1);
    if (gen() % 4 == 0) input.insert(0, " ");
    for (bool ws : {false, true}) {
      SpecifierPairs machine;
      auto rm = detail::parse::matchWholeByMachine(parseSpecifiers<T>(l, format), ws, input, machine);
      detail::parse::PairViews views;
      auto rv = detail::parse::matchWholeViews(detail::parse::letterSourceOf<T>(), l, format, ws, input, views);
      ASSERT_EQ(rv, rm) << "\"" << format << "\" on \"" << input << "\" ws " << ws;
      // Only a single parse leaves pairs worth comparing; for the other outcomes, agreement on the
      // outcome itself is all that is asked.
      if (rm != detail::parse::Outcome::One) continue;
      SpecifierPairs seen;
      // Each text is copied into a String so that the views can be compared with the machine's
      // owned pairs. The input must stay unchanged until this is done.
      for (const auto& [letter, text] : views.view()) seen.emplace_back(letter, String(text));
      ASSERT_EQ(seen, machine) << "\"" << format << "\" on \"" << input << "\" ws " << ws;
      // The value built from the machine's pairs is the reference for the whole entry point. A
      // single parse may still build nothing, as with month "13", so presence is compared before
      // the values are shown.
      Maybe<T> built = ParseTime<T>::buildTime(l, machine);
      Maybe<T> entry = parseTimeM<TyMaybe, T>(ws, l, format, input);
      ASSERT_EQ(built.has_value(), entry.has_value()) << "\"" << format << "\" on \"" << input << "\"";
      if (built) {
        EXPECT_EQ(show(*built), show(*entry)) << "\"" << format << "\" on \"" << input << "\"";
      }
    }
  }
}

TEST(ParseEntry, ViewedMatchAgreesWithTheMachine) {
  std::mt19937_64 gen(11);
  compareViewed<ZonedTime>(gen, dl(),
                           {{"%Y", {"2024", "-12", "- 7", " 1999", "12345"}},
                            {"%-Y", {"2024", "-0"}},
                            {"%m", {"02", "2", "13"}},
                            {"%_m", {" 2", "11"}},
                            {"%d", {"05", "31"}},
                            {"%e", {" 5", "05"}},
                            {"%H", {"10", "23", "24"}},
                            {"%-M", {"7", "59"}},
                            {"%S", {"30", "60"}},
                            {"%Q", {".5", ".123456789012345", ""}},
                            {"%q", {"5", "000000000001"}},
                            {"%z", {"+0530", "-05:30", "+1260"}},
                            {"%Z", {"EST", "+05:30", "UTC", "z", "CEST"}},
                            {"%s", {"1700000000", "-1"}},
                            {"%j", {"032", "366"}},
                            {"%C", {"20", "-1"}},
                            {"%y", {"24", "99"}},
                            {"%T", {"10:20:30", "1:2:3"}},
                            {"%F", {"2024-02-05"}},
                            {"-", {"-"}},
                            {":", {":"}},
                            {" ", {" ", "  "}},
                            {"T", {"T", "t"}},
                            {"%%", {"%"}}});
  // The changed names are non-ASCII or share beginnings, such as "juin" and "juillet", and their
  // case differs between the long and the short form. "Feb" and "AM" stay among the texts below as
  // names this locale no longer has.
  TimeLocale fr = dl();
  fr.months[1] = {"février", "Fév"};
  fr.months[5] = {"juin", "Juin"};
  fr.months[6] = {"juillet", "Juil"};
  fr.wDays[1] = {"lundi", "Lun"};
  fr.amPm = {"Matin", "Soir"};
  compareViewed<LocalTime>(gen, fr,
                           {{"%b", {"Fév", "FÉV", "juil", "Juin", "Feb"}},
                            {"%B", {"février", "JUILLET", "juin"}},
                            {"%a", {"Lun", "lun"}},
                            {"%A", {"lundi"}},
                            {"%p", {"matin", "SOIR", "AM"}},
                            {"%d", {"05", "29"}},
                            {"%-d", {"5"}},
                            {"%Y", {"2024", "1"}},
                            {"%I", {"11", "12"}},
                            {" ", {" "}},
                            {"-", {"-"}},
                            {".", {"."}}});
  // Here the texts give fields signs and fractions of their own, such as "-1.25" seconds or a
  // minus set apart from its digit.
  compareViewed<NominalDiffTime>(gen, dl(),
                                 {{"%H", {"10", "-3"}},
                                  {"%-M", {"7", "-07"}},
                                  {"%S", {"30", "1.5", "- 2"}},
                                  {"%s", {"90", "-1.25"}},
                                  {"%d", {"3"}},
                                  {"%w", {"2"}},
                                  {":", {":"}},
                                  {" ", {" "}},
                                  {".", {"."}}});
}

// A type of the user's, with an implementation of its own: the entry points'
// general match, the same texts as the library's types.
struct Stamp {
  Day day;
  bool operator==(const Stamp&) const = default;
};

}  // namespace test_parse_entry

// A specialization has to be declared in a namespace that encloses the primary template, which is
// why the test namespace closes above and opens again below. It must also come before the first
// use that would instantiate ParseTime for this type.
template <>
struct strata::time::ParseTime<test_parse_entry::Stamp> {
  static Maybe<String> substituteTimeSpecifier(const TimeLocale& l, Char c) {
    return timeSubstituteTimeSpecifier(l, c);
  }
  static readp::ReadP<String> parseTimeSpecifier(const TimeLocale& l, Maybe<ParseNumericPadding> p, Char c) {
    return timeParseTimeSpecifier(l, p, c);
  }
  // The day's builder does the work, so a Stamp exists exactly when its Day does, and an
  // impossible date passes on as Nothing.
  static Maybe<test_parse_entry::Stamp> buildTime(const TimeLocale& l, const SpecifierPairs& ps) {
    Maybe<Day> d = ParseTime<Day>::buildTime(l, ps);
    if (!d) return Nothing;
    return test_parse_entry::Stamp{*d};
  }
};

namespace test_parse_entry {

TEST(ParseEntry, AUsersTypeTakesTheGeneralMatch) {
  // Should this type ever count as compiled, the build stops here; otherwise the test would go on
  // passing without reaching the general match.
  static_assert(!detail::parse::compiledParse<Stamp>);
  EXPECT_EQ((parseTimeM<TyMaybe, Stamp>(true, dl(), "%Y-%m-%d", " 2024-02-05")), Just(Stamp{fromGregorian(2024, 2, 5)}));
  EXPECT_EQ(parseTimeOrError<Stamp>(false, dl(), "%d.%m.%Y", "05.02.2024"), Stamp{fromGregorian(2024, 2, 5)});
  // One input has a character left over and the other matches but names no real day, so both kinds
  // of failure must read the same as for Day.
  for (const char* input : {"2024-02-05x", "2024-02-30"})
    EXPECT_EQ(mText<Stamp>(false, "%Y-%m-%d", input), mText<Day>(false, "%Y-%m-%d", input)) << input;
  EXPECT_EQ(orErrorText<Stamp>(false, "%Y-%m-%d", "x"), "parseTimeOrError: no parse of \"x\"");
}

}  // namespace test_parse_entry
