// Graphic-rendition settings: text form and reader of every constructor and
// field value at precedences 0 and 11, and the reader's cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "strata/System/Console/ANSI/Types.hpp"

namespace test_style_sgr {

using namespace strata::consolestyle;
using strata::Colour;
using strata::Int;
using strata::show;
using strata::Word8;

// Builds settings from all eleven constructors, 572 in total: 16 that name no layer, and for each
// of the two layers 16 colours, 5 RGB values, 256 palette entries and one default. No component is
// NaN, because the tests compare what they read back by equality and a NaN would never match.
std::vector<SGR> everySetting() {
  std::vector<SGR> all{Reset};
  for (auto i : {BoldIntensity, FaintIntensity, NormalIntensity}) all.push_back(SetConsoleIntensity(i));
  for (bool b : {true, false}) {
    all.push_back(SetItalicized(b));
    all.push_back(SetVisible(b));
    all.push_back(SetSwapForegroundBackground(b));
  }
  for (auto u : {SingleUnderline, DoubleUnderline, NoUnderline}) all.push_back(SetUnderlining(u));
  for (auto s : {SlowBlink, RapidBlink, NoBlink}) all.push_back(SetBlinkSpeed(s));
  const float inf = std::numeric_limits<float>::infinity();
  for (auto l : {Foreground, Background}) {
    for (auto i : {Dull, Vivid})
      for (Int c = 0; c < 8; ++c) all.push_back(SetColor(l, i, strata::toEnum<Color>(c)));
    // Components chosen for their text forms: negative numbers, a very small and a large one,
    // negative zero, both infinities, and fractions such as 0.1f with no exact binary form.
    for (Colour c : {strata::colour::sRGB(0, 0, 0), strata::colour::sRGB(1, 0.5f, 0.25f), strata::colour::sRGB(-0.5f, 1e-7f, 123456.78f),
                     strata::colour::sRGB(-0.0f, inf, -inf), strata::colour::sRGB(0.1f, 0.2f, 0.3f)})
      all.push_back(SetRGBColor(l, c));
    // The counter is an Int because a Word8 would wrap from 255 to 0 and the loop would not end.
    for (Int p = 0; p < 256; ++p) all.push_back(SetPaletteColor(l, Word8(p)));
    all.push_back(SetDefaultColor(l));
  }
  return all;
}

// Text of s in a context of precedence d; showsPrec writes into the string passed to it.
std::string showsAt(Int d, const SGR& s) {
  std::string out;
  strata::showsPrec(d, s, out);
  return out;
}

// Checks each setting alone and then all of them in one list, where the reader must also find
// where every element ends.
TEST(StyleSGR, EverySettingReadsBackAtPrecedencesZeroAndEleven) {
  for (const SGR& s : everySetting()) {
    const std::string bare = show(s), at11 = showsAt(11, s);
    SCOPED_TRACE(bare);
    // Parentheses start only above 10, the precedence of constructor application, so 10 still
    // gives the bare form.
    EXPECT_EQ(showsAt(10, s), bare);
    // Index 0 is Reset, the one constructor without fields; it stays bare where the others are
    // wrapped.
    EXPECT_EQ(at11, s.index() == 0 ? bare : "(" + bare + ")");
    for (Int d : {Int(0), Int(11)}) {
      // The text made for precedence 11 must read at 0 too, since extra parentheses are allowed in
      // any context.
      auto r = strata::readsPrec<SGR>(d, at11);
      ASSERT_EQ(r.size(), 1u) << "at " << d;
      EXPECT_EQ(r[0].first, s);
      EXPECT_EQ(r[0].second, "");
    }
    // The bare text reads at 0; at 11 only Reset may still do so, which the last check of the loop
    // covers.
    auto r0 = strata::readsPrec<SGR>(0, bare);
    ASSERT_EQ(r0.size(), 1u);
    EXPECT_EQ(r0[0].first, s);
    // A constructor with fields needs its parentheses at precedence 11.
    EXPECT_EQ(strata::readsPrec<SGR>(11, bare).size(), s.index() == 0 ? 1u : 0u);
  }
  std::vector<SGR> all = everySetting();
  std::string listText;
  // Elements are written without parentheses of their own, as the commas already separate them.
  strata::showList(all, listText);
  auto back = strata::readList<SGR>(listText);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].first, all);
}

