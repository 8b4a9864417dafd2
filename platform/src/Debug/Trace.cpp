#include "strata/Debug/Trace.hpp"

#include <cstdio>
#include <string>

namespace strata::platform::detail {

void traceWrite(std::string_view text) {
  // One buffer, one write: lines of concurrent traces do not interleave.
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace strata::platform::detail
