// UTF-8 over String: every code point round-trips, surrogates included;
// malformed bytes decode as U+FFFD one byte at a time.
#include <gtest/gtest.h>

#include <vector>

#include "strata/Data/Char.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

namespace strata {
namespace test_text_utf8 {

// Checks the UTF-8 functions in both directions: single characters through encodeChar and
// decodeChar, whole texts through toChars, fromChars and the codePoints range. This helper drains
// that range into a vector, so the malformed-input cases can compare what iteration yields with an
// expected list. The tests share no state and can run in any order.
std::vector<Char> decodeAll(std::string_view s) {
  std::vector<Char> out;
  for (Char c : codePoints(s)) out.push_back(c);
  return out;
}

TEST(TextUtf8, EveryCodePointRoundTrips) {
  String all;
  for (Char c = 0; c <= 0x10FFFF; ++c) {
    String one;
    encodeChar(c, one);
    ASSERT_EQ(static_cast<Int>(one.size()), encodedLength(c)) << ord(c);
    // decodeChar moves pos past what it read, so pos must end at one.size(): the whole encoding
    // consumed and nothing beyond it.
    std::size_t pos = 0;
    ASSERT_EQ(decodeChar(one, pos), c) << ord(c);
    ASSERT_EQ(pos, one.size());
    all += one;
  }
  // One more than 0x10FFFF, because zero counts too and the surrogates are not left out.
  EXPECT_EQ(charLength(all), 0x110000);
  std::u32string back = toChars(all);
  // An ASSERT rather than an EXPECT, since the loop below indexes back up to 0x10FFFF.
  ASSERT_EQ(back.size(), 0x110000u);
  for (Char c = 0; c <= 0x10FFFF; ++c) ASSERT_EQ(back[c], c);
  EXPECT_EQ(fromChars(back), all);
}

TEST(TextUtf8, KnownEncodings) {
  using namespace std::string_view_literals;
  // Mostly the first and last code point of each encoded length, such as 0x7F in one byte and 0x80
  // in two. NUL needs the sv suffix, as a view made from a plain literal would stop at it and be
  // empty.
  const std::pair<Char, std::string_view> cases[] = {
      {0x0, "\0"sv},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xD800, "\xED\xA0\x80"},
      {0xDFFF, "\xED\xBF\xBF"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (auto [c, bytes] : cases) EXPECT_EQ(encodeChar(c), bytes) << ord(c);
  EXPECT_EQ(encodeChar(0x110000), "\xEF\xBF\xBD");  // beyond the range: U+FFFD
}

TEST(TextUtf8, MalformedBytesDecodeAsReplacement) {
  constexpr Char R = replacementChar;
  const struct {
    // Converted to a view by its terminator, so a case cannot contain a zero byte. Literals are
    // split after an escape where the next letter would be read as another hex digit.
    const char* bytes;
    std::vector<Char> chars;
  } cases[] = {
      {"\x80", {R}},
      {"a\xFF" "b", {U'a', R, U'b'}},
      {"\xC0\x80", {R, R}},                      // overlong NUL
      {"\xC1\xBF", {R, R}},
      {"\xE0\x80\x80", {R, R, R}},               // overlong three-byte form
      {"\xF0\x80\x80\x80", {R, R, R, R}},
      {"\xF4\x90\x80\x80", {R, R, R, R}},        // above U+10FFFF
      {"\xF5\x80", {R, R}},
      {"\xE2\x82", {R, R}},                      // truncated at the end
      {"\xE2\x82" "A", {R, R, U'A'}},            // truncated before ASCII
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xED\xA0\x80\xED\xB0\x80", {0xD800, 0xDC00}},  // a pair stays two
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.bytes);
    EXPECT_EQ(decodeAll(k.bytes), k.chars);
    // Counting must agree with decoding on bad input too: "\xE2\x82" counts as 2, one for each
    // stray byte.
    EXPECT_EQ(charLength(k.bytes), static_cast<Int>(k.chars.size()));
  }
}

TEST(TextUtf8, CharRangesEncode) {
  std::vector<Char> cs{U'a', 0xD800, 0x1F600};
  EXPECT_EQ(fromChars(cs), "a\xED\xA0\x80\xF0\x9F\x98\x80");
  EXPECT_EQ(fromChars(codePoints("x\xCE\xBBy")), "x\xCE\xBBy");
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(toChars("\xFF" "a"), (std::u32string{replacementChar, U'a'}));
}

TEST(TextUtf8, LengthCountsCodePoints) {
  EXPECT_EQ(charLength(""), 0);
  EXPECT_EQ(charLength("hello, world, long ascii run"), 28);
  // Seven letters, one two-byte character at offsets 7 and 8, then nine letters: 18 bytes but 17
  // code points.
  EXPECT_EQ(charLength("abcdefg\xCE\xBB" "hijklmnop"), 17);  // λ across the 8-byte steps
  EXPECT_EQ(charLength("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"), 2);
}

TEST(TextUtf8, IterationReportsPositions) {
  String s = "a\xCE\xBB\xF0\x9F\x98\x80z";
  std::vector<std::size_t> positions;
  for (auto it = codePoints(s).begin(); it != codePoints(s).end(); ++it) {
    positions.push_back(it.position());
  }
  // Byte offsets of each character's start, after lengths of 1, 2 and 4 bytes; the end position 10
  // is not reported.
  EXPECT_EQ(positions, (std::vector<std::size_t>{0, 1, 3, 7}));
}

TEST(TextUtf8, PaddingCountsCodePoints) {
  const struct {
    std::string_view text;
    Int width;
    Char fill;
    const char* left;
    const char* right;
  } cases[] = {
      {"7", 3, U'0', "007", "700"},
      {"\xCE\xBBx", 4, U' ', "  \xCE\xBBx", "\xCE\xBBx  "},
      {"\xC3\xA9", 3, 0xB7, "\xC2\xB7\xC2\xB7\xC3\xA9", "\xC3\xA9\xC2\xB7\xC2\xB7"},
      {"abcd", 2, U' ', "abcd", "abcd"},
      {"abc", 3, U' ', "abc", "abc"},
      {"ab", -5, U' ', "ab", "ab"},
      {"", 2, U'-', "--", "--"},
  };
  for (const auto& k : cases) {
    // Width is in code points: "\xCE\xBBx" is three bytes but two characters, so width 4 adds two
    // fills. A width no greater than the length, even a negative one, leaves the text as it is.
    EXPECT_EQ(padLeft(k.text, k.width, k.fill), k.left) << k.text;
    EXPECT_EQ(padRight(k.text, k.width, k.fill), k.right) << k.text;
  }
}

}  // namespace test_text_utf8
}  // namespace strata
