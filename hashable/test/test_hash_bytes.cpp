// Byte sequences and texts: where the length goes, and chunking.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "strata/Data/Hashable.hpp"

using namespace strata;
using namespace strata::hashable;
using bytestring::ByteString;
using bytestring::ShortByteString;
using text::Text;
namespace lazy = strata::bytestring::lazy;
using LazyText = strata::text::lazy::Text;

namespace test_hash_bytes {

constexpr Word64 P = 0x100000001b3ull;
constexpr Int K = Int(0xaf63bd4c8601b7dfull);
// Multiplies as Word64 because signed overflow would be undefined; mix(0, v) is v and mix(1, 0) is
// P.
Int mix(Int s, Int v) { return Int((Word64(s) * P) ^ Word64(v)); }
// Expected values come from the exported C loop, not from hashWithSalt. The size is passed along,
// so zero bytes inside s count too.
Int fnv(std::string_view s, Int salt) {
  return hashable_fnv_hash(reinterpret_cast<const unsigned char*>(s.data()), Int(s.size()), salt);
}

// No bytes leave the salt as it is, so one step with the length 0 remains. Length-first and
// length-last forms therefore agree here, though they part for longer input.
TEST(HashBytes, EmptySequencesMixOnlyALength) {
  for (Int s : {Int(0), Int(17), defaultSalt}) {
    EXPECT_EQ(hashWithSalt(s, ByteString()), mix(s, 0));
    EXPECT_EQ(hashWithSalt(s, ShortByteString()), mix(s, 0));
    EXPECT_EQ(hashWithSalt(s, Text()), mix(s, 0));
    EXPECT_EQ(hashWithSalt(s, lazy::ByteString()), mix(s, 0));
    EXPECT_EQ(hashWithSalt(s, LazyText()), mix(s, 0));
    EXPECT_EQ(hashWithSalt(s, ByteArray()), mix(s, 0));
  }
  EXPECT_EQ(hash(ByteString()), K);
  EXPECT_EQ(hash(ShortByteString()), K);
  EXPECT_EQ(hash(Text()), K);
  EXPECT_EQ(hash(lazy::ByteString()), K);
  EXPECT_EQ(hash(LazyText()), K);
}

// The length goes into the salt before the bytes: for abc the starting value is mix(defaultSalt,
// 3), and the three bytes are folded from there.
TEST(HashBytes, StrictFormsMixTheLengthFirst) {
  ByteString abc = ByteString::fromString("abc");
  EXPECT_EQ(Word64(hash(abc)), 0x32c0097f8ebd35d4ull);
  EXPECT_EQ(hash(abc), fnv("abc", mix(defaultSalt, 3)));
  EXPECT_EQ(hash(ShortByteString::toShort(abc)), hash(abc));
  EXPECT_EQ(hash(Text::pack("abc")), hash(abc));
  EXPECT_EQ(hashWithSalt(-4, Text::pack("abc")), hashWithSalt(-4, abc));
  // A slice hashes its own bytes only, for byte strings and texts alike.
  EXPECT_EQ(hash(ByteString::fromString("abcde").drop(2).take(2)), hash(ByteString::fromString("cd")));
  Text cd = Text::pack("abcde").drop(2).take(2);
  // Confirms that cd starts inside a larger buffer; at offset 0 the next check would not show that
  // the hash honours the offset.
  EXPECT_NE(cd.offset(), 0);
  EXPECT_EQ(hash(cd), hash(Text::pack("cd")));
}

// The bytes run through first and the length 3 is mixed last, so ab + c, a + empty + bc and a
// single abc fold the same bytes and reach the same value.
TEST(HashBytes, LazyFormsMixTheLengthLastWhateverTheChunks) {
  const Word64 want = 0x2ed9327efb844ff2ull;
  ByteString ab = ByteString::fromString("ab"), c = ByteString::fromString("c");
  EXPECT_EQ(Word64(hash(lazy::ByteString::fromStrict(ByteString::fromString("abc")))), want);
  EXPECT_EQ(Word64(hash(lazy::ByteString::fromChunks({ab, c}))), want);
  EXPECT_EQ(Word64(hash(lazy::ByteString::fromChunks({ByteString::fromString("a"), ByteString(),
                                                      ByteString::fromString("bc")}))),
            want);
  EXPECT_EQ(Word64(hash(LazyText::pack("abc"))), want);
  EXPECT_EQ(Word64(hash(LazyText::pack("abc", 1))), want);
  EXPECT_EQ(hash(LazyText::fromChunks({Text::pack("ab"), Text::pack("c")})), Int(want));
  for (Int s : {Int(0), Int(99)}) EXPECT_EQ(hashWithSalt(s, lazy::ByteString::fromChunks({ab, c})), mix(fnv("abc", s), 3));
  // Strict and lazy values with the same bytes differ.
  EXPECT_NE(hash(ByteString::fromString("abc")), hash(lazy::ByteString::fromStrict(ByteString::fromString("abc"))));
}

// The counter shows when the deferred tail runs: building l leaves it at 0 and one hash raises it
// to exactly 1. The lambda holds produced by reference, so the tail may be forced only while this
// scope lives.
TEST(HashBytes, LazyChunksAreForcedAsTheLoopReachesThem) {
  int produced = 0;
  lazy::ByteString tail = lazy::ByteString::defer([&] {
    ++produced;
    return lazy::ByteString::fromStrict(ByteString::fromString("c"));
  });
  lazy::ByteString l(ByteString::fromString("ab"), tail);
  EXPECT_EQ(produced, 0);
  EXPECT_EQ(Word64(hash(l)), 0x2ed9327efb844ff2ull);
  EXPECT_EQ(produced, 1);
}

// All bytes are folded first, then the number of complete 8-byte words: 15 bytes give 1, 16 give
// 2. The empty and the 7-byte array both mix 0 and differ only through the body.
TEST(HashBytes, ByteArraysMixTheirWholeWordCount) {
  struct Case {
    int bytes;
    Int words;
  };
  for (Case c : {Case{0, 0}, Case{7, 0}, Case{8, 1}, Case{15, 1}, Case{16, 2}}) {
    std::vector<Word8> v(size_t(c.bytes), 0xab);
    ByteArray a = ByteArray::pack(v);
    Int body = hashable_fnv_hash(v.data(), c.bytes, 21);
    EXPECT_EQ(hashWithSalt(21, a), mix(body, c.words)) << c.bytes;
    EXPECT_EQ(hash(a), hashWithSalt(defaultSalt, a));
  }
}

TEST(HashBytes, NonAsciiTextHashesItsUtf8Units) {
  Text t = Text::pack("\xc3\xa9t\xc3\xa9");  // été
  EXPECT_EQ(t.length(), 3);
  // The length mixed in is the UTF-8 byte count, not the character count: 2 + 1 + 2 bytes make 5,
  // while length() gives 3.
  Int want = fnv("\xc3\xa9t\xc3\xa9", mix(7, 5));
  EXPECT_EQ(hashWithSalt(7, t), want);
  EXPECT_EQ(hashWithSalt(7, text::encodeUtf8(t)), want);
  EXPECT_EQ(hash(LazyText::pack("\xc3\xa9t\xc3\xa9", 1)), hash(lazy::ByteString::fromStrict(text::encodeUtf8(t))));
}

}  // namespace test_hash_bytes
