// The exported support functions: their tables, the validator against a
// small model, and the bounds on bytes that are not UTF-8.
#include <cstring>
#include <memory>

#include "cs_support.hpp"

using namespace cstest;

namespace test_cs_support {

const Word64 kNone = ~Word64(0);

std::int32_t valid(std::vector<Word8> b) { return compactstring_is_valid_utf8(b.data(), b.size()); }

// The validator written from the Unicode table of well-formed sequences,
// byte by byte, without the end-before-content rule's shortcuts.
std::int32_t modelValidate(const std::vector<Word8>& b) {
  size_t i = 0, n = b.size();
  while (i < n) {
    Word8 c = b[i];
    if (c < 0x80) { ++i; continue; }
    size_t len; Word8 lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c == 0xE0) { len = 3; lo = 0xA0; }
    else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) len = 3;
    else if (c == 0xED) { len = 3; hi = 0x9F; }
    else if (c == 0xF0) { len = 4; lo = 0x90; }
    else if (c >= 0xF1 && c <= 0xF3) len = 4;
    else if (c == 0xF4) { len = 4; hi = 0x8F; }
    else return 1;
    if (i + len > n) {
      // Two-byte sequences are cut short at -1 whatever follows; longer ones too.
      return std::int32_t(Int(n - i) - Int(len));
    }
    for (size_t k = 1; k < len; ++k) {
      Word8 lk = k == 1 ? lo : 0x80, hk = k == 1 ? hi : 0xBF;
      if (b[i + k] < lk || b[i + k] > hk) return 1;
    }
    i += len;
  }
  return 0;
}

}  // namespace test_cs_support
using namespace test_cs_support;

TEST(Validation, Table) {
  struct Case { std::vector<Word8> bytes; std::int32_t want; } cases[] = {
      {{}, 0}, {{0xC0, 0x80}, 1}, {{0xC1, 0xBF}, 1}, {{0xC2, 0x80}, 0}, {{0xE0, 0x80, 0x80}, 1},
      {{0xE0, 0x9F, 0xBF}, 1}, {{0xE0, 0xA0, 0x80}, 0}, {{0xED, 0x9F, 0xBF}, 0}, {{0xED, 0xA0, 0x80}, 1},
      {{0xF0, 0x8F, 0xBF, 0xBF}, 1}, {{0xF0, 0x90, 0x80, 0x80}, 0}, {{0xF4, 0x8F, 0xBF, 0xBF}, 0},
      {{0xF4, 0x90, 0x80, 0x80}, 1}, {{0xF5, 0x80, 0x80, 0x80}, 1}, {{0x80}, 1},
      // Cut short by the end.
      {{0xC3}, -1}, {{0xE2, 0x82}, -1}, {{0xE2}, -2}, {{0xF0, 0x9F, 0x98}, -1}, {{0xF0}, -3},
      {{0xE2, 0x41}, -1}, {{0xC0}, 1}, {{0x61, 0xC3, 0x28}, 1},
      // The ASCII run of eight bytes at a time, then a fault after it.
      {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0xFF}, 1}, {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0xC3}, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(valid(c.bytes), c.want) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(compactstring::isValidUtf8(raw(c.bytes)), c.want == 0);
  }
}

