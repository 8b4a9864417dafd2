// Checks of the generated wide sums (strata_test/WideSum*.hpp): every tag of a
// sum of n alternatives, byte for byte. Alternative k holds nothing (k % 3 ==
// 0), a Word8 (1) or an Int and a Word16 (2); the tests give those fields
// the values below.
#pragma once

#include "test_class_support.hpp"

namespace strata::binary::test {

inline Word8 wideByte(size_t k) { return Word8(k * 7 + 1); }
inline Int wideInt(size_t k) { return -Int(k) * 1000003; }
inline Word16 wideWord(size_t k) { return Word16(k * 3 + 0x100); }

// The tag of position k of n, big-endian in the width n gives, then k's fields.
inline Bytes wideBytes(size_t n, size_t k) {
  Bytes b;
  Int w = tagWidth(n);
  for (Int i = w - 1; i >= 0; --i) b.push_back(Word8(Word64(k) >> (8 * i)));
  if (k % 3 == 1) b.push_back(wideByte(k));
  if (k % 3 == 2) {
    for (int i = 7; i >= 0; --i) b.push_back(Word8(Word64(wideInt(k)) >> (8 * i)));
    b.push_back(Word8(wideWord(k) >> 8));
    b.push_back(Word8(wideWord(k)));
  }
  return b;
}

// Every tag decodes to its own position and encodes back to the same bytes,
// from whole input and from one byte at a time; the first tag past the last
// fails just after it, where the width has room for it.
template <class T>
void checkEveryTag(size_t n, Int width) {
  ASSERT_EQ(describe::conCount<T>, n);
  EXPECT_EQ(tagWidth(n), width);
  for (size_t k = 0; k < n; ++k) {
    Bytes b = wideBytes(n, k);
    auto r = decodeOrFail<T>(lazyOf(b));
    ASSERT_TRUE(r.isRight()) << k;
    const T& v = std::get<2>(r.right());
    EXPECT_EQ(describe::conIndex(v), k);
    EXPECT_EQ(std::get<1>(r.right()), Int64(b.size()));
    EXPECT_EQ(encodeBytes(v), b) << k;
    auto c = decodeOrFail<T>(chunked(b, 1));
    ASSERT_TRUE(c.isRight()) << k;
    EXPECT_EQ(encodeBytes(std::get<2>(c.right())), b) << k;
  }
  if (Word64(n) >> (8 * width)) return;  // every tag of the width names a constructor
  Bytes bad;
  for (Int i = width - 1; i >= 0; --i) bad.push_back(Word8(Word64(n) >> (8 * i)));
  bad.push_back(0);
  Outcome o = decodeOutcome<T>(bad);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.offset, width);
  EXPECT_EQ(o.message, unknownConstructor);
}

}  // namespace strata::binary::test
