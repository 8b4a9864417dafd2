// The readers of the console style values on arbitrary text: every reading
// readsPrec or readList gives leaves a suffix of its input, and shows back to
// text that reads to a value with the same text form (a colour with a NaN
// component is unequal to itself, so texts are compared). The first byte
// picks the type and the precedence.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "strata/System/Console/ANSI/Types.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace strata;
using namespace strata::consolestyle;

using fuzz_support::isSuffix;

template <class T>
void check(Int d, bool list, std::string_view text) {
  if (list) {
    for (const auto& [xs, rest] : readList<T>(text)) {
      if (!isSuffix(rest, text)) __builtin_trap();
      String shown;
      showList(xs, shown);
      auto back = readList<T>(shown);
      if (back.size() != 1 || !back[0].second.empty()) __builtin_trap();
      String again;
      showList(back[0].first, again);
      if (again != shown) __builtin_trap();
    }
    return;
  }
  for (const auto& [x, rest] : readsPrec<T>(d, text)) {
    if (!isSuffix(rest, text)) __builtin_trap();
    String shown;
    showsPrec(d, x, shown);
    auto back = readsPrec<T>(d, shown);
    if (back.size() != 1 || !back[0].second.empty() || show(back[0].first) != show(x)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const Int d = (data[0] >> 4) & 1 ? 11 : 0;
  const bool list = (data[0] >> 5) & 1;
  switch (data[0] % 8) {
    case 0: check<SGR>(d, list, text); break;
    case 1: check<Color>(d, list, text); break;
    case 2: check<ColorIntensity>(d, list, text); break;
    case 3: check<ConsoleLayer>(d, list, text); break;
    case 4: check<BlinkSpeed>(d, list, text); break;
    case 5: check<Underlining>(d, list, text); break;
    case 6: check<ConsoleIntensity>(d, list, text); break;
    default: check<Colour>(d, list, text); break;
  }
  return 0;
}
