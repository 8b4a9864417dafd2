#include "strata/System/Console/ANSI/Types.hpp"

#include <string>

namespace strata::consolestyle {

namespace {
// A record of one entry: "error" called at the given place of this module.
CallStack site(Int line, Int startCol, Int endCol) {
  return CallStack{{"error", SrcLoc{"consolestyle", "System.Console.ANSI.Types", "src/System/Console/ANSI/Types",
                                    line, startCol, line, endCol}}};
}
}  // namespace

CallStack strataEnumSite(const Color*) { return site(53, 22, 26); }
CallStack strataEnumSite(const ColorIntensity*) { return site(59, 26, 30); }
CallStack strataEnumSite(const ConsoleLayer*) { return site(65, 26, 30); }
CallStack strataEnumSite(const BlinkSpeed*) { return site(72, 26, 30); }
CallStack strataEnumSite(const Underlining*) { return site(80, 26, 30); }
CallStack strataEnumSite(const ConsoleIntensity*) { return site(90, 26, 30); }

// The palette errors are raised from the bodies of the two operations, which
// this module places at these lines.
Word8 xterm6LevelRGB(Int r, Int g, Int b) {
  auto bad = [](Int x) { return x < 0 || x > 5; };
  if (bad(r) || bad(g) || bad(b))
    error(std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) +
              " (r g b) is outside of a 6 level (6x6x6) color cube.",
          site(176, 7, 11));
  return static_cast<Word8>(16 + 36 * r + 6 * g + b);
}

Word8 xterm24LevelGray(Int y) {
  if (y < 0 || y > 23) error(std::to_string(y) + " (gray) is outside of the range 0 to 23.", site(185, 7, 11));
  return static_cast<Word8>(232 + y);
}

}  // namespace strata::consolestyle

STRATA_CONSOLESTYLE_INSTANCES()
