// Binary for the strict, lazy and short byte strings: all three are the
// length as an 8-byte Int, then the bytes, so each reads back as another.
// Strict strings (and lazy chunks) longer than 8160 bytes go into the output
// as chunks of their own; decoded strict and lazy strings refer to the input
// chunks without copying, short ones are copies.
//
//   runPut(put(ByteString{1, 2}));    // 00 .. 02  01 02
#pragma once

#include "strata/Data/Binary/Class.hpp"
#include "strata/Data/ByteString/Short.hpp"

namespace strata::binary {

template <>
struct Binary<ByteString> : BinaryDefaults<Binary<ByteString>, ByteString> {
  static constexpr bool takesBytes = true;
  static Put put(const ByteString& s) {
    return Put(bytestring::append(builder::putInt64be(s.length()), builder::fromByteString(s)));
  }
  static Get<ByteString> get();
};

template <>
struct Binary<lazy::ByteString> : BinaryDefaults<Binary<lazy::ByteString>, lazy::ByteString> {
  static constexpr bool takesBytes = true;
  static Put put(const lazy::ByteString& s) {
    return Put(bytestring::append(builder::putInt64be(s.length()), builder::fromLazyByteString(s)));
  }
  static Get<lazy::ByteString> get();
};

template <>
struct Binary<bytestring::ShortByteString> : BinaryDefaults<Binary<bytestring::ShortByteString>, bytestring::ShortByteString> {
  static Put put(const bytestring::ShortByteString& s) {
    return Put(bytestring::append(builder::putInt64be(s.length()), builder::fromShortByteString(s)));
  }
  static Get<bytestring::ShortByteString> get();
};

}  // namespace strata::binary