TEST(StyleSGR, TextForms) {
  EXPECT_EQ(show(Reset), "Reset");
  EXPECT_EQ(showsAt(11, Reset), "Reset");
  EXPECT_EQ(showsAt(11, SetVisible(false)), "(SetVisible False)");
  EXPECT_EQ(show(SetColor(Foreground, Vivid, Red)), "SetColor Foreground Vivid Red");
  EXPECT_EQ(showsAt(11, SetColor(Foreground, Vivid, Red)), "(SetColor Foreground Vivid Red)");
  EXPECT_EQ(show(SetPaletteColor(Background, 200)), "SetPaletteColor Background 200");
  EXPECT_EQ(show(SetPaletteColor(Background, 7)), "SetPaletteColor Background 7");
  EXPECT_EQ(show(SetConsoleIntensity(FaintIntensity)), "SetConsoleIntensity FaintIntensity");
  // Whole components are shown with a decimal point, as 1.0, and a negative one gets its own
  // parentheses because it stands as an argument.
  EXPECT_EQ(show(SetRGBColor(Foreground, strata::colour::sRGB(1, 0.5f, -0.25f))),
            "SetRGBColor Foreground (sRGB 1.0 0.5 (-0.25))");
  std::string list;
  strata::showList(std::vector<SGR>{Reset, SetBlinkSpeed(NoBlink)}, list);
  EXPECT_EQ(list, "[Reset,SetBlinkSpeed NoBlink]");
  auto r = strata::readList<SGR>(list);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].first, (std::vector<SGR>{Reset, SetBlinkSpeed(NoBlink)}));
}

// One input for the SGR reader, tried at precedence prec.
struct ReadCase {
  Int prec;
  const char* text;
  const char* readings;  // the text of every reading with its rest
};

// Palette numbers wrap modulo 256 instead of being refused: 456 gives 200, 256 gives 0 and (-1)
// gives 255. A bare -1 does not read, as a negative argument needs parentheses. Fields may be
// parenthesised singly and to any depth shown here, and RGB components may be written as whole
// numbers. Names are case-sensitive and must end at a word boundary, so "SetColorRed" fails, while
// text after a complete value is handed back as the rest.
const ReadCase readCases[] = {
    {0, "SetPaletteColor Background 456", R"([(SetPaletteColor Background 200,"")])"},
    {0, "SetPaletteColor Background 256", R"([(SetPaletteColor Background 0,"")])"},
    {0, "SetPaletteColor Background (-1)", R"([(SetPaletteColor Background 255,"")])"},
    {0, "SetPaletteColor Background -1", "[]"},
    {0, " ( (SetDefaultColor  Background)) more", R"([(SetDefaultColor Background," more")])"},
    {0, "SetDefaultColor", "[]"},
    {11, "SetItalicized True", "[]"},
    {11, "(SetItalicized True)", R"([(SetItalicized True,"")])"},
    {11, "Reset", R"([(Reset,"")])"},
    {0, "SetColorRed", "[]"},
    {0, "SetColor (Foreground) Dull Black", R"([(SetColor Foreground Dull Black,"")])"},
    {0, "SetColor ( ( Foreground ) ) ( Dull ) Black", R"([(SetColor Foreground Dull Black,"")])"},
    {0, "SetColor Foreground Dull", "[]"},
    {0, "setColor Foreground Dull Black", "[]"},
    {0, "SetRGBColor Background (sRGB 0.5 1.0 0.0)", R"([(SetRGBColor Background (sRGB 0.5 1.0 0.0),"")])"},
    {0, "SetRGBColor Background sRGB 0.5 1.0 0.0", "[]"},
    {0, "SetRGBColor Background (sRGB 1 2 3)", R"([(SetRGBColor Background (sRGB 1.0 2.0 3.0),"")])"},
    {0, "SetUnderlining NoUnderline, rest", R"([(SetUnderlining NoUnderline,", rest")])"},
    {0, "SetVisible true", "[]"},
    {0, "(Reset", "[]"},
    {0, "Reset)", R"x([(Reset,")")])x"},
};

// Makes GoogleTest name a failing row by its input text; it is found through the namespace of
// ReadCase.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.text; }
class StyleSGRReads : public ::testing::TestWithParam<ReadCase> {};
TEST_P(StyleSGRReads, Readings) {
  const ReadCase& c = GetParam();
  // Comparing the text of the whole result list checks the number of readings, the values and the
  // rests together; "[]" stands for no parse.
  EXPECT_EQ(show(strata::readsPrec<SGR>(c.prec, c.text)), c.readings);
}
INSTANTIATE_TEST_SUITE_P(All, StyleSGRReads, ::testing::ValuesIn(readCases));

}  // namespace test_style_sgr
