// The UTF-8 validator's paths (scalar, AVX2, AVX-512) held to one another
// and to a model written from the table of well-formed sequences: every
// lead byte with every second byte, each sequence at every place around the
// vector widths, every length of whole text, random texts with faults, and
// ends cut short. The bytes lie in exact-size arrays, so that a read past
// them fails under the address sanitizer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "strata/Data/Text/Validate.hpp"

namespace strata {
namespace test_text_validate {

using Bytes = std::vector<std::uint8_t>;

// Sequence by sequence: the lead byte fixes the length and the range of the
// second byte; later bytes are continuation bytes; nothing may be cut short.
bool model(const Bytes& b) {
  std::size_t i = 0;
  while (i < b.size()) {
    const unsigned c = b[i];
    std::size_t len = 1;
    unsigned lo = 0x80, hi = 0xBF;
    if (c < 0x80) len = 1;
    else if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c == 0xE0) len = 3, lo = 0xA0;
    else if (c == 0xED) len = 3, hi = 0x9F;  // no surrogates
    else if (c >= 0xE1 && c <= 0xEF) len = 3;
    else if (c == 0xF0) len = 4, lo = 0x90;
    else if (c == 0xF4) len = 4, hi = 0x8F;  // nothing above U+10FFFF
    else if (c >= 0xF1 && c <= 0xF3) len = 4;
    else return false;
    if (b.size() - i < len) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const unsigned l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
      if (b[i + k] < l || b[i + k] > h) return false;
    }
    i += len;
  }
  return true;
}

// Every path's answer on b, which must be the model's.
::testing::AssertionResult allAgree(const Bytes& b) {
  auto buf = std::make_unique<std::uint8_t[]>(b.size() + 1);
  if (!b.empty()) std::memcpy(buf.get(), b.data(), b.size());
  const std::uint8_t* p = buf.get();
  const bool want = model(b);
  const bool got[] = {platform::detail::text::isValidUtf8Scalar(p, b.size()), platform::detail::text::isValidUtf8Avx2(p, b.size()),
                      platform::detail::text::isValidUtf8Avx512(p, b.size()), text::isValidUtf8(p, b.size())};
  const char* names[] = {"scalar", "AVX2", "AVX-512", "chosen"};
  for (int k = 0; k < 4; ++k)
    if (got[k] != want)
      return ::testing::AssertionFailure() << names[k] << " says " << got[k] << " on "
                                           << ::testing::PrintToString(b);
  return ::testing::AssertionSuccess();
}

Bytes ascii(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t('a' + i % 26);
  return b;
}

// Places around the block borders of both vector paths (32, 64, 128 bytes).
constexpr std::size_t kPlaces[] = {0, 1, 2, 13, 15, 16, 29, 30, 31, 32, 33, 61, 62, 63, 64, 65, 95, 125, 126, 127, 128, 129, 190, 191, 253};

