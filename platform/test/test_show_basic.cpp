// The standard text forms: numbers, characters and strings with their
// escapes, the containers, ShowS and the derived-form helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "strata/Control/Exception.hpp"
#include "strata/Text/Show.hpp"
#include "strata_test/ExpectError.hpp"

namespace strata {
namespace test_show_basic {

using strata_test::expectError;

// Compares the text made by show and its helpers with exact expected strings. showAt exposes the
// precedence argument that show leaves out, which decides whether a negative number or a
// constructor with arguments gets parentheses. The helpers append to a String passed by the
// caller, so tests that reuse one clear it between calls. Later tests specialise Show for three
// small types, each defining a different part of it, and check that the rest is filled in, also
// inside lists and Just. The last tests cover the helpers for constructors and records, and ShowS
// values, which hold text production to be run later.
template <class T>
String showAt(Int d, const T& x) {
  String out;
  showsPrec(d, x, out);
  return out;
}

TEST(ShowNumbers, Integers) {
  EXPECT_EQ(show(Int(0)), "0");
  EXPECT_EQ(show(Int(42)), "42");
  EXPECT_EQ(show(Int(-42)), "-42");
  EXPECT_EQ(showAt(6, Int(-42)), "-42");
  // Parentheses start at precedence 7, and only for negative values.
  EXPECT_EQ(showAt(7, Int(-42)), "(-42)");
  EXPECT_EQ(showAt(11, Int(42)), "42");
  // The magnitude, 2^63, does not fit in Int, so negating the value before printing its digits
  // would overflow.
  EXPECT_EQ(show(std::numeric_limits<Int>::min()), "-9223372036854775808");
  EXPECT_EQ(show(std::numeric_limits<Word>::max()), "18446744073709551615");
  EXPECT_EQ(showAt(11, Int8(-128)), "(-128)");
  EXPECT_EQ(show(Word8(255)), "255");  // a number, not a character
  EXPECT_EQ(show(Int16(-7)), "-7");
  EXPECT_EQ(show(Word64(7)), "7");
  EXPECT_EQ(show(Int32(2147483647)), "2147483647");
}

TEST(ShowNumbers, ShowIntRejectsNegatives) {
  String out;
  showInt(Word(12), out);
  EXPECT_EQ(out, "12");
  EXPECT_THROW(showInt(Int(-1), out), ErrorCall);
  // A try block passes silently if nothing is thrown; the EXPECT_THROW above covers that, and this
  // one checks the message.
  try {
    showInt(Int(-1), out);
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "Numeric.showInt: can't show negative numbers");
  }
}

TEST(ShowNumbers, OtherBases) {
  const std::pair<Word, const char*> hex[] = {{0, "0"}, {255, "ff"}, {0xDEADBEEF, "deadbeef"},
                                              {~Word(0), "ffffffffffffffff"}};
  for (auto [n, text] : hex) {
    String out;
    showHex(n, out);
    EXPECT_EQ(out, text);
  }
  String out;
  showOct(Int(8), out);
  EXPECT_EQ(out, "10");
  out.clear();
  // The callback receives a digit's value, not its character: 5 in base 2 asks for 1, 0, 1.
  showIntAtBase(2, [](Int k) { return Char('0' + k); }, Word8(5), out);
  EXPECT_EQ(out, "101");
  // showHex reports a negative number under the name of showIntAtBase.
  expectError("Numeric.showIntAtBase: applied to negative number -1", [] { String o; showHex(Int(-1), o); });
  expectError("Numeric.showIntAtBase: applied to unsupported base 1",
              [] { String o; showIntAtBase(1, [](Int) { return U'0'; }, Int(3), o); });
}

struct DoubleCase {
  Double x;
  const char* text;
};

TEST(ShowNumbers, DoublesShortestForm) {
  const DoubleCase cases[] = {
      {0.1, "0.1"},
      {1.0, "1.0"},
      {0.0, "0.0"},
      {0.5, "0.5"},
      {0.3, "0.3"},
      {100.0, "100.0"},
      {123456.789, "123456.789"},
      {2.0 / 3.0, "0.6666666666666666"},
      {-1.5, "-1.5"},
      // The fixed range is 0.1 <= |x| < 10^7.
      {0.01, "1.0e-2"},
      {0.09999999999999999, "9.999999999999999e-2"},
      {9999999.0, "9999999.0"},
      {9999999.5, "9999999.5"},
      {1.0e7, "1.0e7"},
      {12345678.9, "1.23456789e7"},
      {1.0e-4, "1.0e-4"},
      {1.0e22, "1.0e22"},
      {-2.5e-3, "-2.5e-3"},
      {5.0e-324, "5.0e-324"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {std::numeric_limits<Double>::infinity(), "Infinity"},
      {-std::numeric_limits<Double>::infinity(), "-Infinity"},
      {std::numeric_limits<Double>::quiet_NaN(), "NaN"},
      {-0.0, "-0.0"},
  };
  // Comparing text tells apart what comparing values cannot: -0.0 equals 0.0, and NaN does not
  // equal itself.
  for (const auto& k : cases) EXPECT_EQ(show(k.x), k.text) << k.text;
}

TEST(ShowNumbers, NegativeFloatsParenthesisedAbovePrecedenceSix) {
  EXPECT_EQ(showAt(6, -1.5), "-1.5");
  EXPECT_EQ(showAt(7, -1.5), "(-1.5)");
  // -0.0 < 0 is false, so the parentheses must depend on the sign bit and not on a comparison with
  // zero.
  EXPECT_EQ(showAt(11, -0.0), "(-0.0)");
  EXPECT_EQ(showAt(11, -std::numeric_limits<Double>::infinity()), "(-Infinity)");
  EXPECT_EQ(showAt(11, std::numeric_limits<Double>::quiet_NaN()), "NaN");
  EXPECT_EQ(showAt(11, 1.5), "1.5");
  EXPECT_EQ(showAt(11, Float(-2.0f)), "(-2.0)");
}

TEST(ShowNumbers, FloatsUseTheirOwnShortestDigits) {
  // Widened to Double, 0.1f would show as 0.10000000149011612; the digits must be the shortest
  // that identify the Float.
  EXPECT_EQ(show(0.1f), "0.1");
  EXPECT_EQ(show(3.14159f), "3.14159");
  EXPECT_EQ(show(1.0e7f), "1.0e7");
  EXPECT_EQ(show(16777216.0f), "1.6777216e7");
  // The literal rounds to the smallest subnormal, about 1.4e-45, for which the single digit 1 is
  // enough.
  EXPECT_EQ(show(1.0e-45f), "1.0e-45");
}

TEST(ShowNumbers, FloatToDigits) {
  // The digits are read after a decimal point and scaled by 10^exponent: 0.1 is 0.1 × 10^0, and
  // 123.456 is 0.123456 × 10^3. The sign is dropped.
  auto a = floatToDigits(0.1);
  EXPECT_EQ(a.digits, (std::vector<int>{1}));
  EXPECT_EQ(a.exponent, 0);
  auto b = floatToDigits(-123.456);
  EXPECT_EQ(b.digits, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(b.exponent, 3);
  auto z = floatToDigits(0.0);
  EXPECT_EQ(z.digits, (std::vector<int>{0}));
  EXPECT_EQ(z.exponent, 0);
}

struct LiteralCase {
  Char c;
  const char* text;
};

TEST(ShowText, CharacterLiterals) {
  // A character literal escapes the single quote but not the double quote; string literals do the
  // reverse. Codes above 0x7F are written in decimal, so 0xE9 becomes \233.
  const LiteralCase cases[] = {
      {U'a', "'a'"},        {U' ', "' '"},         {U'\'', "'\\''"},     {U'"', "'\"'"},
      {U'\\', "'\\\\'"},    {U'\n', "'\\n'"},      {U'\t', "'\\t'"},     {U'\a', "'\\a'"},
      {U'\b', "'\\b'"},     {U'\f', "'\\f'"},      {U'\v', "'\\v'"},     {U'\r', "'\\r'"},
      {0x0, "'\\NUL'"},     {0x1, "'\\SOH'"},      {0x0E, "'\\SO'"},     {0x0F, "'\\SI'"},
      {0x10, "'\\DLE'"},    {0x1B, "'\\ESC'"},     {0x1F, "'\\US'"},     {0x7F, "'\\DEL'"},
      {0x80, "'\\128'"},    {0xE9, "'\\233'"},     {0x1234, "'\\4660'"}, {0xD800, "'\\55296'"},
      {0x10FFFF, "'\\1114111'"}, {U'~', "'~'"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(show(k.c), k.text) << k.text;
    EXPECT_EQ(showAt(11, k.c), k.text);
  }
}

// s is a view with its own length, so the row with an embedded NUL keeps the character after it.
struct StringCase {
  std::string_view s;
  const char* text;
};

TEST(ShowText, StringLiterals) {
  using namespace std::string_view_literals;
  // The input is UTF-8: C3 A9 decodes to 233. Some literals are split because a C++ hex escape
  // takes in every hex digit that follows, so "\xA9" "1" must not be joined; "\x01H" needs no
  // split, as H is not a hex digit.
  const StringCase cases[] = {
      {"", "\"\""},
      {"abc", "\"abc\""},
      {"a\"b", "\"a\\\"b\""},
      {"it's", "\"it's\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"line\nnext", "\"line\\nnext\""},
      {"\xC3\xA9" "1", "\"\\233\\&1\""},     // a digit after a numeric escape
      {"\xC3\xA9" "a", "\"\\233a\""},
      {"\xC3\xA9\xC3\xA9", "\"\\233\\233\""},
      {"\x7F" "1", "\"\\DEL1\""},            // mnemonic escapes need no separator
      {"\x01" "2", "\"\\SOH2\""},
      {"\x0E" "H", "\"\\SO\\&H\""},          // \SO then H is not \SOH
      {"\x0E" "I", "\"\\SOI\""},
      {"\x01H", "\"\\SOHH\""},
      {"\n1", "\"\\n1\""},
      {"\0" "1"sv, "\"\\NUL1\""},
      {"\xED\xA0\x80", "\"\\55296\""},       // a surrogate
      {"\xFF", "\"\\65533\""},               // a malformed byte
      {"\xE2\x82\xAC" "5 and 5", "\"\\8364\\&5 and 5\""},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(show(String(k.s)), k.text) << k.text;
    EXPECT_EQ(showAt(11, k.s), k.text);
  }
}

TEST(ShowText, CharListsShowAsStrings) {
  std::vector<Char> cs{U'a', 0xE9, U'1', U'"', U'\''};
  EXPECT_EQ(show(cs), "\"a\\233\\&1\\\"'\"");
  // showLitString adds no surrounding quotes, unlike show.
  std::u32string u = U"\x0EH";
  String out;
  showLitString(u, out);
  EXPECT_EQ(out, "\\SO\\&H");
  EXPECT_EQ(show(std::vector<Char>{}), "\"\"");
  EXPECT_EQ(show(std::u32string(U"\x7F" "1")), "\"\\DEL1\"");
}

TEST(ShowText, LitCharLooksAtTheNextCharacter) {
  String out;
  // The last argument is the character that will follow. A digit after \233 would be read as part
  // of the number, so \& separates them; without that argument nothing is added.
  showLitChar(0xE9, out, U'7');
  EXPECT_EQ(out, "\\233\\&");
  out.clear();
  showLitChar(0xE9, out);
  EXPECT_EQ(out, "\\233");
  out.clear();
  showLitChar(U'"', out);  // quotes are the caller's business
  EXPECT_EQ(out, "\"");
  out.clear();
  showLitChar(0x0E, out, U'H');
  EXPECT_EQ(out, "\\SO\\&");
}

TEST(ShowStandard, SmallTypes) {
  EXPECT_EQ(show(true), "True");
  EXPECT_EQ(show(false), "False");
  EXPECT_EQ(show(unit), "()");
  EXPECT_EQ(show(LT), "LT");
  EXPECT_EQ(show(EQ), "EQ");
  EXPECT_EQ(showAt(11, GT), "GT");
}

TEST(ShowStandard, Maybe) {
  EXPECT_EQ(show(Maybe<Int>()), "Nothing");
  EXPECT_EQ(showAt(11, Maybe<Int>()), "Nothing");
  EXPECT_EQ(show(Just(Int(3))), "Just 3");
  EXPECT_EQ(showAt(10, Just(Int(3))), "Just 3");
  // Constructor arguments are shown at precedence 11, which puts a nested Just, or a negative
  // number, in parentheses.
  EXPECT_EQ(showAt(11, Just(Int(3))), "(Just 3)");
  EXPECT_EQ(show(Just(Int(-3))), "Just (-3)");
  EXPECT_EQ(show(Just(Just(Int(1)))), "Just (Just 1)");
  EXPECT_EQ(show(Just(String("x"))), "Just \"x\"");
  EXPECT_EQ(show(Just(-0.5)), "Just (-0.5)");
}

TEST(ShowStandard, TuplesShowFieldsAtPrecedenceZero) {
  // The commas and brackets already delimit the fields, so -2 stays bare here, while Just still
  // wraps its own argument.
  EXPECT_EQ(show(std::pair<Int, Int>(1, -2)), "(1,-2)");
  EXPECT_EQ(showAt(11, std::pair<Int, Int>(1, -2)), "(1,-2)");
  EXPECT_EQ(show(std::make_tuple(Int(1), U'a', String("b"))), "(1,'a',\"b\")");
  EXPECT_EQ(show(std::make_tuple(Just(Int(-1)), true, unit, 1.5)), "(Just (-1),True,(),1.5)");
  EXPECT_EQ(show(std::tuple<>()), "()");
}

TEST(ShowStandard, ListsShowElementsAtPrecedenceZero) {
  EXPECT_EQ(show(std::vector<Int>{1, -2, 3}), "[1,-2,3]");
  EXPECT_EQ(show(std::vector<Int>{}), "[]");
  EXPECT_EQ(show(std::vector<String>{"a", "b"}), "[\"a\",\"b\"]");
  EXPECT_EQ(show(std::vector<Maybe<Int>>{Just(Int(-1)), Nothing}), "[Just (-1),Nothing]");
  // The inner lists hold Char, so each takes the string form, and the empty one shows as "" and
  // not [].
  EXPECT_EQ(show(std::vector<std::vector<Char>>{{U'a'}, {}}), "[\"a\",\"\"]");
  String out;
  showListWith([](Int x, String& o) { o += std::to_string(x * 10); }, std::vector<Int>{1, 2}, out);
  EXPECT_EQ(out, "[10,20]");
}

// A type with showsPrec only: the defaults give show and the list form.
struct Point {
  Int x, y;
};
// A type that defines show alone.
struct Tag {};
// A type with no ShowDefaults base at all.
struct Bare {};

}  // namespace test_show_basic
using namespace test_show_basic;

// A specialisation of Show must stand in a namespace enclosing the template, so the test namespace
// is closed and reopened around these three. They also have to precede the first use of Show for
// these types.
template <>
struct Show<Point> : ShowDefaults<Show<Point>, Point> {
  static void showsPrec(Int d, const Point& p, String& out) {
    showConstructor(d, "Point", out, p.x, p.y);
  }
};
template <>
struct Show<Tag> : ShowDefaults<Show<Tag>, Tag> {
  // The inherited showsPrec has to go through this show, so the precedence has no effect on the
  // text.
  static String show(const Tag&) { return "Tag"; }
};
template <>
struct Show<Bare> {
  // With neither show nor a list form supplied, showing a list of Bare has to work from showsPrec
  // alone.
  static void showsPrec(Int, const Bare&, String& out) { out += "B"; }
};

namespace test_show_basic {

TEST(ShowDefaultsTest, DefaultsGoThroughSelf) {
  EXPECT_EQ(show(Point{1, -2}), "Point 1 (-2)");
  // show is inherited: the base receives Show<Point> as a template argument and so can reach its
  // showsPrec.
  EXPECT_EQ(Show<Point>::show(Point{1, 2}), "Point 1 2");
  EXPECT_EQ(show(std::vector<Point>{{1, 2}, {3, 4}}), "[Point 1 2,Point 3 4]");
  EXPECT_EQ(show(Just(Point{1, 2})), "Just (Point 1 2)");
  EXPECT_EQ(show(Tag{}), "Tag");
  EXPECT_EQ(showAt(11, Tag{}), "Tag");
  EXPECT_EQ(show(std::vector<Tag>{{}, {}}), "[Tag,Tag]");
  EXPECT_EQ(show(std::vector<Bare>{{}, {}}), "[B,B]");
}

TEST(ShowDerived, Constructors) {
  String out;
  showConstructor(11, "Foo", out, Int(-1), Just(Int(2)));
  EXPECT_EQ(out, "(Foo (-1) (Just 2))");
  out.clear();
  showConstructor(10, "Foo", out, Int(-1), Just(Int(2)));
  EXPECT_EQ(out, "Foo (-1) (Just 2)");
  out.clear();
  // With no arguments there is nothing to group, so even precedence 11 adds no parentheses.
  showConstructor(11, "Bar", out);
  EXPECT_EQ(out, "Bar");
  out.clear();
  // A field given as a shower takes the precedence.
  auto field = [](Int d, String& o) { o += d > 10 ? "(x y)" : "x y"; };
  // The outer 0 governs only the whole form; the callable field is still run at 11 and so picks
  // "(x y)".
  showConstructor(0, "Baz", out, field, String("s"));
  EXPECT_EQ(out, "Baz (x y) \"s\"");
}

TEST(ShowDerived, Records) {
  String out;
  // Record fields are shown at precedence 0, so -5 has no parentheses, unlike a constructor's
  // argument.
  showRecord(0, "MkSystemTime", out, {{"systemSeconds", Int64(-5)}, {"systemNanoseconds", Word32(7)}});
  EXPECT_EQ(out, "MkSystemTime {systemSeconds = -5, systemNanoseconds = 7}");
  out.clear();
  showRecord(10, "R", out, {{"f", Just(Int(1))}});
  EXPECT_EQ(out, "R {f = Just 1}");
  out.clear();
  // The whole record is wrapped from precedence 11 on; at 10 it stays bare.
  showRecord(11, "R", out, {{"f", Just(Int(1))}, {"g", String("a")}});
  EXPECT_EQ(out, "(R {f = Just 1, g = \"a\"})");
}

TEST(ShowSTest, BuildsAndComposes) {
  // The pieces run left to right. shows prints -1 bare, as at precedence 0, while showsPrec at 11
  // wraps it.
  ShowS f = showString("a") + showChar(U'b') + showSpace + shows(Int(-1)) + showsPrec(11, Int(-1));
  EXPECT_EQ(f.text(), "ab -1(-1)");
  ShowS copy = f;  // copies share the shower
  EXPECT_EQ(copy.text(), f.text());
  EXPECT_EQ(ShowS().text(), "");
  EXPECT_EQ(showParen(true, showString("x")).text(), "(x)");
  EXPECT_EQ(showParen(false, showString("x")).text(), "x");
  // showChar writes the character itself as UTF-8, without quotes or escapes.
  EXPECT_EQ(showChar(0xE9).text(), "\xC3\xA9");
  String out = "pre:";
  // Running a ShowS appends, so the text already in out is kept.
  compose(showString("1"), showString("2"))(out);
  EXPECT_EQ(out, "pre:12");
  // A ShowS serves as a field of a derived form.
  out.clear();
  // The text goes in as it is; a String field would have been quoted.
  showConstructor(11, "K", out, showString("raw"));
  EXPECT_EQ(out, "(K raw)");
}

}  // namespace test_show_basic
}  // namespace strata
