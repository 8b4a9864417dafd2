// Console control on standard output: the sixteen colours, a palette ramp,
// cursor moves, the window title and a hyperlink. On a terminal that takes
// escape sequences it also asks where the cursor is and how large the
// window is; elsewhere it prints the codes without the queries.
#include <cstdio>

#include "strata/System/Console/ANSI.hpp"

int main() {
  using namespace strata;
  using namespace strata::consolecontrol;
  try {
    bool ansi = runIO(hSupportsANSI(stdout_()));
    runIO(setTitle("strata console example"));
    for (ColorIntensity i : {Dull, Vivid}) {
      for (Int c = 0; c < 8; ++c) {
        runIO(setSGR({SetColor(Foreground, i, toEnum<Color>(c))}));
        hPutStr(stdout_(), show(toEnum<Color>(c)) + " ");
      }
      runIO(setSGR({Reset}));
      hPutStr(stdout_(), "\n");
    }
    for (Int g = 0; g < 24; ++g) {
      runIO(setSGR({SetPaletteColor(Background, consolestyle::xterm24LevelGray(g))}));
      hPutStr(stdout_(), " ");
    }
    runIO(setSGR({Reset, SetConsoleIntensity(BoldIntensity), SetUnderlining(SingleUnderline)}));
    hPutStr(stdout_(), "\nbold and underlined");
    runIO(setSGR({Reset}));
    hPutStr(stdout_(), "\nmoved: [    ]");
    runIO(cursorBackward(5));
    hPutStr(stdout_(), "here");
    runIO(cursorForward(1));
    hPutStr(stdout_(), "\n");
    runIO(hyperlink("https://example.org/", "a hyperlink"));
    hPutStr(stdout_(), "\n");
    if (ansi) {
      if (auto at = runIO(getCursorPosition()))
        std::printf("cursor at row %lld, column %lld\n", at->first, at->second);
      if (auto size = runIO(getWindowdims())) std::printf("window of %lld rows, %lld columns\n", size->first, size->second);
    }
  } catch (const SomeException& e) {
    std::fprintf(stderr, "console: %s\n", e.what());
    return 1;
  }
}
