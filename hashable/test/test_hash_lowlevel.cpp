// The mixing step, the constants and the exported byte loop.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string_view>

#include "strata/Data/Hashable.hpp"
#include "strata/Control/Exception.hpp"

using namespace strata;
using namespace strata::hashable;

namespace test_hash_lowlevel {

// K is defaultSalt after one mixing step with the value 0, so one step from defaultSalt with any v
// gives K ^ v.
constexpr Int K = Int(0xaf63bd4c8601b7dfull);

// The length is passed on explicitly, so the view needs no terminating zero and may hold zero
// bytes.
Int fnv(std::string_view s, Int salt) {
  return hashable_fnv_hash(reinterpret_cast<const unsigned char*>(s.data()), Int(s.size()), salt);
}

TEST(HashLowLevel, Constants) {
  EXPECT_EQ(defaultSalt, -3750763034362895579);
  EXPECT_EQ(Word64(defaultSalt), 0xcbf29ce484222325ull);
  EXPECT_EQ(hashInt(defaultSalt, 0), K);
  // Two steps with the value 0 multiply by the square of 0x100000001b3. That square is 2^80 +
  // 0x366 * 2^40 + 0x2e329, and the 2^80 term drops out modulo 2^64.
  EXPECT_EQ(Word64(hashInt(hashInt(7, 0), 0)), Word64(7) * 0x366000002e329ull);
  static_assert(hashInt(defaultSalt, 0) == K, "usable in constant expressions");
}

TEST(HashLowLevel, MixingStep) {
  struct Case {
    Word64 salt, v, want;
  };
  // A step multiplies the salt first and then xors the value in: salt 1 and value 2 give
  // 0x100000001b3 ^ 2 = 0x100000001b1. In the last row, xor with all ones is a complement, which
  // is why the expected value is written with ~.
  const Case cases[] = {
      {0, 12345, 12345},                                          // salt 0 passes the value through
      {Word64(defaultSalt), 0, Word64(K)},
      {0x8000000000000000ull, 0, 0x8000000000000000ull},          // the product wraps
      {1, 2, 0x100000001b1ull},
      {Word64(defaultSalt), 5, 0xaf63bd4c8601b7daull},
      {~0ull, ~0ull, ~(~0ull * 0x100000001b3ull)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Word64(hashInt(Int(c.salt), Int(c.v))), c.want) << std::hex << c.salt << " " << c.v;
    EXPECT_EQ(hashInt64(Int(c.salt), Int64(c.v)), hashInt(Int(c.salt), Int(c.v)));
    EXPECT_EQ(hashWord64(Int(c.salt), c.v), hashInt(Int(c.salt), Int(c.v)));
  }
}

// The published 64-bit FNV-1 vectors, independent of the text above.
TEST(HashLowLevel, PublishedFnv1Vectors) {
  struct Case {
    std::string_view bytes;
    Word64 want;
  };
  // These vectors fix the order multiply, then xor. For "a" that is K ^ 0x61 = 0xaf63bd4c8601b7be;
  // xor before multiply (FNV-1a) gives other values.
  const Case cases[] = {
      {"", 0xcbf29ce484222325ull},
      {"a", 0xaf63bd4c8601b7beull},
      {"abc", 0xd8dcca186bafadcbull},
      {"foobar", 0x340d8765a4dda9c2ull},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Word64(fnv(c.bytes, defaultSalt)), c.want) << c.bytes;
    EXPECT_EQ(Word64(fnvBytes(reinterpret_cast<const Word8*>(c.bytes.data()), Int(c.bytes.size()), defaultSalt)),
              c.want);
  }
}

TEST(HashLowLevel, BytesAreUnsigned) {
  const unsigned char ff = 0xff;
  // From salt 0 the byte comes through unchanged. A signed byte would be widened to -1 instead of
  // 255.
  EXPECT_EQ(hashable_fnv_hash(&ff, 1, 0), 0xff);
  const unsigned char hi[] = {0x80, 0xc3, 0xa9};
  Word64 h = 5;
  for (unsigned char b : hi) h = (h * 0x100000001b3ull) ^ b;
  EXPECT_EQ(Word64(hashable_fnv_hash(hi, 3, 5)), h);
}

