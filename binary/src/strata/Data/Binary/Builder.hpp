// The byte writers every encoder rests on, as values of the platform builder:
// bytes, byte strings (copied up to 8160 bytes, longer ones handed to the
// output as chunks of their own), fixed-width words and integers in big-endian,
// little-endian and host order, and UTF-8 text. A fixed-width write is held
// inline in its Builder: making one allocates nothing, and running it is one
// comparison of the free space and a store.
//
//   Builder b = builder::append(builder::putWord32be(1), builder::fromByteString(bs));
//   lazy::ByteString out = builder::toLazyByteString(b);
#pragma once

#include <string>

#include "strata/Data/ByteString/Builder.hpp"

namespace strata::binary {

using bytestring::Builder;

namespace builder {

using bytestring::append;
using bytestring::flush;
using bytestring::toLazyByteString;

inline Builder empty() { return Builder(); }
inline Builder singleton(Word8 b) { return Builder::write(b, 1, 1); }

// Strict byte strings longer than this are inserted, never copied.
inline constexpr Int copyLimit = bytestring::maximalCopySize;

Builder fromByteString(const bytestring::ByteString& s);
Builder fromLazyByteString(const bytestring::lazy::ByteString& s);
Builder fromShortByteString(const bytestring::ShortByteString& s);

inline Builder putWord16be(Word16 w) { return Builder::write(__builtin_bswap16(w), 2, 2); }
inline Builder putWord32be(Word32 w) { return Builder::write(__builtin_bswap32(w), 4, 4); }
inline Builder putWord64be(Word64 w) { return Builder::write(__builtin_bswap64(w), 8, 8); }
inline Builder putInt16be(Int16 i) { return putWord16be(Word16(i)); }
inline Builder putInt32be(Int32 i) { return putWord32be(Word32(i)); }
inline Builder putInt64be(Int64 i) { return putWord64be(Word64(i)); }

inline Builder putWord16le(Word16 w) { return Builder::write(w, 2, 2); }
inline Builder putWord32le(Word32 w) { return Builder::write(w, 4, 4); }
inline Builder putWord64le(Word64 w) { return Builder::write(w, 8, 8); }
inline Builder putInt16le(Int16 i) { return putWord16le(Word16(i)); }
inline Builder putInt32le(Int32 i) { return putWord32le(Word32(i)); }
inline Builder putInt64le(Int64 i) { return putWord64le(Word64(i)); }

// Host order through the bounded write with a bound of the width.
template <class T>
inline Builder hostWrite(T v) {
  return bytestring::primBounded(sizeof(T), [v](Word8* p) {
    std::memcpy(p, &v, sizeof(T));
    return p + sizeof(T);
  });
}
inline Builder putWordhost(Word w) { return hostWrite(w); }
inline Builder putWord16host(Word16 w) { return hostWrite(w); }
inline Builder putWord32host(Word32 w) { return hostWrite(w); }
inline Builder putWord64host(Word64 w) { return hostWrite(w); }
inline Builder putInthost(Int i) { return hostWrite(i); }
inline Builder putInt16host(Int16 i) { return hostWrite(i); }
inline Builder putInt32host(Int32 i) { return hostWrite(i); }
inline Builder putInt64host(Int64 i) { return hostWrite(i); }

// The UTF-8 bytes of one code point at p; returns the end. Surrogates are
// written in the three-byte form like their neighbours.
inline Word8* encodeCharUtf8(Word8* p, Char c) {
  Word32 x = Word32(c);
  if (x <= 0x7F) {
    *p++ = Word8(x);
  } else if (x <= 0x7FF) {
    *p++ = Word8((x >> 6) + 0xC0);
    *p++ = Word8((x & 0x3F) + 0x80);
  } else if (x <= 0xFFFF) {
    *p++ = Word8((x >> 12) + 0xE0);
    *p++ = Word8(((x >> 6) & 0x3F) + 0x80);
    *p++ = Word8((x & 0x3F) + 0x80);
  } else {
    *p++ = Word8((x >> 18) + 0xF0);
    *p++ = Word8(((x >> 12) & 0x3F) + 0x80);
    *p++ = Word8(((x >> 6) & 0x3F) + 0x80);
    *p++ = Word8((x & 0x3F) + 0x80);
  }
  return p;
}

// One to four bytes; demands 4 free bytes whatever the length.
inline Builder putCharUtf8(Char c) {
  return bytestring::primBounded(4, [c](Word8* p) { return encodeCharUtf8(p, c); });
}
// Each character in order, 4 free bytes demanded before each. A String holds
// UTF-8 already; its characters are taken one at a time.
Builder putStringUtf8(const String& s);
Builder putStringUtf8(const std::u32string& s);

}  // namespace builder
}  // namespace strata::binary
