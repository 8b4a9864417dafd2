// Character classes, case mappings and digit conversions.
#include <gtest/gtest.h>

#include "strata/Data/Char.hpp"
#include "strata/Control/Exception.hpp"
#include "strata_test/ExpectError.hpp"

namespace strata {
namespace test_text_char {

using GC = GeneralCategory;
using strata_test::expectError;

// One expected row. A character without a mapping names itself in upper, lower and title, so the
// test needs no special case for it.
struct CategoryCase {
  Char c;
  GC category;
  Char upper, lower, title;
};

// Categories as Python 3.11's unicodedata reports them (Unicode 14, stable
// since); case mappings are the simple ones of UnicodeData.txt.
const CategoryCase categoryCases[] = {
    {0x41, GC::UppercaseLetter, 0x41, 0x61, 0x41},
    {0x61, GC::LowercaseLetter, 0x41, 0x61, 0x41},
    {0x31, GC::DecimalNumber, 0x31, 0x31, 0x31},
    {0x20, GC::Space, 0x20, 0x20, 0x20},
    {0xA0, GC::Space, 0xA0, 0xA0, 0xA0},
    {0xB5, GC::LowercaseLetter, 0x39C, 0xB5, 0x39C},
    {0xDF, GC::LowercaseLetter, 0xDF, 0xDF, 0xDF},
    {0xFF, GC::LowercaseLetter, 0x178, 0xFF, 0x178},
    {0x130, GC::UppercaseLetter, 0x130, 0x69, 0x130},
    {0x131, GC::LowercaseLetter, 0x49, 0x131, 0x49},
    {0x1C4, GC::UppercaseLetter, 0x1C4, 0x1C6, 0x1C5},
    {0x1C5, GC::TitlecaseLetter, 0x1C4, 0x1C6, 0x1C5},
    {0x1C6, GC::LowercaseLetter, 0x1C4, 0x1C6, 0x1C5},
    {0x345, GC::NonSpacingMark, 0x399, 0x345, 0x399},
    {0x3A3, GC::UppercaseLetter, 0x3A3, 0x3C3, 0x3A3},
    {0x3C2, GC::LowercaseLetter, 0x3A3, 0x3C2, 0x3A3},
    {0x660, GC::DecimalNumber, 0x660, 0x660, 0x660},
    {0x1680, GC::Space, 0x1680, 0x1680, 0x1680},
    {0x2028, GC::LineSeparator, 0x2028, 0x2028, 0x2028},
    {0x2029, GC::ParagraphSeparator, 0x2029, 0x2029, 0x2029},
    {0x200B, GC::Format, 0x200B, 0x200B, 0x200B},
    {0x20AC, GC::CurrencySymbol, 0x20AC, 0x20AC, 0x20AC},
    {0x2160, GC::LetterNumber, 0x2160, 0x2170, 0x2160},
    {0xBD, GC::OtherNumber, 0xBD, 0xBD, 0xBD},
    {0xFFFD, GC::OtherSymbol, 0xFFFD, 0xFFFD, 0xFFFD},
    {0xD800, GC::Surrogate, 0xD800, 0xD800, 0xD800},
    {0xDFFF, GC::Surrogate, 0xDFFF, 0xDFFF, 0xDFFF},
    {0xE000, GC::PrivateUse, 0xE000, 0xE000, 0xE000},
    {0x378, GC::NotAssigned, 0x378, 0x378, 0x378},
    {0x10FFFF, GC::NotAssigned, 0x10FFFF, 0x10FFFF, 0x10FFFF},
    {0x1F600, GC::OtherSymbol, 0x1F600, 0x1F600, 0x1F600},
    {0x10400, GC::UppercaseLetter, 0x10400, 0x10428, 0x10400},
    {0xFF21, GC::UppercaseLetter, 0xFF21, 0xFF41, 0xFF21},
    {0x2C65, GC::LowercaseLetter, 0x23A, 0x2C65, 0x23A},
    {0x1E9E, GC::UppercaseLetter, 0x1E9E, 0xDF, 0x1E9E},
    {0x5F, GC::ConnectorPunctuation, 0x5F, 0x5F, 0x5F},
    {0x2D, GC::DashPunctuation, 0x2D, 0x2D, 0x2D},
    {0x28, GC::OpenPunctuation, 0x28, 0x28, 0x28},
    {0x29, GC::ClosePunctuation, 0x29, 0x29, 0x29},
    {0xAB, GC::InitialQuote, 0xAB, 0xAB, 0xAB},
    {0xBB, GC::FinalQuote, 0xBB, 0xBB, 0xBB},
    {0x21, GC::OtherPunctuation, 0x21, 0x21, 0x21},
    {0x2B, GC::MathSymbol, 0x2B, 0x2B, 0x2B},
    {0x5E, GC::ModifierSymbol, 0x5E, 0x5E, 0x5E},
    {0x300, GC::NonSpacingMark, 0x300, 0x300, 0x300},
    {0x903, GC::SpacingCombiningMark, 0x903, 0x903, 0x903},
    {0x20DD, GC::EnclosingMark, 0x20DD, 0x20DD, 0x20DD},
    {0x2B0, GC::ModifierLetter, 0x2B0, 0x2B0, 0x2B0},
    {0x5D0, GC::OtherLetter, 0x5D0, 0x5D0, 0x5D0},
    {0x0, GC::Control, 0x0, 0x0, 0x0},
    {0x85, GC::Control, 0x85, 0x85, 0x85},
    {0x3000, GC::Space, 0x3000, 0x3000, 0x3000},
    {0x4E00, GC::OtherLetter, 0x4E00, 0x4E00, 0x4E00},
    {0x9FA5, GC::OtherLetter, 0x9FA5, 0x9FA5, 0x9FA5},
    {0xAC00, GC::OtherLetter, 0xAC00, 0xAC00, 0xAC00},
    {0xD7A3, GC::OtherLetter, 0xD7A3, 0xD7A3, 0xD7A3},
    {0x20000, GC::OtherLetter, 0x20000, 0x20000, 0x20000},
    {0xF0000, GC::PrivateUse, 0xF0000, 0xF0000, 0xF0000},
    {0x10D0, GC::LowercaseLetter, 0x1C90, 0x10D0, 0x10D0},
    {0x1F88, GC::TitlecaseLetter, 0x1F88, 0x1F80, 0x1F88},
    {0x1E921, GC::UppercaseLetter, 0x1E921, 0x1E943, 0x1E921},
    // New in Unicode 15.0: CJK extension H and the Cyrillic modifier letters.
    {0x31350, GC::OtherLetter, 0x31350, 0x31350, 0x31350},
    {0x1E030, GC::ModifierLetter, 0x1E030, 0x1E030, 0x1E030},
};

// Mappings go from one code point to one, and they need not be inverses. 0xDF stays as it is under
// toUpper, although 0x1E9E lowers to it, and 0x130 lowers to plain 0x69. The row for 0x1C5 shows
// why title case is kept apart: its upper, lower and title forms are three different characters.
TEST(TextChar, CategoriesAndCaseMappings) {
  for (const auto& k : categoryCases) {
    // Several rows share the same expected values, so the trace adds the code point in hex to tell
    // which row failed.
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(k.c));
    EXPECT_EQ(generalCategory(k.c), k.category);
    EXPECT_EQ(toUpper(k.c), k.upper);
    EXPECT_EQ(toLower(k.c), k.lower);
    EXPECT_EQ(toTitle(k.c), k.title);
  }
  // 0x110000 is one past the last code point. It must be answered as unassigned and mapped to
  // itself, without an error or a read past a table.
  EXPECT_EQ(generalCategory(0x110000), GC::NotAssigned);
  EXPECT_EQ(toUpper(0x110000), Char(0x110000));
}

// The alternating upper/lower blocks map every other code point only.
TEST(TextChar, AlternatingCaseBlocks) {
  // Walks 24 pairs, the even code point being the upper-case one: 0x100 pairs with 0x101. The walk
  // stops before 0x130, which breaks the pattern by lowering to 0x69.
  for (Char c = 0x100; c < 0x130; c += 2) {
    EXPECT_EQ(toLower(c), c + 1);
    EXPECT_EQ(toUpper(c + 1), c);
    // A character already in the wanted case must stay put. A mapping that simply added or
    // subtracted one would fail here.
    EXPECT_EQ(toLower(c + 1), c + 1);
    EXPECT_EQ(toUpper(c), c);
  }
}

// Each predicate agrees with its definition over the category, for every code
// point.
TEST(TextChar, PredicatesFollowCategories) {
  // Covers all 1114112 code points, surrogates and unassigned ones included. Char is wide enough
  // to step past the limit, so the loop ends.
  for (Char c = 0; c <= 0x10FFFF; ++c) {
    auto g = generalCategory(c);
    // These range tests rely on the order of the GeneralCategory enumerators: letters come first
    // and end at OtherLetter. Moving or inserting an enumerator changes what the comparisons mean.
    bool letter = g <= GC::OtherLetter;
    bool number = g >= GC::DecimalNumber && g <= GC::OtherNumber;
    // The assertions are fatal so that a systematic mismatch stops at the first code point, which
    // ord prints, instead of reporting up to a million failures.
    ASSERT_EQ(isLetter(c), letter) << ord(c);
    ASSERT_EQ(isAlpha(c), letter) << ord(c);
    // Number means all the number categories, so 0x2160 and 0xBD count as alphanumeric although
    // isDigit covers less. Marks do not count.
    ASSERT_EQ(isAlphaNum(c), letter || number) << ord(c);
    ASSERT_EQ(isNumber(c), number) << ord(c);
    ASSERT_EQ(isMark(c), g >= GC::NonSpacingMark && g <= GC::EnclosingMark) << ord(c);
    ASSERT_EQ(isPunctuation(c), g >= GC::ConnectorPunctuation && g <= GC::OtherPunctuation) << ord(c);
    ASSERT_EQ(isSymbol(c), g >= GC::MathSymbol && g <= GC::OtherSymbol) << ord(c);
    ASSERT_EQ(isSeparator(c), g >= GC::Space && g <= GC::ParagraphSeparator) << ord(c);
    // Title-case letters count as upper case: 0x1C5 is upper although toUpper still changes it.
    ASSERT_EQ(isUpper(c), g == GC::UppercaseLetter || g == GC::TitlecaseLetter) << ord(c);
    ASSERT_EQ(isLower(c), g == GC::LowercaseLetter) << ord(c);
    ASSERT_EQ(isControl(c), g == GC::Control) << ord(c);
    // Printable is everything ordered up to and including Space. The line and paragraph
    // separators, controls, format characters, surrogates, private use and unassigned code points
    // all fall after it.
    ASSERT_EQ(isPrint(c), g <= GC::Space) << ord(c);
  }
}

TEST(TextChar, SpaceIsThePlatformsSet) {
  // The set cannot be read off the category: tab to carriage return are controls, while the others
  // here are in category Space.
  for (Char c : {U' ', U'\t', U'\n', U'\v', U'\f', U'\r', Char(0xA0), Char(0x1680), Char(0x2000),
                 Char(0x202F), Char(0x3000)}) {
    EXPECT_TRUE(isSpace(c)) << ord(c);
  }
  // Controls 0x1C..0x1F, NEL, the line and paragraph separators and the
  // zero-width space are not white space.
  for (Char c : {Char(0x1C), Char(0x1F), Char(0x85), Char(0x2028), Char(0x2029), Char(0x200B),
                 Char(0x8), U'a'}) {
    EXPECT_FALSE(isSpace(c)) << ord(c);
  }
}

TEST(TextChar, DigitClasses) {
  // The two ends of the only range that counts as digits.
  EXPECT_TRUE(isDigit(U'0') && isDigit(U'9'));
  EXPECT_FALSE(isDigit(0x660));  // other decimal digits are numbers only
  EXPECT_TRUE(isNumber(0x660));
  EXPECT_TRUE(isOctDigit(U'7'));
  EXPECT_FALSE(isOctDigit(U'8'));
  for (Char c : {U'0', U'9', U'a', U'f', U'A', U'F'}) EXPECT_TRUE(isHexDigit(c));
  // Mostly the direct neighbours of the accepted ranges: the slash and colon surround 0 to 9, the
  // at sign precedes A, the backquote precedes a, and g follows f. 0xFF10 is a full-width zero,
  // which is a decimal number but no hex digit.
  for (Char c : {U'g', U'G', U'/', U':', U'@', U'`', Char(0xFF10)}) EXPECT_FALSE(isHexDigit(c));
  // This and the next three lines test both sides of each limit: 0x7F is the last ASCII code and
  // 0xFF the last Latin-1 one.
  EXPECT_TRUE(isAscii(0x7F));
  EXPECT_FALSE(isAscii(0x80));
  EXPECT_TRUE(isLatin1(0xFF));
  EXPECT_FALSE(isLatin1(0x100));
}

TEST(TextChar, DigitToIntAndBack) {
  // Both letter cases give the same value, so a and A are each 10.
  const std::pair<Char, Int> digits[] = {{U'0', 0}, {U'9', 9},  {U'a', 10},
                                         {U'f', 15}, {U'A', 10}, {U'F', 15}};
  for (auto [c, n] : digits) EXPECT_EQ(digitToInt(c), n);
  // The round trip holds only from number to digit and back. Starting from a character it loses
  // the case: A gives 10, and 10 gives a.
  for (Int n = 0; n < 16; ++n) EXPECT_EQ(digitToInt(intToDigit(n)), n);
  // The loop above would pass with capitals as well, so this line pins lower case.
  EXPECT_EQ(intToDigit(11), U'b');
}

TEST(TextChar, ConversionErrors) {
  expectError("Char.digitToInt: not a digit 'g'", [] { digitToInt(U'g'); });
  // A character outside ASCII appears in the message as a decimal escape: 0xFF10 is 65296.
  expectError("Char.digitToInt: not a digit '\\65296'", [] { digitToInt(0xFF10); });
  // 16 and -1 are the first values outside 0 to 15 on either side.
  expectError("Char.intToDigit: not a digit 16", [] { intToDigit(16); });
  expectError("Char.intToDigit: not a digit -1", [] { intToDigit(-1); });
  // chr puts a negative argument in parentheses, while intToDigit above prints -1 bare. Both texts
  // are compared as they stand, so unifying the style would break one of them.
  expectError("Prelude.chr: bad argument: (-1)", [] { chr(-1); });
  // 1114112 is 0x110000, the first value past the range. The test below accepts 0x10FFFF, just
  // under it.
  expectError("Prelude.chr: bad argument: 1114112", [] { chr(0x110000); });
}

TEST(TextChar, OrdAndChr) {
  EXPECT_EQ(ord(U'A'), 65);
  EXPECT_EQ(chr(0x10FFFF), Char(0x10FFFF));
  EXPECT_EQ(chr(0xD800), Char(0xD800));  // surrogates are characters too
  // Zero is an ordinary character and no sign of failure, as errors are thrown.
  EXPECT_EQ(chr(0), Char(0));
}

}  // namespace test_text_char
}  // namespace strata
