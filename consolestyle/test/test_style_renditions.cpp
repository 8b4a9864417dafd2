// The rendition enumerations BlinkSpeed, Underlining and ConsoleIntensity
// under the check of every enumeration.
#include "style_enum_check.hpp"

namespace test_style_renditions {

using namespace strata::consolestyle;
using style_test::checkEnumeration;

TEST(StyleEnums, RenditionEnumerations) {
  checkEnumeration<BlinkSpeed>({{"SlowBlink", "RapidBlink", "NoBlink"}, 72, 26, 30});
  checkEnumeration<Underlining>({{"SingleUnderline", "DoubleUnderline", "NoUnderline"}, 80, 26, 30});
  checkEnumeration<ConsoleIntensity>({{"BoldIntensity", "FaintIntensity", "NormalIntensity"}, 90, 26, 30});
}

}  // namespace test_style_renditions
