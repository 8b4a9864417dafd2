// Helpers of the encoding tests: bytes as vectors, input split into chunks,
// whole-value runs with their offsets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "strata/Data/Binary.hpp"

namespace strata::binary::test {

using Bytes = std::vector<Word8>;

// Golden vectors (class_vectors.inc, made by tools/gen_class_vectors.py).
struct FixedVector {
  const char* type;
  Word64 bits;
  Bytes bytes;
};
struct BigVector {
  const char* decimal;
  Bytes bytes;
};
struct FloatVector {
  Word64 bits;
  Int64 mantissa;
  Int exponent;
  Bytes bytes;
};

inline Bytes bytesOf(const lazy::ByteString& s) { return s.unpack(); }

template <class T>
Bytes encodeBytes(const T& x) {
  return binary::encode(x).unpack();
}

inline lazy::ByteString lazyOf(const Bytes& b) { return lazy::ByteString::fromStrict(ByteString::pack(b)); }

// The bytes in chunks of `size` (the last may be shorter).
inline lazy::ByteString chunked(const Bytes& b, size_t size) {
  std::vector<ByteString> cs;
  for (size_t i = 0; i < b.size(); i += size)
    cs.push_back(ByteString::pack(Bytes(b.begin() + long(i), b.begin() + long(std::min(b.size(), i + size)))));
  return lazy::ByteString::fromChunks(cs);
}

// The outcome of a whole-value decode, flattened for comparison.
struct Outcome {
  bool ok = false;
  Int64 offset = 0;
  Bytes rest;
  String message;  // empty on success
};

template <class T>
Outcome decodeOutcome(const lazy::ByteString& in) {
  auto r = decodeOrFail<T>(in);
  if (r.isLeft()) {
    const auto& [rest, off, msg] = r.left();
    return Outcome{false, off, rest.unpack(), msg};
  }
  const auto& [rest, off, v] = r.right();
  (void)v;
  return Outcome{true, off, rest.unpack(), ""};
}
template <class T>
Outcome decodeOutcome(const Bytes& in) {
  return decodeOutcome<T>(lazyOf(in));
}

// The value of a decode that must succeed and consume every byte.
template <class T>
T decodeAll(const Bytes& in) {
  auto r = decodeOrFail<T>(lazyOf(in));
  if (r.isLeft()) {
    ADD_FAILURE() << "decode failed: " << std::get<2>(r.left()) << " at " << std::get<1>(r.left());
    throw std::runtime_error("decode failed");
  }
  EXPECT_EQ(std::get<1>(r.right()), Int64(in.size()));
  return std::get<2>(r.right());
}

// n as 8 bytes, most significant first; parts joined in order.
inline Bytes be64(Int64 v) {
  Bytes b(8);
  for (int i = 0; i < 8; ++i) b[size_t(i)] = Word8(Word64(v) >> (56 - 8 * i));
  return b;
}
inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace strata::binary::test
