// Escape-sequence codes: the count and position rules, csi/osc framing, the
// SGR parameters of every constructor, and what the title and hyperlinks
// keep of outside text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "strata/System/Console/ANSI/Codes.hpp"

namespace test_console_codes {

using namespace strata::consolecontrol;
using strata::Int;
using strata::String;

// The escape byte is joined on at run time because a hexadecimal escape in a literal takes every
// hex digit after it: "\x1b" directly followed by 7 would be read as one number, not as ESC and
// the digit.
String esc(const String& s) { return "\x1b" + s; }
// The two-byte string terminator, ESC and a backslash, that closes every OSC sequence expected
// below. Each use adds one more ESC to a code.
const String ST = "\x1b\\";

// A count of 0 has to give no code at all, since terminals commonly take a parameter of 0 as 1 and
// would still move. The two line moves differ: 0 lines still means going to the start of the
// current line, so they give column 1. Negative counts are written out as they are. Positions are
// 0-based here and 1-based on the wire, so (4, 9) becomes 5;10 and column -1 becomes 0.
TEST(ConsoleCodes, CountsAndPositions) {
  struct Case {
    String got, want;
  } cases[] = {
      {cursorUpCode(0), ""},
      {cursorForwardCode(0), ""},
      {scrollPageDownCode(0), ""},
      {cursorDownCode(0), ""},
      {cursorBackwardCode(0), ""},
      {scrollPageUpCode(0), ""},
      {cursorUpCode(3), esc("[3A")},
      {cursorUpCode(-2), esc("[-2A")},
      {cursorDownCode(7), esc("[7B")},
      {cursorForwardCode(1), esc("[1C")},
      {cursorBackwardCode(-2), esc("[-2D")},
      {scrollPageUpCode(4), esc("[4S")},
      {scrollPageDownCode(-1), esc("[-1T")},
      {cursorDownLineCode(0), esc("[1G")},
      {cursorUpLineCode(0), esc("[1G")},
      {cursorDownLineCode(2), esc("[2E")},
      {cursorUpLineCode(-1), esc("[-1F")},
      {setCursorColumnCode(0), esc("[1G")},
      {setCursorColumnCode(-1), esc("[0G")},
      {setCursorPositionCode(4, 9), esc("[5;10H")},
      {setCursorPositionCode(0, 0), esc("[1;1H")},
      {csi({}, "6n"), esc("[6n")},
      {csi({1, 2, 3}, "x"), esc("[1;2;3x")},
      {osc("0", "abc"), esc("]0;abc") + ST},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(ConsoleCodes, FixedCodes) {
  struct Case {
    // A reference member serves either kind of return: a returned reference is bound without a
    // copy, and a temporary bound in this braced initialisation lives as long as the array.
    const String& got;
    String want;
  } cases[] = {
      {saveCursorCode(), esc("7")},
      {restoreCursorCode(), esc("8")},
      {reportCursorPositionCode(), esc("[6n")},
      {clearFromCursorToScreenEndCode(), esc("[0J")},
      {clearFromCursorToScreenBeginningCode(), esc("[1J")},
      {clearScreenCode(), esc("[2J")},
      {clearFromCursorToLineEndCode(), esc("[0K")},
      {clearFromCursorToLineBeginningCode(), esc("[1K")},
      {clearLineCode(), esc("[2K")},
      {useAlternateScreenBufferCode(), esc("[?1049h")},
      {useNormalScreenBufferCode(), esc("[?1049l")},
      {hideCursorCode(), esc("[?25l")},
      {showCursorCode(), esc("[?25h")},
      {reportLayerColorCode(Foreground), esc("]10;?") + ST},
      {reportLayerColorCode(Background), esc("]11;?") + ST},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// A named colour is one number, a base plus the colour's position: 30 and 40 for dull foreground
// and background, 90 and 100 for vivid, so vivid cyan (position 6) behind the text is 106. RGB and
// palette colours take several numbers, 38 or 48 followed by 2 and three channels, or by 5 and an
// index. A channel of 0.5 is 127.5 of 255 and must round to 128.
TEST(ConsoleCodes, SgrParametersOfEveryConstructor) {
  using strata::colour::sRGB;
  struct Case {
    SGR s;
    std::vector<Int> want;
  } cases[] = {
      {Reset, {0}},
      {SetConsoleIntensity(BoldIntensity), {1}},
      {SetConsoleIntensity(FaintIntensity), {2}},
      {SetConsoleIntensity(NormalIntensity), {22}},
      {SetItalicized(true), {3}},
      {SetItalicized(false), {23}},
      {SetUnderlining(SingleUnderline), {4}},
      {SetUnderlining(DoubleUnderline), {21}},
      {SetUnderlining(NoUnderline), {24}},
      {SetBlinkSpeed(SlowBlink), {5}},
      {SetBlinkSpeed(RapidBlink), {6}},
      {SetBlinkSpeed(NoBlink), {25}},
      {SetVisible(false), {8}},
      {SetVisible(true), {28}},
      {SetSwapForegroundBackground(true), {7}},
      {SetSwapForegroundBackground(false), {27}},
      {SetColor(Foreground, Dull, Black), {30}},
      {SetColor(Foreground, Dull, White), {37}},
      {SetColor(Foreground, Vivid, Red), {91}},
      {SetColor(Background, Dull, Green), {42}},
      {SetColor(Background, Vivid, Cyan), {106}},
      {SetRGBColor(Foreground, sRGB(1, 1, 1)), {38, 2, 255, 255, 255}},
      {SetRGBColor(Background, sRGB(0, 0, 0)), {48, 2, 0, 0, 0}},
      {SetRGBColor(Foreground, sRGB(1, 0.5f, 0)), {38, 2, 255, 128, 0}},
      {SetPaletteColor(Foreground, 0), {38, 5, 0}},
      {SetPaletteColor(Background, 200), {48, 5, 200}},
      {SetDefaultColor(Foreground), {39}},
      {SetDefaultColor(Background), {49}},
  };
  for (const auto& c : cases) EXPECT_EQ(sgrToCode(c.s), c.want) << strata::show(c.s);
  // Every colour in both layers and intensities lands on its base plus its position.
  for (Int i = 0; i < 8; ++i) {
    Color col = strata::toEnum<Color>(i);
    EXPECT_EQ(colorToCode(col), i);
    // The two pairs checked here use the bases 90 and 40, so red, at position 1, gives 91 and 41.
    EXPECT_EQ(sgrToCode(SetColor(Foreground, Vivid, col)), std::vector<Int>{90 + i});
    EXPECT_EQ(sgrToCode(SetColor(Background, Dull, col)), std::vector<Int>{40 + i});
  }
}

TEST(ConsoleCodes, SetSgrConcatenatesInOrder) {
  // With no settings the parameter list is empty, which terminals read as a single 0, that is, a
  // reset.
  EXPECT_EQ(setSGRCode({}), esc("[m"));
  EXPECT_EQ(setSGRCode({Reset}), esc("[0m"));
  // All settings share one sequence: their parameters are joined with semicolons in list order and
  // one m ends them. Order matters because a terminal applies them from left to right, so a Reset
  // placed last would undo the others.
  EXPECT_EQ(setSGRCode({SetColor(Foreground, Vivid, Red), SetConsoleIntensity(BoldIntensity)}), esc("[91;1m"));
  EXPECT_EQ(setSGRCode({SetPaletteColor(Background, 200)}), esc("[48;5;200m"));
  EXPECT_EQ(setSGRCode({SetColor(Background, Dull, White)}), esc("[47m"));
  // Duplicates and contradictions stay as given.
  EXPECT_EQ(setSGRCode({Reset, Reset, SetItalicized(true), SetItalicized(false)}), esc("[0;0;3;23m"));
}

// Filtering works on decoded characters, not on bytes: the euro sign contains the byte 0x82, which
// taken alone would fall in the C1 control range, yet it must stay. When ESC and BEL are removed,
// the printable rest of an embedded command, such as "]0;evil", stays as plain title text.
TEST(ConsoleCodes, TitleKeepsOnlyPrintableCharacters) {
  struct Case {
    String title, kept;
  } cases[] = {
      {"plain", "plain"},
      {"a\x1b]0;evil\x07z", "a]0;evilz"},
      {"line\nfeed\ttab\rret", "linefeedtabret"},
      {"   ", "   "},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},             // letters and symbols stay
      {"a\xc2\x9b" "b", "ab"},                                                 // C1 control
      {"x\xe2\x80\xa8y\xe2\x80\xa9z", "xyz"},                                  // line and paragraph separators
      {"p\xe2\x80\x8bq\xee\x80\x80r", "pqr"},                                  // format, private use
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(setTitleCode(c.title), esc("]0;") + c.kept + ST) << c.title;
}

TEST(ConsoleCodes, Hyperlinks) {
  // A link is an opening command with the address, the shown text, and a closing command whose
  // address is empty. Without parameters their field stays empty, hence the two adjacent
  // semicolons.
  EXPECT_EQ(hyperlinkCode("http://x", "text"), esc("]8;;http://x") + ST + "text" + esc("]8;;") + ST);
  EXPECT_EQ(hyperlinkWithParamsCode({{"a", "1"}, {"b", "2"}}, "u", "t"),
            esc("]8;a=1:b=2;u") + ST + "t" + esc("]8;;") + ST);
  // The id form gives the same code as a parameter list holding the single pair id and n1.
  EXPECT_EQ(hyperlinkWithIdCode("n1", "u", "t"), esc("]8;id=n1;u") + ST + "t" + esc("]8;;") + ST);
  // Separators inside the texts are copied; controls go from every part.
  EXPECT_EQ(hyperlinkWithParamsCode({{"k;:", "v\x1b\\"}}, "h://a;b:c\x07\x1b]0;x\x7f\xc2\x9c", "li\x1bnk"),
            esc("]8;k;:=v\\;h://a;b:c]0;x") + ST + "link" + esc("]8;;") + ST);
}

TEST(ConsoleCodes, LinkTextCannotRetargetTheLink) {
  // Outside text shown as the link: whatever it holds, the code stays the
  // two commands written here, around the text's harmless characters.
  struct Case {
    const char *text, *shown;
  } cases[] = {
      {"x\x1b]8;;http://evil\x1b\\y", "x]8;;http://evil\\y"},   // a link of its own, 7-bit
      {"x\xc2\x9d" "8;;http://evil\xc2\x9cy", "x8;;http://evily"},  // the same with C1 OSC and ST
      {"a\x07" "b\tc\nd\x7f" "e\x01", "abcde"},                     // BEL, C0 controls, DEL
      {"caf\xc3\xa9 \xe2\x86\x92 ok", "caf\xc3\xa9 \xe2\x86\x92 ok"},       // printable text stays
  };
  for (const auto& c : cases) {
    String code = hyperlinkCode("http://good", c.text);
    EXPECT_EQ(code, esc("]8;;http://good") + ST + c.shown + esc("]8;;") + ST) << c.text;
    // Two commands, each with one ESC to open it and one in its terminator, make four. An ESC
    // surviving from the text would raise the count. The count does not see the one-character C1
    // forms; the comparison above covers those.
    EXPECT_EQ(std::count(code.begin(), code.end(), '\x1b'), 4) << c.text;
  }
}

}  // namespace test_console_codes
