// The competent hand parser of a UUID's 36-character text, the peer of the
// UUID readers: the four dashes, then 32 digits through a 256-entry table of
// nibble values (0xFF for any other byte) into 16 bytes.
#pragma once

#include <array>
#include <cstddef>

namespace bench_uuid {

constexpr std::array<unsigned char, 256> kHexTable = [] {
  std::array<unsigned char, 256> t{};
  for (auto& x : t) x = 0xFF;
  for (int i = 0; i < 10; ++i) t[std::size_t('0' + i)] = static_cast<unsigned char>(i);
  for (int i = 0; i < 6; ++i) {
    t[std::size_t('a' + i)] = static_cast<unsigned char>(10 + i);
    t[std::size_t('A' + i)] = static_cast<unsigned char>(10 + i);
  }
  return t;
}();

// s holds at least 36 bytes.
inline bool tableParse36(const char* s, unsigned char out[16]) {
  if (s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return false;
  static constexpr int at[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
  unsigned bad = 0;
  for (int k = 0; k < 16; ++k) {
    const unsigned hi = kHexTable[static_cast<unsigned char>(s[at[k]])];
    const unsigned lo = kHexTable[static_cast<unsigned char>(s[at[k] + 1])];
    bad |= hi | lo;
    out[k] = static_cast<unsigned char>((hi << 4) | lo);
  }
  return !(bad & 0xF0);
}

}  // namespace bench_uuid
