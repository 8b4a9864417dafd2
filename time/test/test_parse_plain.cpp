// The plainest formats take short ways: a walk over steps of literal bytes
// and digit letters, and a fold of the numeric pairs in machine integers.
// Both must give what the long ways give: the walk the machine's parses, the
// fold the general fold's values (reached here by a pair of a letter no
// builder knows, which changes nothing but keeps the short fold out).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Format/Parse.hpp"
#include "strata/Text/Show.hpp"

using namespace strata;
using namespace strata::time;

namespace test_parse_plain {

const TimeLocale& dl() { return defaultTimeLocale(); }

struct LetterTexts {
  Char letter;
  std::vector<const char*> texts;
};

// Texts in and out of each letter's range, of every length the readers give
// and some they do not.
const std::vector<LetterTexts>& letterTexts() {
  static const std::vector<LetterTexts> t = {
      {U'Y', {"2024", "1900", "2000", "0", "0004", "99999", "-44", "123456789012345678", "1234567890123456789", ""}},
      {U'G', {"2023", "7"}},
      {U'm', {"01", "1", "02", "12", "13", "0", "00", " 2", "-1", "x"}},
      {U'd', {"01", "28", "29", "30", "31", "32", "0", "5"}},
      {U'e', {" 5", "29", "31"}},
      {U'H', {"00", "12", "23", "24", "7"}},
      {U'k', {" 7", "23"}},
      {U'M', {"00", "59", "60", "5"}},
      {U'S', {"00", "59", "60", "61", "9"}},
      {U'Q', {"5", "", "123456789012", "1234567890123", "05", ".5"}},
      {U'q', {"5", "", "000000000001"}},
      {U'Z', {"UTC", "EST", "utc", "+0100", "-05:30", "z", "J", "FOO", ""}},
      {U'z', {"+0100", "-0530", "+1260", "0100"}},
      // Letters the short fold leaves to the general one.
      {U'I', {"12"}},
      {U'p', {"PM", "AM"}},
      {U'j', {"060", "366"}},
      {U'y', {"24"}},
      {U's', {"100", "-1"}},
  };
  return t;
}

template <class T>
void foldsAgree(std::mt19937_64& gen) {
  const auto& table = letterTexts();
  for (int i = 0; i < 4000; ++i) {
    SpecifierPairs pairs;
    for (int n = static_cast<int>(gen() % 7); n > 0; --n) {
      // Mostly the letters the short fold takes.
      const LetterTexts& lt = table[gen() % (gen() % 4 == 0 ? table.size() : 13)];
      pairs.emplace_back(lt.letter, String(lt.texts[gen() % lt.texts.size()]));
    }
    SpecifierPairs general = pairs;
    general.emplace_back(U'~', String());
    Maybe<T> a = ParseTime<T>::buildTime(dl(), pairs);
    Maybe<T> b = ParseTime<T>::buildTime(dl(), general);
    String where;
    for (const auto& [c, text] : pairs) where += std::string(1, static_cast<char>(c)) + "=\"" + text + "\" ";
    ASSERT_EQ(a.has_value(), b.has_value()) << where;
    if (a) {
      EXPECT_EQ(show(*a), show(*b)) << where;
    }
  }
}

TEST(ParsePlain, ShortFoldAgreesWithTheGeneralFold) {
  std::mt19937_64 gen(5);
  foldsAgree<Day>(gen);
  foldsAgree<TimeOfDay>(gen);
  foldsAgree<LocalTime>(gen);
  foldsAgree<UTCTime>(gen);
}

// A format piece and texts that it may read, right or wrong.
struct Piece {
  const char* format;
  std::vector<const char*> texts;
};

// Formats of plain steps (and a few that are not), inputs near them: the
// walk's parses are the machine's, parseTimeM's values the builder's.
template <class T>
void walksAgree(std::mt19937_64& gen, const std::vector<Piece>& pieces) {
  // Bytes that a literal may or may not take: cases, non-ASCII letters whose
  // upper case is ASCII, digits, white space.
  const std::vector<std::string> noise = {"0", "-", ":", "t", "T", "x", "X", "\xc4\xb1", "\xc5\xbf", " ", "\t", "9"};
  for (int i = 0; i < 2500; ++i) {
    String format, input;
    for (int n = 1 + static_cast<int>(gen() % 6); n > 0; --n) {
      const Piece& p = pieces[gen() % pieces.size()];
      format += p.format;
      input += p.texts[gen() % p.texts.size()];
    }
    if (gen() % 4 == 0) input.insert(gen() % (input.size() + 1), noise[gen() % noise.size()]);
    if (gen() % 4 == 0 && !input.empty()) input.erase(gen() % input.size(), 1);
    if (gen() % 6 == 0) input.insert(0, " ");
    if (gen() % 6 == 0) input += " ";
    for (bool ws : {false, true}) {
      SpecifierPairs machine;
      auto rm = detail::parse::matchWholeByMachine(parseSpecifiers<T>(dl(), format), ws, input, machine);
      detail::parse::PairViews views;
      auto rv = detail::parse::matchWholeViews(detail::parse::letterSourceOf<T>(), dl(), format, ws, input, views);
      ASSERT_EQ(rv, rm) << "\"" << format << "\" on \"" << input << "\" ws " << ws;
      Maybe<T> entry = parseTimeM<TyMaybe, T>(ws, dl(), format, input);
      if (rm != detail::parse::Outcome::One) {
        EXPECT_FALSE(entry.has_value()) << "\"" << format << "\" on \"" << input << "\" ws " << ws;
        continue;
      }
      SpecifierPairs seen;
      for (const auto& [letter, text] : views.view()) seen.emplace_back(letter, String(text));
      ASSERT_EQ(seen, machine) << "\"" << format << "\" on \"" << input << "\" ws " << ws;
      Maybe<T> built = ParseTime<T>::buildTime(dl(), machine);
      ASSERT_EQ(built.has_value(), entry.has_value()) << "\"" << format << "\" on \"" << input << "\"";
      if (built) {
        EXPECT_EQ(show(*built), show(*entry)) << "\"" << format << "\" on \"" << input << "\"";
      }
    }
  }
}

TEST(ParsePlain, PlainWalkAgreesWithTheMachine) {
  std::mt19937_64 gen(7);
  const std::vector<Piece> pieces = {{"%Y", {"2024", "1999", "12345", "7", " 2024", "-12"}},
                                     {"%m", {"02", "2", "13", "00"}},
                                     {"%d", {"05", "31", "5"}},
                                     {"%e", {" 5", "05", "29"}},
                                     {"%-m", {"2", "11"}},
                                     {"%H", {"10", "23", "24"}},
                                     {"%k", {" 7", "23"}},
                                     {"%M", {"07", "59"}},
                                     {"%S", {"30", "60"}},
                                     {"%j", {"032", "366"}},
                                     {"%3Y", {"024", "2024"}},
                                     {"-", {"-"}},
                                     {":", {":"}},
                                     {"T", {"T", "t"}},
                                     {"x", {"x", "X", "\xc4\xb1"}},
                                     {"i", {"i", "I", "\xc4\xb1"}},
                                     {"%%", {"%"}},
                                     {"/", {"/"}},
                                     {" ", {" ", "  "}}};
  walksAgree<UTCTime>(gen, pieces);
  walksAgree<Day>(gen, pieces);
  walksAgree<LocalTime>(gen, pieces);
  walksAgree<TimeOfDay>(gen, pieces);
}

// The common formats on the texts they are for.
TEST(ParsePlain, CommonFormats) {
  struct Case {
    const char* format;
    const char* input;
    const char* shown;  // nullptr: no value
  };
  const Case cases[] = {
      {"%Y-%m-%dT%H:%M:%S", "2024-02-05T10:20:30", "2024-02-05 10:20:30 UTC"},
      {"%Y-%m-%dT%H:%M:%S", "2024-02-05t10:20:30", "2024-02-05 10:20:30 UTC"},
      {"%Y-%m-%dT%H:%M:%S", "2024-02-30T10:20:30", nullptr},
      {"%Y-%m-%dT%H:%M:%S", "2024-02-05T24:00:00", nullptr},
      {"%Y-%m-%dT%H:%M:%S", "2016-12-31T23:59:60", "2016-12-31 23:59:60 UTC"},
      {"%Y-%m-%dT%H:%M:%S", "12024-02-05T10:20:30", "12024-02-05 10:20:30 UTC"},
      {"%Y-%m-%dT%H:%M:%S", "2024-02-05T10:20:3", nullptr},
      {"%Y-%m-%dT%H:%M:%S", "2024-02-05T10:20:30 ", nullptr},
      {"%Y-%m-%d", "2024-02-29", "2024-02-29 00:00:00 UTC"},
      {"%Y-%m-%d", "2023-02-29", nullptr},
      {"%d/%m/%Y", "05/02/2024", "2024-02-05 00:00:00 UTC"},
      {"%H:%M:%S", "10:20:30", "1970-01-01 10:20:30 UTC"},
      {"%Y%%%m", "2024%02", "2024-02-01 00:00:00 UTC"},
  };
  for (const Case& c : cases) {
    Maybe<UTCTime> v = parseTimeM<TyMaybe, UTCTime>(false, dl(), c.format, c.input);
    ASSERT_EQ(v.has_value(), c.shown != nullptr) << c.format << " on " << c.input;
    if (v) {
      EXPECT_EQ(show(*v), c.shown) << c.format << " on " << c.input;
    }
  }
}

}  // namespace test_parse_plain
