// Document layout on documents made from the input: the streams of
// renderPretty, renderSmart and renderCompact are those of a plain model of
// the rules; for documents of the combinators alone, every layout keeps the
// text and every group laid flat lies within the page and the ribbon. Bit 1
// of the first byte puts the document under a tower of wrappers, whose
// layouts jump over runs of steps taken before.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "../layoutdoc/test/LayoutModel.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool raw = data[0] & 1;
  layout_model::Generator g(data + 3, size - 3, raw);
  const layout_model::Both x = data[0] & 2 ? g.tower() : g.doc();
  const strata::Int w = strata::Int(data[1] % 48) - (data[1] >= 240 ? 3 : 0);
  static const strata::Float fractions[] = {0.4f, 1.0f, 0.5f, 0.25f, 0.0f, 0.8f, 1.5f, 0.6f};
  const strata::String err = layout_model::checkLayout(x, w, fractions[data[2] % 8], !raw);
  if (!err.empty()) {
    std::fprintf(stderr, "%s\n", err.c_str());
    __builtin_trap();
  }
  return 0;
}
