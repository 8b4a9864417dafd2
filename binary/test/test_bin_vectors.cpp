// Golden bytes of every fixed-width writer and reader, from
// tools/gen_binary_vectors.py (Python's struct, independent of this code).
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "strata/Data/Binary/Get.hpp"
#include "strata/Data/Binary/Put.hpp"

using namespace strata;
using namespace strata::binary;

namespace test_bin_vectors {

// One golden row. name is a key of codecs(), bits is the value's raw pattern in the low bits of a
// Word64, and bytes is the expected encoding.
struct Vector {
  const char* name;
  Word64 bits;
  std::vector<Word8> bytes;
};

const std::vector<Vector> vectors = {
#include "bin_vectors.inc"
};

// Both directions speak Word64, which hides the value type and lets one loop test integers and
// floating-point numbers alike.
struct Codec {
  std::function<Put(Word64)> write;
  std::function<Get<Word64>()> read;
};

// Signed values pass through the unsigned type of the same width first, or the sign would be
// extended: Int8(-1) must give 0xFF, not sixty-four set bits. Floating-point values are taken by
// pattern, not by numeric value.
template <class T>
Word64 toBits(T v) {
  if constexpr (std::is_same_v<T, Float>) return floatToWord(v);
  else if constexpr (std::is_same_v<T, Double>) return doubleToWord(v);
  else {
    using U = std::make_unsigned_t<T>;
    return Word64(U(v));
  }
}
// The inverse of toBits: it keeps the low bits that fit T, so 0xFF becomes Int8(-1).
template <class T>
T fromBits(Word64 b) {
  if constexpr (std::is_same_v<T, Float>) return wordToFloat(Word32(b));
  else if constexpr (std::is_same_v<T, Double>) return wordToDouble(b);
  else return T(std::make_unsigned_t<T>(b));
}

// Adapts a typed writer and reader to raw bits. The value is converted before writing, and after
// reading by mapping over the decoder.
template <class T>
Codec codec(Put (*w)(T), Get<T> (*r)()) {
  return Codec{[w](Word64 b) { return w(fromBits<T>(b)); },
               [r] { return fmapG([](T v) { return toBits(v); }, r()); }};
}

// Built on the first call and kept, so the returned reference stays valid. C3(Word16, Word16) adds
// the keys "Word16be", "Word16le" and "Word16host".
const std::map<std::string, Codec>& codecs() {
  static const std::map<std::string, Codec> m = {
      {"Word8", codec<Word8>(putWord8, getWord8)},
      {"Int8", codec<Int8>(putInt8, getInt8)},
#define C3(T, N)                                         \
  {#N "be", codec<T>(put##N##be, get##N##be)},           \
  {#N "le", codec<T>(put##N##le, get##N##le)},           \
  {#N "host", codec<T>(put##N##host, get##N##host)},
      C3(Word16, Word16) C3(Int16, Int16) C3(Word32, Word32) C3(Int32, Int32)
      C3(Word64, Word64) C3(Int64, Int64) C3(Float, Float) C3(Double, Double)
#undef C3
  };
  return m;
}

}  // namespace test_bin_vectors
using namespace test_bin_vectors;

TEST(BinaryVectors, WritersProduceTheGoldenBytes) {
  for (const Vector& v : vectors) {
    SCOPED_TRACE(std::string(v.name) + " " + std::to_string(v.bits));
    // at throws for a name that has no codec, so a row cannot be skipped unnoticed.
    const Codec& c = codecs().at(v.name);
    EXPECT_EQ(runPut(c.write(v.bits)).unpack(), v.bytes);
  }
}

TEST(BinaryVectors, ReadersReturnTheBitsTheyWereWritten) {
  for (const Vector& v : vectors) {
    SCOPED_TRACE(std::string(v.name) + " " + std::to_string(v.bits));
    const Codec& c = codecs().at(v.name);
    // Whole, and split into one-byte chunks (the slow path of every reader).
    EXPECT_EQ(runGet(c.read(), lazy::ByteString::fromStrict(ByteString::pack(v.bytes))), v.bits);
    // An eight-byte value arrives here as eight chunks, so the reader has to gather it across
    // their borders.
    std::vector<ByteString> ones;
    for (Word8 b : v.bytes) ones.push_back(ByteString{b});
    EXPECT_EQ(runGet(c.read(), lazy::ByteString::fromChunks(ones)), v.bits);
  }
}

TEST(BinaryVectors, MachineWordWritersAreEightBytes) {
  // The expected bytes start with the lowest one, so this test holds on a little-endian machine
  // with 64-bit words.
  EXPECT_EQ(runPut(putWordhost(Word(0x0102030405060708ULL))).unpack(),
            (std::vector<Word8>{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(runPut(putInthost(Int(-2))).unpack(), (std::vector<Word8>{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(runGet(getInthost(), runPut(putInthost(Int(-2)))), Int(-2));
  EXPECT_EQ(runGet(getWordhost(), runPut(putWordhost(Word(7)))), Word(7));
}
