// Fixed-width integers, against golden bytes from Python's struct, and the
// counted readers every sequence uses.
#include "test_class_support.hpp"

namespace strata::binary::test {

#include "class_vectors.inc"

namespace test_class_integral {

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

// Lists of every shape the writer walks by runs: cons cells, segments
// entered mid-way, several segments, a taken repetition. Each written after
// a prefix of 0..9 bytes, so that runs meet buffer ends at every alignment.
template <class T>
void checkListShapes() {
  std::vector<T> v;
  for (Int i = 0; i < 9000; ++i) v.push_back(T(i * 40503 + 7));
  std::vector<std::vector<T>> ps;
  for (size_t i = 0; i < v.size(); i += 1000) ps.emplace_back(v.begin() + long(i), v.begin() + long(i + 1000));
  std::vector<T> w(v.begin(), v.begin() + 10);
  const List<T> shapes[] = {
      List<T>(v),
      drop(3, List<T>(v)),
      List<T>::fromVectors(std::move(ps)),
      cons(T(1), drop(2500, List<T>::fromVectors({v, w, v}))),
      take(20001, cycle(drop(4, List<T>(w)))),
      append(take(3, List<T>(v)), List<T>(v)),
      List<T>(),
  };
  for (const List<T>& xs : shapes) {
    const Bytes want = runPut(defaultPutList(xs)).unpack();
    for (size_t pre = 0; pre < 10; ++pre) {
      Bytes got = runPut(appendPut(putByteString(ByteString::pack(Bytes(pre, 0xEE))), putList(xs))).unpack();
      ASSERT_EQ(got.size(), pre + want.size());
      EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin() + long(pre))) << sizeof(T) << " after " << pre;
    }
    EXPECT_EQ(decodeAll<List<T>>(want), xs);
  }
}

TEST(ClassIntegral, ListWritersWalkEveryShapeOfList) {
  checkListShapes<Word8>();
  checkListShapes<Int16>();
  checkListShapes<Word32>();
  checkListShapes<Int64>();
  checkListShapes<Int>();
}

// Whatever the chunking, a decoded list has the same elements (or the same
// failure); chunks of many elements give segments, not a cell per element.
template <class T>
void checkChunkings() {
  std::vector<T> v;
  for (Int i = 0; i < 3000; ++i) v.push_back(T(i * 2654435761u));
  const Bytes whole = encodeBytes(List<T>(v));
  Bytes cut = whole;
  cut.resize(whole.size() - sizeof(T) / 2 - 1);  // the last element incomplete
  Bytes over = whole;
  over[7] += 1;  // one element more than the input holds
  const Outcome cutWant = decodeOutcome<List<T>>(cut), overWant = decodeOutcome<List<T>>(over);
  EXPECT_FALSE(cutWant.ok);
  EXPECT_EQ(cutWant.message, "not enough bytes");
  EXPECT_EQ(cutWant.offset, Int64(8 + (cut.size() - 8) / sizeof(T) * sizeof(T)));  // the incomplete element
  EXPECT_EQ(overWant.offset, Int64(over.size()));
  for (size_t size : {size_t(1), size_t(2), size_t(3), size_t(4), size_t(5), size_t(6), size_t(7), size_t(61),
                      size_t(4096), whole.size()}) {
    auto r = decodeOrFail<List<T>>(chunked(whole, size));
    ASSERT_TRUE(r.isRight()) << size;
    const List<T>& xs = std::get<2>(r.right());
    EXPECT_EQ(xs.toVector(), v) << size;
    if (size >= 4096) {
      size_t longest = 0;
      for (auto it = xs.begin(); it != xs.end(); it.skip(it.run().size())) longest = std::max(longest, it.run().size());
      EXPECT_GE(longest, std::min(v.size(), size / sizeof(T) - 8)) << size;
    }
    Outcome c = decodeOutcome<List<T>>(chunked(cut, size)), o = decodeOutcome<List<T>>(chunked(over, size));
    EXPECT_EQ(c.ok, cutWant.ok);
    EXPECT_EQ(c.offset, cutWant.offset) << size;
    EXPECT_EQ(c.message, cutWant.message);
    EXPECT_EQ(o.offset, overWant.offset) << size;
    EXPECT_EQ(o.message, overWant.message);
  }
}

TEST(ClassIntegral, ListReadersAgreeOnEveryChunking) {
  checkChunkings<Word8>();
  checkChunkings<Word16>();
  checkChunkings<Int32>();
  checkChunkings<Int64>();
}

// A long list read from many chunks is a few parts filled in place, not a
// part per chunk or per few elements; a count far beyond the input reserves
// no more than what has been read and fails where the input ends.
TEST(ClassIntegral, LongListsAreFewPartsAndTheirCountIsNotTrusted) {
  std::vector<Int64> v(20000);
  for (size_t i = 0; i < v.size(); ++i) v[i] = Int64(i * 0x9E3779B97F4A7C15ull);
  const Bytes whole = encodeBytes(List<Int64>(v));
  for (size_t size : {size_t(3), size_t(4096), size_t(32752)}) {
    auto r = decodeOrFail<List<Int64>>(chunked(whole, size));
    ASSERT_TRUE(r.isRight()) << size;
    const List<Int64>& xs = std::get<2>(r.right());
    EXPECT_EQ(xs.toVector(), v) << size;
    size_t parts = 0;
    for (auto it = xs.begin(); it != xs.end(); it.skip(it.run().size())) ++parts;
    EXPECT_LE(parts, size_t(16)) << size;
  }
  Bytes huge = whole;
  huge[0] = 0x40;  // 2^62 more elements than the input holds
  const Outcome o = decodeOutcome<List<Int64>>(chunked(huge, 4096));
  EXPECT_EQ(o.message, "not enough bytes");
  EXPECT_EQ(o.offset, Int64(whole.size()));
}

// A long list's parts are blocks that a dropped list leaves to the next
// decode: what still holds one of them (a later stretch of the list, a
// copy) keeps it from being handed out again, and a decode that reuses the
// blocks of a list no one holds reads its own elements.
TEST(ClassIntegral, DecodedPartsAreReusedOnlyOnceNobodyHoldsThem) {
  std::vector<Int64> v(300000), w(300000);
  for (size_t i = 0; i < v.size(); ++i) {
    v[i] = Int64(i * 0x9E3779B97F4A7C15ull);
    w[i] = ~v[i];
  }
  const Bytes bv = encodeBytes(List<Int64>(v)), bw = encodeBytes(List<Int64>(w));
  List<Int64> rest, copy;
  {
    List<Int64> xs = decodeAll<List<Int64>>(bv);
    rest = drop(250000, xs);
    copy = xs;
  }
  for (int round = 0; round < 3; ++round) {
    const List<Int64> ys = decodeAll<List<Int64>>(round == 1 ? bv : bw);
    EXPECT_EQ(ys.toVector(), round == 1 ? v : w) << round;
  }
  EXPECT_EQ(copy.toVector(), v);
  EXPECT_EQ(rest.toVector(), std::vector<Int64>(v.begin() + 250000, v.end()));
  copy = List<Int64>();
  const List<Int64> zs = decodeAll<List<Int64>>(bw);
  EXPECT_EQ(zs.toVector(), w);
  EXPECT_EQ(rest.toVector(), std::vector<Int64>(v.begin() + 250000, v.end()));
}

}  // namespace test_class_integral
}  // namespace strata::binary::test
