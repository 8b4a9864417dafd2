// The lexer: token classes, literal escapes and number forms.
#include <gtest/gtest.h>

#include <cmath>

#include "strata/Text/Read/Lex.hpp"

using namespace strata;
using lex::Lexeme;

namespace test_read_lex {

// Splits one token off a text and checks both what it decodes to and where it stops. This helper
// returns the token with the unread rest only if the lexer gives exactly one reading, so an empty
// result means none or several. The table tests compare that pair with expected values, and the
// number test passes the token on to the conversion functions. The last test runs the neighbouring
// parsers directly, without this helper.
Maybe<std::pair<Lexeme, String>> one(std::string_view in) {
  auto r = readp::readP_to_S(lex::lex(), in);
  if (r.size() != 1) return Nothing;
  return r[0];
}

}  // namespace test_read_lex
using namespace test_read_lex;

// Blanks before a token are skipped, and those after it stay in the rest. Blank or empty input is
// not a failure but yields the end token. Reserved operators such as "->" and "=" are Punc, while
// others are Symbol. A minus is a token of its own, so "-5" leaves "5" unread.
TEST(Lex, TokenClasses) {
  struct C {
    const char* in;
    Lexeme want;
    const char* rest;
  };
  const C cases[] = {
      {"  foo bar", Lexeme::Ident("foo"), " bar"},
      {"x'_1 y", Lexeme::Ident("x'_1"), " y"},
      {"_a", Lexeme::Ident("_a"), ""},
      {"\xC3\xA9t\xC3\xA9!", Lexeme::Ident("\xC3\xA9t\xC3\xA9"), "!"},
      {"(x", Lexeme::Punc("("), "x"},
      {",;", Lexeme::Punc(","), ";"},
      {"`", Lexeme::Punc("`"), ""},
      {"->x", Lexeme::Punc("->"), "x"},
      {"=", Lexeme::Punc("="), ""},
      {"..", Lexeme::Punc(".."), ""},
      {"-5", Lexeme::Symbol("-"), "5"},
      {"<$> x", Lexeme::Symbol("<$>"), " x"},
      {"%", Lexeme::Symbol("%"), ""},
      {"'a' b", Lexeme::Char('a'), " b"},
      {"\"a b\"c", Lexeme::String("a b"), "c"},
      {"", Lexeme::EOF_(), ""},
      {"   ", Lexeme::EOF_(), ""},
  };
  for (const C& c : cases) {
    auto r = one(c.in);
    // Returns from the test on failure, so r is not dereferenced when empty.
    ASSERT_TRUE(r) << c.in;
    EXPECT_EQ(r->first, c.want) << c.in;
    EXPECT_EQ(r->second, c.rest) << c.in;
  }
  for (const char* bad : {"'''", "'ab'", "\"open", "'\\q'", "\x01"}) EXPECT_FALSE(one(bad)) << bad;
}

TEST(Lex, CharacterEscapes) {
  struct C {
    const char* in;
    Char want;
  };
  // Numeric escapes are decimal, or hexadecimal after x and octal after o. A control escape is the
  // character's code less 64: \^A is 65 - 64 = 1 and \^_ is 95 - 64 = 31. The name \SOH is
  // preferred to \SO followed by H. A multi-byte UTF-8 character counts as one Char.
  const C cases[] = {
      {"'\\n'", '\n'},     {"'\\t'", '\t'},      {"'\\a'", 7},         {"'\\v'", 11},
      {"'\\\\'", '\\'},    {"'\\''", '\''},      {"'\"'", '"'},        {"'\\\"'", '"'},
      {"'\\NUL'", 0},      {"'\\SOH'", 1},       {"'\\SO'", 14},       {"'\\DEL'", 127},
      {"'\\US'", 31},      {"'\\SP'", ' '},      {"'\\ESC'", 27},      {"'\\65'", 'A'},
      {"'\\1234'", 1234},  {"'\\x7F'", 0x7F},    {"'\\x10FFFF'", 0x10FFFF},
      {"'\\o17'", 017},    {"'\\^A'", 1},        {"'\\^@'", 0},        {"'\\^_'", 31},
      {"'\xE2\x82\xAC'", 0x20AC},
  };
  for (const C& c : cases) {
    auto r = one(c.in);
    ASSERT_TRUE(r) << c.in;
    EXPECT_EQ(r->first, Lexeme::Char(c.want)) << c.in;
    EXPECT_EQ(r->second, "") << c.in;
  }
  // Beyond the last code point, no digits, an empty escape in a character.
  for (const char* bad : {"'\\x110000'", "'\\x'", "'\\o8'", "'\\&'", "'\\^a'", "'\\SOHX'"})
    EXPECT_FALSE(one(bad)) << bad;
}

// The decoded contents are compared, with code points stored as UTF-8: \1234 is U+04D2, the bytes
// D3 92. A gap is a backslash, white space and a second backslash, and adds nothing to the string.
TEST(Lex, StringLiterals) {
  struct C {
    const char* in;
    const char* want;
  };
  const C cases[] = {
      {"\"\"", ""},
      {"\"\\SO\\&H\"", "\x0EH"},           // \& separates \SO from H
      {"\"\\SOH\"", "\x01"},
      {"\"\\1234\\&5\"", "\xD3\x92" "5"},  // \& ends a numeric escape
      {"\"a\\   \\b\"", "ab"},             // a gap
      {"\"a\\\n\t \\b\"", "ab"},
      {"\"\\\"q\\\"\"", "\"q\""},
      {"\"\\233\"", "\xC3\xA9"},
      {"\"tab\\there\"", "tab\there"},
  };
  for (const C& c : cases) {
    auto r = one(c.in);
    ASSERT_TRUE(r) << c.in;
    EXPECT_EQ(r->first, Lexeme::String(c.want)) << c.in;
  }
  // The gap here lacks its closing backslash, \x has no digits, and the last literal is not
  // closed.
  for (const char* bad : {"\"a\\ b\"", "\"\\x\"", "\"abc"}) EXPECT_FALSE(one(bad)) << bad;
}

