// The window reader on arbitrary text: every reading leaves a suffix of its
// input, and a window that reads shows back to text that reads to the same
// window, alone and inside a Maybe. The first byte picks the element type
// and the precedence.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "strata/System/Console/Windowdims.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace strata;
using namespace strata::windowdims;

using fuzz_support::isSuffix;

template <class N>
void check(Int d, std::string_view text) {
  for (const auto& [w, rest] : readsPrec<Window<N>>(d, text)) {
    if (!isSuffix(rest, text)) __builtin_trap();
    String shown;
    showsPrec(d, w, shown);
    auto back = readsPrec<Window<N>>(d, shown);
    if (back.size() != 1 || !back[0].second.empty() || !(back[0].first == w)) __builtin_trap();
  }
  if (auto m = readMaybe<Maybe<Window<N>>>(text)) {
    auto again = readMaybe<Maybe<Window<N>>>(show(*m));
    if (!again || !(*again == *m)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const Int d = (data[0] & 1) ? 11 : 0;
  switch ((data[0] >> 1) % 3) {
    case 0: check<Int>(d, text); break;
    case 1: check<Word16>(d, text); break;
    default: check<Integer>(d, text); break;
  }
  return 0;
}