TEST(HashLowLevel, CountOfZeroOrLessGivesTheSalt) {
  const unsigned char b[] = {1, 2, 3};
  // The minimum Int is here because a count turned into an unsigned number would become huge and
  // run far past the three bytes.
  for (Int n : {Int(0), Int(-1), Int(-1000000), std::numeric_limits<Int>::min()}) {
    EXPECT_EQ(hashable_fnv_hash(b, n, 77), 77);
    EXPECT_EQ(hashable_fnv_hash_offset(b, 1, n, -5), -5);
    EXPECT_EQ(fnvBytes(b, n, 9), 9);
  }
  // With a count of 0 no byte is read, so a null address is acceptable.
  EXPECT_EQ(hashable_fnv_hash(nullptr, 0, 3), 3);
}

// The arguments are address, offset, count, salt. Offset 3 and count 2 cover "de".
TEST(HashLowLevel, OffsetFormIsTheShiftedAddress) {
  const unsigned char b[] = "abcdefgh";
  for (Int salt : {Int(0), defaultSalt, Int(-1)}) {
    EXPECT_EQ(hashable_fnv_hash_offset(b, 3, 2, salt), hashable_fnv_hash(b + 3, 2, salt));
    EXPECT_EQ(hashable_fnv_hash_offset(b, 0, 8, salt), hashable_fnv_hash(b, 8, salt));
  }
}

TEST(HashLowLevel, SupportFunctionsAreExportedByName) {
  // The lookup uses the plain name, so the functions need C linkage and must be visible to the
  // dynamic linker.
  void* f = dlsym(RTLD_DEFAULT, "hashable_fnv_hash");
  void* g = dlsym(RTLD_DEFAULT, "hashable_fnv_hash_offset");
  ASSERT_NE(f, nullptr);
  ASSERT_NE(g, nullptr);
  // A symbol lookup carries no type, so the signature is spelled out by hand and has to match the
  // real function.
  auto fn = reinterpret_cast<std::int64_t (*)(const unsigned char*, std::int64_t, std::int64_t)>(f);
  EXPECT_EQ(Word64(fn(reinterpret_cast<const unsigned char*>("a"), 1, defaultSalt)), 0xaf63bd4c8601b7beull);
}

TEST(HashLowLevel, PointerHashIsAnAction) {
  const char* text = "abc";
  IO<Int> act = hashPtr(Ptr<void>{const_cast<char*>(text)}, 3);
  // hashPtr starts from defaultSalt, which is why the published vector for "abc" comes back.
  EXPECT_EQ(Word64(runIO(act)), 0xd8dcca186bafadcbull);
  EXPECT_EQ(runIO(hashPtrWithSalt(Ptr<void>{const_cast<char*>(text)}, 1, 0)), 'a');
}

TEST(HashLowLevel, ByteArrayRangesAreChecked) {
  ByteArray a = ByteArray::pack({'a', 'b', 'c', 'd', 'e'});
  EXPECT_EQ(hashByteArrayWithSalt(a, 2, 2, defaultSalt), fnv("cd", defaultSalt));
  EXPECT_EQ(hashByteArray(a, 0, 5), fnv("abcde", defaultSalt));
  EXPECT_EQ(hashByteArrayWithSalt(a, 5, 0, 11), 11);   // the empty range at the end
  EXPECT_EQ(hashByteArrayWithSalt(a, 1, -3, 11), 11);  // a negative length hashes nothing
  struct Bad {
    Int off, len;
  };
  // An offset must lie in 0 to 5 and the length must not exceed what remains. With {2, max} the
  // sum of offset and length would overflow, so it cannot simply be compared with the size. {-1,
  // -1} shows that a negative length does not excuse a bad offset.
  const Bad bad[] = {{-1, 1}, {6, 0}, {0, 6}, {4, 2}, {2, std::numeric_limits<Int>::max()}, {-1, -1}};
  for (const Bad& b : bad) EXPECT_THROW(hashByteArrayWithSalt(a, b.off, b.len, 0), ErrorCall) << b.off << " " << b.len;
  EXPECT_EQ(hashByteArrayWithSalt(ByteArray(), 0, 0, 4), 4);
}

}  // namespace test_hash_lowlevel
