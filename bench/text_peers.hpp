// What the text benchmarks share: their inputs and the peers' UTF-8 check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace bench_text_peers {

// n bytes of text, whole characters only: ASCII letters (kind 0), a mix of
// 1- to 4-byte characters (kind 1), or ASCII letters with one character in
// twenty from the mix's multi-byte ones (kind 2, "95 % ASCII").
inline std::string makeText(std::size_t n, long kind) {
  static const char* pieces[] = {"a", "b", "e", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "z", "\xD0\x96"};
  static const char* wide[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xD0\x96"};
  std::mt19937 rng(5);
  std::string s;
  while (s.size() < n) {
    std::string p = kind == 1   ? pieces[rng() % 8]
                    : kind == 2 && rng() % 20 == 0 ? wide[rng() % 4]
                                                   : std::string(1, char('a' + rng() % 26));
    if (s.size() + p.size() > n) p = std::string(n - s.size(), 'x');
    s += p;
  }
  return s;
}

// The peers' UTF-8 check, the scalar state machine a careful engineer
// writes: one sequence at a time by its lead byte, ASCII eight bytes at a
// time (surrogates rejected, as Text rejects them).
inline bool validUtf8(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    if (n - i >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      if (!(w & 0x8080808080808080ULL)) {
        i += 8;
        continue;
      }
    }
    unsigned b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    unsigned lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) len = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (n - i < len || p[i + 1] < lo || p[i + 1] > hi) return false;
    for (std::size_t k = 2; k < len; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

}  // namespace bench_text_peers