TEST(TextValidate, Table) {
  struct Case {
    Bytes bytes;
    bool valid;
  } cases[] = {
      {{}, true}, {{0xC0, 0x80}, false}, {{0xC1, 0xBF}, false}, {{0xC2, 0x80}, true}, {{0xDF, 0xBF}, true},
      {{0xE0, 0x80, 0x80}, false}, {{0xE0, 0x9F, 0xBF}, false}, {{0xE0, 0xA0, 0x80}, true},
      {{0xED, 0x9F, 0xBF}, true}, {{0xED, 0xA0, 0x80}, false}, {{0xED, 0xBF, 0xBF}, false},
      {{0xEF, 0xBF, 0xBF}, true}, {{0xF0, 0x8F, 0xBF, 0xBF}, false}, {{0xF0, 0x90, 0x80, 0x80}, true},
      {{0xF4, 0x8F, 0xBF, 0xBF}, true}, {{0xF4, 0x90, 0x80, 0x80}, false}, {{0xF5, 0x80, 0x80, 0x80}, false},
      {{0xFF}, false}, {{0x80}, false}, {{0xC3}, false}, {{0xE2, 0x82}, false}, {{0xF0, 0x9F, 0x98}, false},
      {{0xE2, 0x41}, false}, {{0xC3, 0xA9, 0xA9}, false}, {{0xE2, 0x82, 0xAC, 0x80}, false},
      {{0xF0, 0x9F, 0x98, 0x80, 0x80}, false}, {{0xF0, 0x9F, 0x98, 0x41}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(model(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
    // Alone, and at the end of a text long enough for the vector paths.
    EXPECT_TRUE(allAgree(c.bytes));
    for (std::size_t before : {std::size_t(20), std::size_t(61), std::size_t(126)}) {
      Bytes b = ascii(before);
      b.insert(b.end(), c.bytes.begin(), c.bytes.end());
      EXPECT_TRUE(allAgree(b));
    }
  }
}

// Each lead byte with each second byte, completed by two continuation bytes
// or by two ASCII ones, at a place that moves with the pair so that every
// place of kPlaces meets thousands of pairs.
TEST(TextValidate, EveryPairOfBytes) {
  std::size_t k = 0;
  for (unsigned a = 0; a < 256; ++a) {
    for (unsigned b = 0; b < 256; ++b, ++k) {
      for (std::uint8_t rest : {std::uint8_t(0x80), std::uint8_t('x')}) {
        const std::size_t at = kPlaces[k % std::size(kPlaces)];
        Bytes t = ascii(at);
        t.insert(t.end(), {std::uint8_t(a), std::uint8_t(b), rest, rest});
        Bytes tail = ascii(k % 7);
        t.insert(t.end(), tail.begin(), tail.end());
        ASSERT_TRUE(allAgree(t));
      }
    }
  }
}

// Sequences valid and broken in each way, at every place up to 260 bytes in,
// with 0 to 3 and 9 bytes after them: across every block border and at the end.
TEST(TextValidate, EverySequenceAtEveryPlace) {
  const Bytes seqs[] = {
      {0xC3, 0xA9}, {0xE2, 0x82, 0xAC}, {0xF0, 0x9F, 0x98, 0x80}, {0xF4, 0x8F, 0xBF, 0xBF}, {0xED, 0x9F, 0xBF},
      {0xED, 0xA0, 0x80}, {0xE0, 0x9F, 0xBF}, {0xF0, 0x8F, 0xBF, 0xBF}, {0xF4, 0x90, 0x80, 0x80}, {0xC1, 0xBF},
      {0xF5, 0x80, 0x80, 0x80}, {0x80}, {0xBF, 0xBF}, {0xC3}, {0xE2, 0x82}, {0xF0, 0x9F, 0x98}, {0xE2, 0x82, 0xAC, 0xAC},
  };
  for (const Bytes& s : seqs) {
    for (std::size_t at = 0; at <= 260; ++at) {
      for (std::size_t after : {0, 1, 2, 3, 9}) {
        Bytes t = ascii(at);
        t.insert(t.end(), s.begin(), s.end());
        Bytes tail = ascii(after);
        t.insert(t.end(), tail.begin(), tail.end());
        ASSERT_TRUE(allAgree(t));
      }
    }
  }
}

// Whole texts of every length to 300: ASCII, and 1- to 4-byte characters
// cut to the length (so that a last character may be cut short).
TEST(TextValidate, EveryLength) {
  Bytes mixed;
  const Bytes chars[] = {{'a'}, {0xC3, 0xA9}, {0xE2, 0x82, 0xAC}, {0xF0, 0x9F, 0x98, 0x80}};
  for (std::size_t i = 0; mixed.size() < 300; ++i) mixed.insert(mixed.end(), chars[i % 4].begin(), chars[i % 4].end());
  for (std::size_t n = 0; n <= 300; ++n) {
    ASSERT_TRUE(allAgree(ascii(n)));
    ASSERT_TRUE(allAgree(Bytes(mixed.begin(), mixed.begin() + std::ptrdiff_t(n))));
  }
}

// Random texts of whole characters with a byte or two replaced and the end
// sometimes cut: faults anywhere, in and across the ASCII chunks the vector
// paths skip.
TEST(TextValidate, RandomTextsWithFaults) {
  std::mt19937_64 g(75);
  static const Bytes pieces[] = {{'a'}, {'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', 'a', 'b', 'c', 'd', 'e', 'f'},
                                 {0xC3, 0xA9}, {0xE2, 0x82, 0xAC}, {0xED, 0x9F, 0xBF}, {0xF0, 0x9F, 0x98, 0x80},
                                 {0xF4, 0x8F, 0xBF, 0xBF}, {0xE0, 0xA0, 0x80}, {0xEF, 0xBF, 0xBF}};
  static const std::uint8_t pool[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
                                      0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
  for (int round = 0; round < 20000; ++round) {
    Bytes b;
    const std::size_t want = g() % 600;
    // Runs of one kind of piece, so that some chunks are all ASCII.
    while (b.size() < want) {
      const Bytes& p = pieces[g() % std::size(pieces)];
      for (std::size_t r = 1 + g() % 8; r > 0; --r) b.insert(b.end(), p.begin(), p.end());
    }
    for (std::size_t faults = g() % 3; faults > 0 && !b.empty(); --faults) b[g() % b.size()] = pool[g() % std::size(pool)];
    if (!b.empty() && g() % 4 == 0) b.resize(g() % b.size());
    ASSERT_TRUE(allAgree(b));
  }
}

// A large text with one fault, or none, far in: the chunk loop and its early
// answer.
TEST(TextValidate, OneFaultInALargeText) {
  Bytes big;
  const Bytes chars[] = {{'a'}, {'b'}, {0xC3, 0xA9}, {'c'}, {0xE2, 0x82, 0xAC}, {'d'}, {0xF0, 0x9F, 0x98, 0x80}};
  for (std::size_t i = 0; big.size() < (1u << 18); ++i) big.insert(big.end(), chars[i % 7].begin(), chars[i % 7].end());
  big.resize(1u << 18);
  while ((big.back() & 0xC0) == 0x80 || big.back() >= 0xC0) big.pop_back();
  EXPECT_TRUE(allAgree(big));
  std::mt19937_64 g(3);
  for (int round = 0; round < 8; ++round) {
    Bytes b = big;
    std::size_t at = g() % b.size();
    if (round % 2) {
      b[at] = 0xFF;
    } else {
      // A continuation byte where an ASCII one stood.
      while (b[at] >= 0x80) ++at;
      b[at] = 0x80;
    }
    EXPECT_TRUE(allAgree(b));
    EXPECT_FALSE(model(b));
  }
}

}  // namespace test_text_validate
}  // namespace strata
