// sRGB colours with single-precision components: equality, the text form and
// its reader, and the 8-bit components.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "strata/Data/Colour/SRGB.hpp"
#include "strata/Data/Typeable.hpp"
#include "strata/Text/Read.hpp"

namespace test_colour_srgb {

using namespace strata::colour;
using strata::Float;
using strata::Int;
using strata::Word16;
using strata::Word8;

TEST(ColourSRGB, EqualityIsFloatEqualityOfEachComponent) {
  EXPECT_EQ(sRGB(0.25f, 0.5f, 1.0f), sRGB(0.25f, 0.5f, 1.0f));
  EXPECT_NE(sRGB(0.25f, 0.5f, 1.0f), sRGB(0.25f, 0.5f, 0.999f));
  // The two zeros differ in their bits yet count as equal, so a bytewise comparison of colours
  // would fail here.
  EXPECT_EQ(sRGB(0.0f, 1, 1), sRGB(-0.0f, 1, 1));
  // One NaN component is enough to make a colour unequal to itself.
  const Colour n = sRGB(1, std::nanf(""), 0);
  EXPECT_FALSE(n == n);
  EXPECT_TRUE(n != n);
  EXPECT_EQ(toSRGB(sRGB(0.1f, 0.2f, 0.3f)), (RGB<Float>{0.1f, 0.2f, 0.3f}));
}

TEST(ColourSRGB, TextFormReadsBack) {
  EXPECT_EQ(strata::show(sRGB(1, 0.5f, 0)), "sRGB 1.0 0.5 0.0");
  std::string at11;
  // Precedence 11 is that of a constructor argument, so the whole form is parenthesised; the
  // negative component has parentheses of its own as well.
  strata::showsPrec(11, sRGB(-0.25f, 1e-3f, 2), at11);
  EXPECT_EQ(at11, "(sRGB (-0.25) 1.0e-3 2.0)");
  const Float inf = std::numeric_limits<Float>::infinity();
  // The fixed seed gives the same colours on each run, so a failure can be repeated.
  std::mt19937 rng(23);
  std::uniform_real_distribution<Float> any(-2, 2);
  std::vector<Colour> cs{sRGB(0, 0, 0), sRGB(-0.0f, inf, -inf), sRGB(1e-38f, 3e38f, 0.1f)};
  for (int i = 0; i < 200; ++i) cs.push_back(sRGB(any(rng), any(rng), any(rng)));
  for (const Colour& c : cs) {
    for (Int d : {Int(0), Int(11)}) {
      std::string text;
      strata::showsPrec(d, c, text);
      auto r = strata::readsPrec<Colour>(d, text);
      // Exactly one parse is required, and the assertion also guards r[0] below.
      ASSERT_EQ(r.size(), 1u) << text;
      EXPECT_EQ(r[0].first, c) << text;
      // Equality takes -0.0 for 0.0, so a lost sign in the red component would pass the check
      // above.
      EXPECT_TRUE(std::signbit(r[0].first.red()) == std::signbit(c.red())) << text;
    }
  }
  // A NaN component reads back as NaN.
  auto n = strata::readMaybe<Colour>("sRGB NaN 0 0");
  ASSERT_TRUE(n);
  EXPECT_TRUE(std::isnan(n->red()));
  // Several tokens make one argument only inside parentheses.
  EXPECT_TRUE(strata::readsPrec<Colour>(11, "sRGB 1 1 1").empty());
  // Two components where three are needed give no parse at all, and neither does a constructor
  // name in the wrong case.
  EXPECT_TRUE(strata::readsPrec<Colour>(0, "sRGB 1 1").empty());
  EXPECT_TRUE(strata::readsPrec<Colour>(0, "srgb 1 1 1").empty());
}

TEST(ColourSRGB, EightBitComponents) {
  struct Case {
    Float x;
    // The expected byte is x scaled by 255, rounded and clamped: 0.5 gives 127.5 and so 128, 0.001
    // gives 0.255 and so 0. 1/510 lands at about one half and must go up to 1. NaN counts as 0.
    Word8 b;
  } cases[] = {{0, 0},         {1, 255},          {0.5f, 128},     {-3, 0},   {7, 255},
               {std::nanf(""), 0}, {1.0f / 510, 1}, {0.999f, 255}, {0.001f, 0}, {-0.0f, 0},
               {std::numeric_limits<Float>::infinity(), 255}, {-std::numeric_limits<Float>::infinity(), 0}};
  for (const Case& c : cases) EXPECT_EQ(toSRGBComponent8(c.x), c.b) << c.x;
  // All 256 byte values must survive the way through a Float component and back.
  for (int v = 0; v < 256; ++v) {
    Word8 w = Word8(v);
    EXPECT_EQ(toSRGB24(sRGB24(w, w, w)), (RGB<Word8>{w, w, w}));
  }
  EXPECT_EQ(toSRGB24(sRGB(1, 0.5f, 0)), (RGB<Word8>{255, 128, 0}));
  RGB<Word16> t{65535, 32768, 0};
  EXPECT_EQ(t.green, 32768);
  EXPECT_EQ(strata::show(t), "RGB {red = 65535, green = 32768, blue = 0}");
  EXPECT_EQ(strata::show(strata::typeRep<Colour>()), "Colour");
}

}  // namespace test_colour_srgb
