// The colour enumerations Color, ColorIntensity and ConsoleLayer under the
// check of every enumeration.
#include "style_enum_check.hpp"

namespace test_style_enums {

using namespace strata::consolestyle;
using style_test::checkEnumeration;

TEST(StyleEnums, ColourEnumerations) {
  checkEnumeration<Color>({{"Black", "Red", "Green", "Yellow", "Blue", "Magenta", "Cyan", "White"}, 53, 22, 26});
  checkEnumeration<ColorIntensity>({{"Dull", "Vivid"}, 59, 26, 30});
  checkEnumeration<ConsoleLayer>({{"Foreground", "Background"}, 65, 26, 30});
}

}  // namespace test_style_enums