TEST(Lex, Numbers) {
  // Gives the number and the unread rest. If the text is not a number, the failure is recorded; an
  // empty result is replaced by a default Number and "?", so the caller can go on.
  auto num = [](const char* in) {
    auto r = one(in);
    EXPECT_TRUE(r && r->first.kind() == lex::LexemeKind::Number) << in;
    return std::pair(r ? r->first.number() : lex::Number(), r ? r->second : String("?"));
  };
  EXPECT_EQ(*lex::numberToInteger(num("0x1F").first), Integer(31));
  EXPECT_EQ(*lex::numberToInteger(num("0XfF").first), Integer(255));
  EXPECT_EQ(*lex::numberToInteger(num("0o17").first), Integer(15));
  EXPECT_EQ(*lex::numberToInteger(num("007").first), Integer(7));
  EXPECT_EQ(lex::numberToInteger(num("123456789012345678901234567890").first)->toString(),
            "123456789012345678901234567890");
  // A fraction or an exponent rules out an integer, even where the value is whole, as in 1e3.
  EXPECT_FALSE(lex::numberToInteger(num("1.5").first));
  EXPECT_FALSE(lex::numberToInteger(num("1e3").first));
  // Left-biased parts: a "." or "e" without digits is not part of the number.
  EXPECT_EQ(num("1.").second, ".");
  EXPECT_EQ(num("1e").second, "e");
  EXPECT_EQ(num("1e+").second, "e+");
  // Without hexadecimal digits the number is just the 0, and the x stays unread.
  EXPECT_EQ(num("0x").second, "x");
  EXPECT_EQ(num("1.5e-3x").second, "x");

  EXPECT_EQ(lex::numberToDouble(num("1.5e-3").first), 1.5e-3);
  EXPECT_EQ(lex::numberToDouble(num("0.1").first), 0.1);
  EXPECT_EQ(lex::numberToDouble(num("1E2").first), 100.0);
  // 16777217 is 2^24 + 1, halfway between two floats, and the tie goes to the even 16777216.
  EXPECT_EQ(lex::numberToFloat(num("16777217").first), 16777216.0f);
  EXPECT_TRUE(std::isinf(lex::numberToDouble(num("1e400").first)));
  // The exponent itself does not fit in 64 bits, yet the result must still be infinity.
  EXPECT_TRUE(std::isinf(lex::numberToDouble(num("1e99999999999999999999").first)));
  EXPECT_EQ(lex::numberToDouble(num("1e-400").first), 0.0);
  EXPECT_EQ(lex::numberToDouble(num("4.9406564584124654e-324").first), 4.9406564584124654e-324);

  Rational q = lex::numberToRational(num("1.25e1").first);
  EXPECT_EQ(q, Rational(Integer(25), Integer(2)));
  EXPECT_EQ(lex::numberToRational(num("0xA").first), Rational(Integer(10)));
  // Within the given range a number that is too large gives an empty result, while one that is too
  // small gives zero. A zero mantissa stays zero whatever its exponent.
  EXPECT_FALSE(lex::numberToRangedRational({-1021, 1024}, num("1e5000").first));
  EXPECT_EQ(*lex::numberToRangedRational({-1021, 1024}, num("1e-5000").first), Rational(0));
  EXPECT_EQ(*lex::numberToRangedRational({-1021, 1024}, num("0e99999").first), Rational(0));

  // The pair is the whole part and the fraction as a count of thousandths. Extra digits are cut,
  // so .23456 gives 234, and missing ones are filled, so .5 gives 500. An exponent is refused.
  auto fx = lex::numberToFixed(3, num("1.23456").first);
  ASSERT_TRUE(fx);
  EXPECT_EQ(fx->first, Integer(1));
  EXPECT_EQ(fx->second, Integer(234));
  EXPECT_EQ(lex::numberToFixed(3, num("2.5").first)->second, Integer(500));
  EXPECT_FALSE(lex::numberToFixed(3, num("2e1").first));
}

TEST(Lex, HsLexExpectAndLexChar) {
  auto t = readp::readP_to_S(lex::hsLex(), "  'a' rest");
  ASSERT_EQ(t.size(), 1u);
  // hsLex returns the token as source text, quotes included, not its decoded value.
  EXPECT_EQ(t[0].first, "'a'");
  EXPECT_EQ(t[0].second, " rest");
  EXPECT_EQ(readp::readP_to_S(lex::expect(Lexeme::Ident("Just")), " Just 1").size(), 1u);
  // Whole tokens are compared: "Justice" is one identifier, so its prefix does not match.
  EXPECT_EQ(readp::readP_to_S(lex::expect(Lexeme::Ident("Just")), " Justice").size(), 0u);
  auto c = readp::readP_to_S(lex::lexChar(), "\\SO\\&Hx");
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].first, Char(14));
  // lexChar works without quotes and takes the \& along with the character before it, leaving
  // "Hx".
  EXPECT_EQ(c[0].second, "Hx");
}
