// Long lists of settings on a host thread's stack: a million settings of
// every kind written in the list form and read back whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strata/System/Console/ANSI/Types.hpp"
#include "strata_test/SmallStack.hpp"

namespace test_style_deep {

using namespace strata::consolestyle;
using strata::Word8;

constexpr std::size_t kMillion = 1000000;

// Resets with a setting of each kind in turn every thousandth place: the
// list is what is long, and the reader's cost is in the characters.
std::vector<SGR> manySettings(std::size_t n) {
  const SGR kinds[] = {SetConsoleIntensity(FaintIntensity),
                       SetItalicized(true),
                       SetUnderlining(DoubleUnderline),
                       SetBlinkSpeed(RapidBlink),
                       SetVisible(false),
                       SetSwapForegroundBackground(true),
                       SetColor(Background, Vivid, Cyan),
                       SetRGBColor(Foreground, strata::colour::sRGB(1, 0.5f, -0.25f)),
                       SetPaletteColor(Background, Word8(200)),
                       SetDefaultColor(Foreground)};
  std::vector<SGR> v;
  v.reserve(n);
  for (std::size_t i = 0; i < n; ++i) v.push_back(i % 1000 == 999 ? kinds[i / 1000 % std::size(kinds)] : Reset);
  return v;
}

TEST(StyleDeep, MillionSettingsWrittenAndReadBack) {
  strata_test::onHostStack([] {
    std::vector<SGR> all = manySettings(kMillion);
    std::string text;
    strata::showList(all, text);
    std::size_t shown = 2 + (kMillion - 1);  // the brackets and the commas
    for (const SGR& s : all) shown += strata::show(s).size();
    ASSERT_EQ(text.size(), shown);
    EXPECT_EQ(text.substr(0, 13), "[Reset,Reset,");
    EXPECT_EQ(text.substr(text.size() - 28), ",SetDefaultColor Foreground]");
    auto back = strata::readList<SGR>(text);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(back[0].second.empty());
    EXPECT_EQ(back[0].first, all);
  });
}

}  // namespace test_style_deep
