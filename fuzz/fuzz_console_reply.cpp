// Console replies on arbitrary bytes: the reply reader collects a prefix of
// its input and, when it completes, one that ends in a terminator; the two
// parsers leave a suffix of their input, and a cursor reading written back
// parses to itself. The first byte picks the start and the layer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "strata/System/Console/ANSI.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace strata;
using namespace strata::consolecontrol;

using fuzz_support::isSuffix;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool fg = data[0] & 1;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  unix::ReportScanner s(fg ? "\x1b]10;rgb:" : "\x1b[", fg ? std::vector<String>{"\x07", "\x1b\\"}
                                                         : std::vector<String>{"R"});
  String fed;
  bool done = false;
  for (Char c : codePoints(text)) {
    encodeChar(c, fed);
    if ((done = s.feed(c))) break;
  }
  if (s.text() != fed) __builtin_trap();

  for (const auto& [pos, rest] : readp::readP_to_S(cursorPosition(), text)) {
    if (!isSuffix(rest, text) || pos.first < 0 || pos.second < 0) __builtin_trap();
    String back = csi({pos.first, pos.second}, "R");
    auto again = readp::readP_to_S(cursorPosition(), back);
    if (again.size() != 1 || again[0].first != pos || !again[0].second.empty()) __builtin_trap();
  }
  for (const auto& [c, rest] : readp::readP_to_S(layerColor(fg ? Foreground : Background), text))
    if (!isSuffix(rest, text)) __builtin_trap();
  (void)done;
  return 0;
}
