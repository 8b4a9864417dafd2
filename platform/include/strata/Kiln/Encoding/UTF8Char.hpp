// One code point to and from UTF-8, as UTF8.hpp describes the encoding
// (surrogates keep their three-byte form, each malformed byte decodes alone
// as U+FFFD). UTF8.hpp includes this header and adds the ranges of code
// points, lengths and padding; a header that only reads or writes single
// code points includes this one and so does not parse <iterator>.
//
//   String s; encodeChar(U'λ', s);               // "\xCE\xBB"
//   std::size_t pos = 0; Char c = decodeChar(s, pos);   // U'λ', pos == 2
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "strata/Basic.hpp"

namespace strata {

inline constexpr Char replacementChar = 0xFFFD;

// The number of bytes encodeChar writes for c (1..4); above U+10FFFF the
// replacement character's 3.
constexpr Int encodedLength(Char c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : c <= 0x10FFFF ? 4 : 3;
}

namespace platform::detail {
void encodeMultiByte(Char c, String& out);
Char decodeMultiByte(const unsigned char* p, std::size_t avail, std::size_t& used);
}  // namespace platform::detail

// Appends the encoding of c; a value above U+10FFFF is written as U+FFFD.
inline void encodeChar(Char c, String& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else {
    platform::detail::encodeMultiByte(c, out);
  }
}
inline String encodeChar(Char c) {
  String s;
  encodeChar(c, s);
  return s;
}

// Decodes the code point at byte offset pos of s (pos < s.size()) and moves
// pos past it.
inline Char decodeChar(std::string_view s, std::size_t& pos) {
  auto b = static_cast<unsigned char>(s[pos]);
  if (b < 0x80) {
    ++pos;
    return b;
  }
  std::size_t used = 0;
  Char c = platform::detail::decodeMultiByte(reinterpret_cast<const unsigned char*>(s.data()) + pos,
                                        s.size() - pos, used);
  pos += used;
  return c;
}

}  // namespace strata