TEST(Validation, AgreesWithModelOnRandomBytes) {
  std::mt19937_64 g(7);
  // Bytes biased toward lead and continuation bytes, so that every row of the table is met.
  static const Word8 pool[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
                               0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
  for (int round = 0; round < 20000; ++round) {
    std::vector<Word8> b(g() % 12);
    for (Word8& x : b) x = g() % 3 == 0 ? Word8(g()) : pool[g() % sizeof(pool)];
    ASSERT_EQ(valid(b), modelValidate(b)) << ::testing::PrintToString(b);
  }
  // Long texts of whole characters and ASCII runs, one byte sometimes
  // replaced: faults inside and across the blocks the validator skips (up
  // to 128 bytes a step), and the answer of a last sequence cut short.
  static const std::vector<Word8> pieces[] = {{'a'}, {'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q'},
                                              {0xC3, 0xA9}, {0xE2, 0x82, 0xAC}, {0xED, 0x9F, 0xBF}, {0xF0, 0x9F, 0x98, 0x80},
                                              {0xF4, 0x8F, 0xBF, 0xBF}, {0xE0, 0xA0, 0x80}};
  for (int round = 0; round < 20000; ++round) {
    std::vector<Word8> b;
    size_t want = g() % 400;
    while (b.size() < want) {
      const auto& p = pieces[g() % (sizeof(pieces) / sizeof(pieces[0]))];
      b.insert(b.end(), p.begin(), p.end());
    }
    if (!b.empty() && g() % 2 == 0) b[g() % b.size()] = pool[g() % sizeof(pool)];
    if (!b.empty() && g() % 4 == 0) b.resize(g() % b.size());
    ASSERT_EQ(valid(b), modelValidate(b)) << ::testing::PrintToString(b);
  }
}

TEST(SupportFunctions, IndexingTable) {
  const Word8 b[] = {0x61, 0xC3, 0xA9};
  EXPECT_EQ(compactstring_index_ofs(b, 3, 1), 1u);
  EXPECT_EQ(compactstring_index_ofs(b, 3, 2), 3u);
  EXPECT_EQ(compactstring_index_ofs(b, 3, 5), 3u);
  EXPECT_EQ(compactstring_index_ofs(b, 3, 0), 0u);
  EXPECT_EQ(compactstring_index_ofs_rev(b, 3, 0), 1u);
  EXPECT_EQ(compactstring_index_ofs_rev(b, 3, 1), 0u);
  EXPECT_EQ(compactstring_index_ofs_rev(b, 3, 2), 3u);
  EXPECT_EQ(compactstring_index_cp_rev(b, 3, 0), 0xE9u);
  EXPECT_EQ(compactstring_index_cp_rev(b, 3, 1), 0x61u);
  EXPECT_EQ(compactstring_index_cp_rev(b, 3, 2), kNone);
  EXPECT_EQ(compactstring_index_cp(b, 3, 1), 0xE9u);
  EXPECT_EQ(compactstring_index_cp(b, 3, 2), kNone);
  EXPECT_EQ(compactstring_ofs_cp_rev(b, 3), 0xE9u);
  EXPECT_EQ(compactstring_ofs_cp_rev(b, 1), 0x61u);
  EXPECT_EQ(compactstring_ofs_cp(b, 1), 0xE9u);
  EXPECT_EQ(compactstring_length(b, 3), 2u);
  const Word8 four[] = {0xF0, 0x9F, 0x98, 0x80, 0xE2, 0x82, 0xAC};  // U+1F600 U+20AC
  EXPECT_EQ(compactstring_ofs_cp(four, 0), 0x1F600u);
  EXPECT_EQ(compactstring_ofs_cp_rev(four, 4), 0x1F600u);
  EXPECT_EQ(compactstring_ofs_cp_rev(four, 7), 0x20ACu);
  EXPECT_EQ(compactstring_index_ofs_rev(four, 7, 1), 0u);
}

TEST(SupportFunctions, EmptyBuffer) {
  const Word8* none = nullptr;
  EXPECT_EQ(compactstring_length(none, 0), 0u);
  EXPECT_EQ(compactstring_index_ofs(none, 0, 0), 0u);
  EXPECT_EQ(compactstring_index_ofs(none, 0, 3), 0u);
  EXPECT_EQ(compactstring_index_ofs_rev(none, 0, 0), 0u);
  EXPECT_EQ(compactstring_index_cp(none, 0, 0), kNone);
  EXPECT_EQ(compactstring_index_cp_rev(none, 0, 0), kNone);
  EXPECT_EQ(compactstring_is_ascii(none, 0), 1);
  EXPECT_EQ(compactstring_is_valid_utf8(none, 0), 0);
  EXPECT_EQ(compactstring_ascii_length(none, 0), 0u);
}

TEST(SupportFunctions, AsciiScans) {
  std::vector<Word8> twenty(20, 'x');
  twenty[13] = 0xC3;
  EXPECT_EQ(compactstring_ascii_length(twenty.data(), 20), 13u);
  std::vector<Word8> eight(8, 'y');
  EXPECT_EQ(compactstring_ascii_length(eight.data(), 8), 8u);
  EXPECT_EQ(compactstring_is_ascii(eight.data(), 8), 1);
  EXPECT_EQ(compactstring_is_ascii(twenty.data(), 20), 0);
  EXPECT_EQ(compactstring_is_ascii(twenty.data(), 13), 1);
  // One byte is read, not assumed: 0xC3 alone is not ASCII.
  const Word8 c3 = 0xC3, a = 'a';
  EXPECT_EQ(compactstring_is_ascii(&c3, 1), 0);
  EXPECT_EQ(compactstring_is_ascii(&a, 1), 1);
  // Seven ASCII bytes in an exact-size array: the byte past them is never read.
  auto seven = std::make_unique<Word8[]>(7);
  std::memset(seven.get(), 'z', 7);
  EXPECT_EQ(compactstring_is_ascii(seven.get(), 7), 1);
  seven[6] = 0x80;
  EXPECT_EQ(compactstring_is_ascii(seven.get(), 7), 0);
  EXPECT_TRUE(compactstring::isAscii(txt(U"plain text")));
  EXPECT_FALSE(compactstring::isAscii(txt(U"caf\u00e9")));
}

TEST(SupportFunctions, ModifiedUtf8Literals) {
  struct Case { const char* lit; Int len; std::vector<Word8> text; } cases[] = {
      {"a\xC0\x80" "b", -3, {0x61, 0x00, 0x62}},
      {"\xED\xA0\x80", -3, {0xEF, 0xBF, 0xBD}},
      {"plain \xC3\xA9", 8, {'p', 'l', 'a', 'i', 'n', ' ', 0xC3, 0xA9}},
      {"", 0, {}},
      // A sequence cut by the terminator is walked up to it and copied as it stands.
      {"x\xE2\x82", 3, {'x', 0xE2, 0x82}},
      {"\xC0\x80\xE2", -2, {0x00, 0xE2}},
  };
  for (const Case& c : cases) {
    const auto* s = reinterpret_cast<const Word8*>(c.lit);
    EXPECT_EQ(compactstring_mutf8_strlen(s), c.len) << c.lit;
    EXPECT_EQ(bytesOf(compactstring::fromLitMUtf8Addr(c.lit)), c.text) << c.lit;
  }
  EXPECT_EQ(bytesOf(compactstring::fromLitAsciiAddr("abc")), (std::vector<Word8>{'a', 'b', 'c'}));
  EXPECT_TRUE(compactstring::null(compactstring::fromLitAsciiAddr("")));
}

// Every function over raw bytes in exact-size arrays: under the address
// sanitizer any read outside them fails the test.
TEST(SupportFunctions, StayInsideTheBufferOnAnyBytes) {
  std::mt19937_64 g(11);
  for (int round = 0; round < 5000; ++round) {
    size_t n = 1 + g() % 9;
    auto buf = std::make_unique<Word8[]>(n);
    for (size_t i = 0; i < n; ++i) buf[i] = Word8(g() % 2 ? 0x80 + g() % 0x80 : g());
    const Word8* p = buf.get();
    Word64 len = compactstring_length(p, n);
    EXPECT_LE(len, n);
    for (Word64 i = 0; i <= n + 1; ++i) {
      EXPECT_LE(compactstring_index_ofs(p, n, i), n);
      EXPECT_LE(compactstring_index_ofs_rev(p, n, i), n);
      compactstring_index_cp(p, n, i);
      compactstring_index_cp_rev(p, n, i);
    }
    for (Word64 o = 1; o <= n; ++o) compactstring_ofs_cp_rev(p, o);
    compactstring_is_valid_utf8(p, n);
    EXPECT_LE(compactstring_ascii_length(p, n), n);
    compactstring_is_ascii(p, n);
    // The modified-UTF-8 pair over a NUL-terminated copy.
    auto z = std::make_unique<Word8[]>(n + 1);
    std::memcpy(z.get(), p, n);
    z[n] = 0;
    Int r = compactstring_mutf8_strlen(z.get());
    Int out = r < 0 ? -r : r;
    EXPECT_LE(out, Int(n));
    auto dst = std::make_unique<Word8[]>(size_t(out) + 1);
    if (r < 0) compactstring_mutf8_trans(z.get(), dst.get());
  }
}
