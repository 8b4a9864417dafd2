// What the fuzz targets of readers check of every reading.
#pragma once

#include <string_view>

namespace fuzz_support {

// A reader leaves the part of its input it did not read: a suffix of it.
inline bool isSuffix(std::string_view rest, std::string_view text) {
  return rest.size() <= text.size() && text.substr(text.size() - rest.size()) == rest;
}

}  // namespace fuzz_support
