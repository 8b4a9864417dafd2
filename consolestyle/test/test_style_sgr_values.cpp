// Graphic-rendition settings as values: equality (a NaN component unequal to
// itself), construction, run-time type representations; the xterm palette
// indices over their whole domains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "strata/System/Console/ANSI/Types.hpp"

namespace test_style_sgr_values {

using namespace strata::consolestyle;
using strata::Int;
using strata::show;
using strata::Word8;

// Settings are equal when constructor and all fields agree. Italicized and Visible with the same
// bool therefore differ, and components compare as floats, so 0.0 equals -0.0.
TEST(StyleSGR, Equality) {
  EXPECT_NE(SetItalicized(true), SetVisible(true));
  EXPECT_NE(SetColor(Foreground, Dull, Red), SetColor(Background, Dull, Red));
  EXPECT_EQ(SetColor(Foreground, Dull, Red), SetColor(Foreground, Dull, Red));
  EXPECT_EQ(SetRGBColor(Foreground, strata::colour::sRGB(0.25f, 0.5f, 1)), SetRGBColor(Foreground, strata::colour::sRGB(0.25f, 0.5f, 1)));
  EXPECT_EQ(SetRGBColor(Foreground, strata::colour::sRGB(0.0f, 0, 0)), SetRGBColor(Foreground, strata::colour::sRGB(-0.0f, 0, 0)));
  // One NaN component is enough to make the whole setting unequal to itself, so equality must not
  // take a shortcut for identical objects.
  SGR nan = SetRGBColor(Background, strata::colour::sRGB(std::nanf(""), 0, 0));
  EXPECT_NE(nan, nan);
  // Tests operator== by itself, since the line above goes through operator!=.
  EXPECT_FALSE(nan == nan);
  // Here index() is the position of the constructor, counted from 0 at Reset; the field named
  // index on the next line is the palette number.
  EXPECT_EQ(SetPaletteColor(Foreground, 3).index(), 9u);
  EXPECT_EQ(SetPaletteColor(Foreground, 3).as<sgr::SetPaletteColor>().index, 3);
  EXPECT_TRUE(Reset.is<sgr::Reset>());
}

// The tags of BlinkSpeed end at 2, so toEnum raises for 3 while the argument is evaluated, and no
// setting with a bad field comes into being.
TEST(StyleSGR, ConstructionEvaluatesTheFieldsFirst) {
  EXPECT_THROW((void)SetBlinkSpeed(strata::toEnum<BlinkSpeed>(3)), strata::ErrorCall);
}

TEST(StyleSGR, TypeRepresentations) {
  EXPECT_EQ(show(strata::typeRep<SGR>()), "SGR");
  EXPECT_EQ(strata::tyConModule(strata::typeRep<SGR>().tyCon()), "System.Console.ANSI.Types");
  // Must follow constructor order, as each entry is looked up by its position; the leading quote
  // marks a promoted constructor.
  const char* names[] = {"'Reset",           "'SetConsoleIntensity", "'SetItalicized",
                         "'SetUnderlining",  "'SetBlinkSpeed",       "'SetVisible",
                         "'SetSwapForegroundBackground", "'SetColor", "'SetRGBColor",
                         "'SetPaletteColor", "'SetDefaultColor"};
  // The bound 11 is the length of names and has to change with it.
  for (std::size_t i = 0; i < 11; ++i) EXPECT_EQ(strata::tyConName(strata::promotedTypeRep<SGR>(i).tyCon()), names[i]);
  // 'SetColor takes a layer, an intensity and a colour to a setting.
  EXPECT_EQ(show(strata::tyConKindRep(strata::promotedTypeRep<SGR>(7).tyCon())),
            "KindRepFun (KindRepTyConApp ConsoleLayer []) (KindRepFun (KindRepTyConApp ColorIntensity []) "
            "(KindRepFun (KindRepTyConApp Color []) (KindRepTyConApp SGR [])))");
}

// Runs f and returns the message of its ErrorCall, or "no error". The pointer must not be null,
// and it is written only for a call stack of exactly one entry.
std::string raised(std::function<Word8()> f, strata::SrcLoc* where) {
  try {
    (void)f();
  } catch (const strata::ErrorCall& e) {
    if (e.callStack() && e.callStack()->size() == 1) *where = e.callStack()->front().second;
    return e.what();
  }
  return "no error";
}

// Covers every valid argument of the three palette functions, then values outside the limits of
// the colour cube and the gray ramp.
TEST(StylePalette, WholeDomainsAndTheErrorsJustOutside) {
  // Dull colours take indices 0 to 7 and vivid ones the same order moved up by 8, so Vivid White
  // is 7 + 8 = 15.
  for (auto i : {Dull, Vivid})
    for (Int c = 0; c < 8; ++c)
      EXPECT_EQ(xtermSystem(i, strata::toEnum<Color>(c)), Word8(c + (i == Vivid ? 8 : 0)));
  EXPECT_EQ(xtermSystem(Vivid, White), 15);
  EXPECT_EQ(xtermSystem(Vivid, Black), 8);
  // Marks each index that the cube or the gray ramp returns, so that overlaps show up in the count
  // below.
  std::vector<bool> seen(256);
  for (Int r = 0; r < 6; ++r)
    for (Int g = 0; g < 6; ++g)
      for (Int b = 0; b < 6; ++b) {
        // Red weighs most and blue least; the cube runs from 16 for (0, 0, 0) to 16 + 180 + 30 + 5
        // = 231 for (5, 5, 5).
        Word8 x = xterm6LevelRGB(r, g, b);
        EXPECT_EQ(x, 16 + 36 * r + 6 * g + b);
        seen[x] = true;
      }
  for (Int y = 0; y < 24; ++y) {
    EXPECT_EQ(xterm24LevelGray(y), 232 + y);
    seen[std::size_t(232 + y)] = true;
  }
  // 216 cube entries and 24 grays make 240 only if no index is returned twice; the other 16 belong
  // to the system colours.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 240);
  // 16 + 36 * 1 + 6 * 2 + 3 = 67; three different levels would expose swapped arguments.
  EXPECT_EQ(xterm6LevelRGB(1, 2, 3), 67);

  const std::string cube = " (r g b) is outside of a 6 level (6x6x6) color cube.";
  // Every row has at least one level outside 0 to 5, in varying positions. The head repeats all
  // three levels, because the message lists them all and not just the wrong one.
  struct Bad {
    Int r, g, b;
    const char* head;
  } bad[] = {{6, 0, 0, "6 0 0"}, {0, 0, 6, "0 0 6"}, {0, -1, 0, "0 -1 0"}, {-1, 5, 5, "-1 5 5"}, {5, 6, -1, "5 6 -1"}};
  for (const Bad& x : bad) {
    // Fresh in each round, so a missing location leaves the field checks below to fail instead of
    // passing on an old value.
    strata::SrcLoc where;
    EXPECT_EQ(raised([&] { return xterm6LevelRGB(x.r, x.g, x.b); }, &where), x.head + cube);
    EXPECT_EQ(where.srcLocFile, "src/System/Console/ANSI/Types");
    EXPECT_EQ(where.srcLocModule, "System.Console.ANSI.Types");
  }
  // The nearest values on either side of the valid range 0 to 23.
  for (Int y : {Int(-1), Int(24)}) {
    strata::SrcLoc where;
    EXPECT_EQ(raised([&] { return xterm24LevelGray(y); }, &where),
              std::to_string(y) + " (gray) is outside of the range 0 to 23.");
    EXPECT_EQ(where.srcLocFile, "src/System/Console/ANSI/Types");
  }
}

}  // namespace test_style_sgr_values
