// The bytes of one multi-byte UTF-8 sequence, shared by the string encoder
// and the encoding facility's UTF-8 encoder.
#pragma once

#include <cstddef>

#include "strata/Basic.hpp"

namespace strata::platform::detail {

// c is U+0080 to U+10FFFF: writes its 2 to 4 bytes to out, returns how many.
inline std::size_t writeMultiByte(Char c, unsigned char* out) {
  if (c < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
  out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  return 4;
}

}  // namespace strata::platform::detail
