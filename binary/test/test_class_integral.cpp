// Fixed-width integers, against golden bytes from Python's struct, and the
// counted readers every sequence uses.
#include "test_class_support.hpp"

namespace strata::binary::test {
namespace {

#include "class_vectors.inc"

template <class T>
void checkFixed(const FixedVector& v) {
  T x = T(v.bits);
  EXPECT_EQ(encodeBytes(x), v.bytes) << v.type << " " << v.bits;
  EXPECT_EQ(decodeAll<T>(v.bytes), x) << v.type;
}

TEST(ClassIntegral, GoldenBytesFromStruct) {
  for (const FixedVector& v : fixedVectors) {
    String t = v.type;
    if (t == "Int") checkFixed<Int>(v);
    else if (t == "Int64") checkFixed<Int64>(v);
    else if (t == "Word") checkFixed<Word>(v);
    else if (t == "Word64") checkFixed<Word64>(v);
    else if (t == "Int32") checkFixed<Int32>(v);
    else if (t == "Word32") checkFixed<Word32>(v);
    else if (t == "Int16") checkFixed<Int16>(v);
    else if (t == "Word16") checkFixed<Word16>(v);
    else if (t == "Int8") checkFixed<Int8>(v);
    else if (t == "Word8") checkFixed<Word8>(v);
    else ADD_FAILURE() << t;
  }
}

TEST(ClassIntegral, SameWidthTypesShareTheirBits) {
  EXPECT_EQ(decodeAll<Word16>(encodeBytes(Int16(-1))), 65535);
  EXPECT_EQ(decodeAll<Int16>(Bytes{0x80, 0x00}), -32768);
  EXPECT_EQ(decodeAll<Word16>(Bytes{0x80, 0x00}), 32768);
  EXPECT_EQ(decodeAll<Int64>(encodeBytes(Int(-7))), -7);
  EXPECT_EQ(decodeAll<Word>(encodeBytes(Word64(1) << 63)), Word(1) << 63);
}

TEST(ClassIntegral, ListWritersMatchTheDefaultListWriter) {
  EXPECT_EQ(encodeBytes(List<Word16>{1, 2}), (Bytes{0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 2}));
  EXPECT_EQ(encodeBytes(List<Int>{}), Bytes(8, 0));
  // Long enough to cross several output buffers; each element whole in one.
  std::vector<Int32> v;
  for (Int32 i = 0; i < 30000; ++i) v.push_back(i * 7919 - 100000);
  List<Int32> xs(v);
  EXPECT_EQ(runPut(putList(xs)).unpack(), runPut(defaultPutList(xs)).unpack());
  EXPECT_EQ(decodeAll<List<Int32>>(encodeBytes(xs)), xs);
}

TEST(ClassIntegral, ShortInputFailsAtTheStartOfTheValue) {
  Outcome a = decodeOutcome<Int32>(Bytes{1, 2, 3});
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.offset, 0);
  EXPECT_EQ(a.message, "not enough bytes");
  Outcome b = decodeOutcome<std::pair<Int, Int32>>(Bytes(11, 0));
  EXPECT_FALSE(b.ok);
  EXPECT_EQ(b.offset, 8);
  EXPECT_EQ(b.message, "not enough bytes");
}

TEST(ClassIntegral, ValueSplitAcrossChunks) {
  // 0xAA at the end of one chunk, the rest and a trailing byte in the next.
  lazy::ByteString in = lazy::ByteString::fromChunks({ByteString{0xAA}, ByteString{0xBB, 0xCC, 0xDD, 0x07}});
  auto r = decodeOrFail<std::pair<Word32, Word8>>(in);
  ASSERT_TRUE(r.isRight());
  EXPECT_EQ(std::get<2>(r.right()), (std::pair<Word32, Word8>(0xAABBCCDD, 7)));
}

TEST(ClassIntegral, CountedIntListReader) {
  auto r0 = runGetOrFail(getIntList(0), lazyOf(Bytes{1, 2, 3}));
  ASSERT_TRUE(r0.isRight());
  EXPECT_EQ(std::get<1>(r0.right()), 0);
  EXPECT_TRUE(std::get<2>(r0.right()).null());
  Bytes two = encodeBytes(Int(-5));
  Bytes b = encodeBytes(Int(6));
  two.insert(two.end(), b.begin(), b.end());
  EXPECT_EQ(runGet(getIntList(2), lazyOf(two)), (List<Int>{-5, 6}));
}

}  // namespace
}  // namespace strata::binary::test
