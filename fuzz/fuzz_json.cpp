// The JSON pretty printer on values and configurations made from the input:
// the text reads back to the value, members in the configuration's order,
// laid out one item per line at its level's indentation (or on one line).
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "../jsonlayout/test/JsonModel.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  json_model::Generator g(data, size);
  const strata::jsonlayout::Config c = g.config();
  const strata::jsonic::Value v = g.value(int(size));
  const strata::String err = json_model::checkPrinted(c, v);
  if (!err.empty()) {
    std::fprintf(stderr, "%s\n", err.c_str());
    __builtin_trap();
  }
  return 0;
}
