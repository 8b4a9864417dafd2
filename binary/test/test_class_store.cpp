// The direct store and the in-place readers: every shortcut must give the
// bytes and the outcomes of the general path it bypasses. The oracles are
// the independent writers (the representation tree's builders, the list of
// characters) and the same input fed in one-byte chunks, which never takes
// an in-place path.
#include <bit>
#include <cmath>
#include <limits>

#include "test_class_support.hpp"
#include "strata/Describe.hpp"

namespace strata::binary::test {

struct StoreRow {
  Int64 id;
  Double score;
  Word32 count;
  Bool flag;
  String name;
  friend bool operator==(const StoreRow&, const StoreRow&) = default;
};
STRATA_DATA_RECORD(StoreRow, "binary", "Test.StoreRow", "StoreRow", (id, score, count, flag, name))

// A record inside a record, and a field without the direct store.
struct StoreOuter {
  StoreRow row;
  Int8 k;
  friend bool operator==(const StoreOuter&, const StoreOuter&) = default;
};
STRATA_DATA_RECORD(StoreOuter, "binary", "Test.StoreOuter", "StoreOuter", (row, k))

struct StoreBag {
  String label;
  List<Int> xs;
  friend bool operator==(const StoreBag&, const StoreBag&) = default;
};
STRATA_DATA_RECORD(StoreBag, "binary", "Test.StoreBag", "StoreBag", (label, xs))

struct StoreCircle {
  Double r;
  friend bool operator==(const StoreCircle&, const StoreCircle&) = default;
};
struct StoreRect {
  Int32 w;
  Int32 h;
  friend bool operator==(const StoreRect&, const StoreRect&) = default;
};
struct StoreNone {
  friend bool operator==(const StoreNone&, const StoreNone&) = default;
};
STRATA_CON_PLAIN(StoreCircle, "StoreCircle", (r))
STRATA_CON_PLAIN(StoreRect, "StoreRect", (w, h))
STRATA_CON_PLAIN(StoreNone, "StoreNone", ())
struct StoreShape {
  std::variant<StoreCircle, StoreRect, StoreNone> v;
  StoreShape(StoreCircle c) : v(c) {}
  StoreShape(StoreRect r) : v(r) {}
  StoreShape(StoreNone n) : v(n) {}
  friend bool operator==(const StoreShape&, const StoreShape&) = default;
};
STRATA_DATA_SUM(StoreShape, "binary", "Test.StoreShape", v, (StoreCircle, StoreRect, StoreNone))

// A described type with a Binary of its own (a Word16 of v + 1): a record
// holding it must write and read it that way, never as its fields.
struct StoreOwn {
  Word8 v;
  friend bool operator==(const StoreOwn&, const StoreOwn&) = default;
};
STRATA_DATA_RECORD(StoreOwn, "binary", "Test.StoreOwn", "StoreOwn", (v))
struct StoreHolder {
  StoreOwn own;
  Bool b;
  friend bool operator==(const StoreHolder&, const StoreHolder&) = default;
};
STRATA_DATA_RECORD(StoreHolder, "binary", "Test.StoreHolder", "StoreHolder", (own, b))

}  // namespace strata::binary::test

namespace strata::binary {
template <>
struct Binary<test::StoreOwn> : BinaryDefaults<Binary<test::StoreOwn>, test::StoreOwn> {
  static Put put(const test::StoreOwn& x) { return putWord16be(Word16(x.v + 1)); }
  static Get<test::StoreOwn> get() {
    return fmapG([](Word16 w) { return test::StoreOwn{Word8(w - 1)}; }, getWord16be());
  }
};
}  // namespace strata::binary

namespace strata::binary::test {
namespace test_class_store {

static_assert(listwrite::Storable<StoreRow> && listwrite::Storable<StoreOuter> && listwrite::Storable<StoreShape>);
static_assert(!listwrite::Storable<StoreBag>);

// The bytes of the representation tree's writer, which never stores directly.
template <class T>
Bytes repBytes(const T& x) {
  return runPut(GBinaryPut<generics::Rep<T>>::gput(generics::from(x))).unpack();
}

// What store writes, checked against its bound.
template <class T>
Bytes storedBytes(const T& x) {
  Int bound = listwrite::storeBound(x);
  EXPECT_LE(bound, listwrite::storeLimit);
  std::vector<Word8> buf(size_t(bound) + 1, 0xEE);
  Word8* end = listwrite::store(buf.data(), x);
  EXPECT_LE(end - buf.data(), bound);
  EXPECT_EQ(buf[size_t(bound)], 0xEE);
  return Bytes(buf.data(), end);
}

const double kDoubles[] = {0.0,
                           -0.0,
                           1.0,
                           -2.5,
                           0.1,
                           1e300,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(),
                           -3 * std::numeric_limits<double>::denorm_min(),
                           1e-310,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};

// Well-formed text, a literal U+FFFD, a surrogate in its three-byte form, and
// stray bytes (written as U+FFFD each).
const char* const kStrings[] = {"", "a", "item-12345xxxxxxx", "h\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
                                "\xEF\xBF\xBD", "\xED\xA0\x80", "\x80", "a\xC0\x80z", "\xE2\x82", "\xF5\x80\x80\x80",
                                "\xF4\x90\x80\x80", "\xE0\x80\xAF"};

TEST(ClassStore, ScalarsStoreTheirPutBytes) {
  for (Int64 v : {Int64(0), Int64(-1), Int64(0x0102030405060708)}) {
    EXPECT_EQ(storedBytes(v), runPut(put(v)).unpack());
    EXPECT_EQ(storedBytes(Int16(v)), runPut(put(Int16(v))).unpack());
    EXPECT_EQ(storedBytes(Word8(v)), runPut(put(Word8(v))).unpack());
  }
  for (Bool b : {false, true}) EXPECT_EQ(storedBytes(b), runPut(put(b)).unpack());
  for (Ordering o : {LT, EQ, GT}) EXPECT_EQ(storedBytes(o), runPut(put(o)).unpack());
  for (Char c : {Char(0x41), Char(0xE9), Char(0xD800), Char(0x1F600)}) EXPECT_EQ(storedBytes(c), runPut(put(c)).unpack());
  for (double d : kDoubles) {
    SCOPED_TRACE(d);
    // The pair of decodeFloat in the Integer and Int formats, built here.
    auto [m, e] = decodeFloat(d);
    Bytes want = cat({runPut(putInteger(Integer(m))).unpack(), be64(e)});
    EXPECT_EQ(storedBytes(d), want);
    EXPECT_EQ(runPut(put(d)).unpack(), want);
    EXPECT_EQ(storedBytes(float(d)), runPut(put(float(d))).unpack());
  }
}

TEST(ClassStore, DecodeFloatMatchesTheLibraryDecomposition) {
  for (double d : kDoubles) {
    if (!std::isfinite(d) || d == 0) continue;
    int k = 0;
    double f = std::frexp(d, &k);
    EXPECT_EQ(decodeFloat(d), (std::pair<Int64, Int>(Int64(std::ldexp(f, 53)), k - 53))) << d;
    float x = float(d);
    if (x == 0 || !std::isfinite(x)) continue;
    float g = std::frexp(x, &k);
    EXPECT_EQ(decodeFloat(x), (std::pair<Int64, Int>(Int64(std::ldexp(g, 24)), k - 24))) << d;
  }
}

TEST(ClassStore, StringsAreTheirCharacterList) {
  for (const char* s : kStrings) {
    SCOPED_TRACE(testing::PrintToString(Bytes(s, s + std::strlen(s))));
    const String str(s);
    const std::u32string cs = toChars(str);
    Bytes want = encodeBytes(List<Char>(std::vector<Char>(cs.begin(), cs.end())));
    EXPECT_EQ(storedBytes(str), want);
    EXPECT_EQ(encodeBytes(str), want);
    EXPECT_EQ(runPut(put(str)).unpack(), want);
  }
}

TEST(ClassStore, DescribedTypesStoreTheRepresentationBytes) {
  const StoreRow row{-7, 0.1, 0xDEADBEEF, true, "h\xC3\xA9\x80"};
  const StoreOuter outer{row, -3};
  const StoreShape shapes[] = {StoreCircle{2.5}, StoreRect{-1, 70000}, StoreNone{}};
  EXPECT_EQ(storedBytes(row), repBytes(row));
  EXPECT_EQ(encodeBytes(row), repBytes(row));
  EXPECT_EQ(runPut(put(row)).unpack(), repBytes(row));
  EXPECT_EQ(encodeBytes(outer), repBytes(outer));
  for (const StoreShape& s : shapes) {
    EXPECT_EQ(storedBytes(s), repBytes(s));
    EXPECT_EQ(encodeBytes(s), repBytes(s));
  }
  // No direct store: the representation's writer, and the same bytes.
  const StoreBag bag{"bag", List<Int>{1, 2}};
  EXPECT_EQ(encodeBytes(bag), repBytes(bag));
}

TEST(ClassStore, FieldsWithTheirOwnBinaryKeepIt) {
  const StoreHolder h{{41}, true};
  EXPECT_FALSE(listwrite::Storable<StoreHolder>);
  EXPECT_EQ(encodeBytes(h), (Bytes{0, 42, 1}));
  EXPECT_EQ(decodeAll<StoreHolder>(Bytes{0, 42, 1}), h);
  EXPECT_EQ(decodeAll<List<StoreHolder>>(cat({be64(2), {0, 42, 1, 0, 1, 0}})),
            (List<StoreHolder>{h, StoreHolder{{0}, false}}));
}

std::vector<StoreRow> manyRows(size_t n, size_t longEvery) {
  std::vector<StoreRow> rows;
  for (size_t i = 0; i < n; ++i) {
    String name = "row-" + std::to_string(i);
    // Now and then a name past the store limit: that record goes through put.
    if (longEvery && i % longEvery == longEvery - 1) name.append(size_t(listwrite::storeLimit) + 100, 'q');
    rows.push_back(StoreRow{Int64(i) * 977, double(i) / 3, Word32(i), i % 2 == 0, name});
  }
  return rows;
}

TEST(ClassStore, ListsOfRecordsAcrossBuffersAndLongFields) {
  // 3000 records span several output buffers; every 700th is written by put.
  for (size_t longEvery : {size_t(0), size_t(700)}) {
    std::vector<StoreRow> rows = manyRows(3000, longEvery);
    Bytes want = be64(Int64(rows.size()));
    for (const StoreRow& r : rows) {
      Bytes b = repBytes(r);
      want.insert(want.end(), b.begin(), b.end());
    }
    const List<StoreRow> xs(rows);
    lazy::ByteString enc = encode(xs);
    EXPECT_EQ(enc.unpack(), want);
    for (const ByteString& c : enc.chunks()) EXPECT_LE(c.length(), bytestring::defaultChunkSize);
    EXPECT_EQ(decodeAll<List<StoreRow>>(want), xs);
    for (size_t size : {size_t(1), size_t(37), size_t(5000)}) {
      EXPECT_EQ(runGet(get<List<StoreRow>>(), chunked(want, size)), xs) << "chunk size " << size;
    }
  }
}

// Reads in place (one chunk) and byte by byte (the general path) agree on the
// value or on the failure, its offset and the bytes left.
template <class T>
void sameEitherWay(const Bytes& in) {
  Outcome whole = decodeOutcome<T>(in);
  Outcome bytewise = decodeOutcome<T>(chunked(in, 1));
  EXPECT_EQ(whole.ok, bytewise.ok);
  EXPECT_EQ(whole.offset, bytewise.offset);
  EXPECT_EQ(whole.message, bytewise.message);
  EXPECT_EQ(whole.rest, bytewise.rest);
  if (whole.ok) {
    EXPECT_EQ(runGet(get<T>(), lazyOf(in)), runGet(get<T>(), chunked(in, 1)));
  }
}

Bytes rowBytes(const Bytes& score, const Bytes& name, Word8 flag = 1) {
  return cat({be64(42), score, {0, 0, 0, 9}, {flag}, name});
}
Bytes str(Int64 n, Bytes body) { return cat({be64(n), body}); }
const Bytes kOne = encodeBytes(1.0);

TEST(ClassStore, RecordReadsAgreeWithTheGeneralPath) {
  struct Case {
    const char* what;
    Bytes in;
  };
  const Case cases[] = {
      {"plain", rowBytes(kOne, str(3, {'a', 'b', 'c'}))},
      {"trailing bytes", cat({rowBytes(kOne, str(1, {'a'})), {7, 7}})},
      {"bool byte 2", rowBytes(kOne, str(1, {'a'}), 2)},
      {"empty name", rowBytes(kOne, str(0, {}))},
      {"multibyte name", rowBytes(kOne, str(2, {0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80}))},
      {"overlong name", rowBytes(kOne, str(2, {0xC0, 0x80, 'z'}))},
      {"continuation lead", rowBytes(kOne, str(1, {0x80, 0x80}))},
      {"above U+10FFFF", rowBytes(kOne, str(1, {0xF4, 0x90, 0x80, 0x80}))},
      {"F8 lead", rowBytes(kOne, str(1, {0xF8, 0x80, 0x80, 0x80}))},
      {"name cut short", rowBytes(kOne, str(3, {'a', 'b'}))},
      {"character cut short", rowBytes(kOne, str(1, {0xE2, 0x82}))},
      {"negative count", rowBytes(kOne, be64(-1))},
      {"huge count", rowBytes(kOne, be64(std::numeric_limits<Int64>::max()))},
      {"score cut short", cat({be64(42), {1, 1}, be64(7), {0x10}})},
      // A mantissa past 2^53 and one in nine bytes: the Integer path rounds.
      {"wide mantissa", rowBytes(cat({{1, 1}, be64(8), {1, 0, 0, 0, 0, 0, 0x20, 0}, be64(-60)}), str(0, {}))},
      {"nine-byte mantissa", rowBytes(cat({{1, 0xFF}, be64(9), {3, 0, 0, 0, 0, 0, 0, 0, 0}, be64(-1100)}), str(0, {}))},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sameEitherWay<StoreRow>(c.in);
    sameEitherWay<List<StoreRow>>(cat({be64(2), c.in, c.in}));
    sameEitherWay<StoreOuter>(cat({c.in, {5}}));
  }
  sameEitherWay<StoreBag>(cat({str(1, {'x'}), be64(2), be64(10), be64(20)}));
  for (Word8 tag : {0, 1, 2, 3, 255}) sameEitherWay<StoreShape>(cat({{tag}, kOne, be64(1)}));
}

TEST(ClassStore, FloatReadsAgreeWithTheGeneralPath) {
  // (mantissa, exponent) at the edges of the exact scaling: normal results
  // at both ends, subnormal and zero results, overflow, clamped exponents.
  const std::pair<Int64, Int64> pairs[] = {
      {1, -1074},          {1, -1075},        {3, -1075},          {Int64(1) << 52, -1074}, {Int64(1) << 52, -1075},
      {1, -1022},          {1, -1023},        {-(Int64(1) << 53), 971}, {Int64(1) << 53, 972}, {(Int64(1) << 53) - 1, 971},
      {-5, 0},             {0, 99999},        {1, std::numeric_limits<Int64>::min()}, {1, std::numeric_limits<Int64>::max()},
      {1 << 24, 104},      {1 << 24, -150},   {(Int64(1) << 53) + 1, -10},
  };
  for (auto [m, e] : pairs) {
    SCOPED_TRACE(testing::Message() << m << " * 2^" << e);
    Bytes in = cat({runPut(putInteger(Integer(m))).unpack(), be64(e)});
    sameEitherWay<Double>(in);
    sameEitherWay<Float>(in);
    Double whole = runGet(get<Double>(), lazyOf(in));
    Double bytewise = runGet(get<Double>(), chunked(in, 1));
    EXPECT_EQ(std::bit_cast<Word64>(whole), std::bit_cast<Word64>(bytewise));
    Float wf = runGet(get<Float>(), lazyOf(in));
    Float bf = runGet(get<Float>(), chunked(in, 1));
    EXPECT_EQ(std::bit_cast<Word32>(wf), std::bit_cast<Word32>(bf));
  }
  for (double d : kDoubles) {
    Double back = decode<Double>(encode(d));
    if (std::isnan(d)) {
      EXPECT_TRUE(std::isinf(back));
    } else {
      EXPECT_EQ(back, d);
    }
  }
}

TEST(ClassStore, StringReadsAgreeWithTheGeneralPath) {
  for (const char* s : kStrings) {
    const String x(s);
    Bytes in = encodeBytes(x);
    sameEitherWay<String>(in);
    EXPECT_EQ(runGet(get<String>(), lazyOf(in)), fromChars(toChars(x)));
  }
  // A long ASCII run, its count one short and one long.
  Bytes text(100, 'a');
  text.push_back(0xC3);
  text.push_back(0xA9);
  for (Int64 n : {Int64(101), Int64(100), Int64(102)}) sameEitherWay<String>(str(n, text));
}

TEST(ClassStore, WholeDecodesReportOffsetAndRest) {
  const StoreRow row{1, 2.0, 3, false, "four"};
  Bytes b = encodeBytes(row);
  // The value in the first chunk, more chunks after it.
  Bytes tail = {9, 8, 7};
  lazy::ByteString in(ByteString::pack(cat({b, {1}})), lazyOf(tail));
  auto r = decodeOrFail<StoreRow>(in);
  ASSERT_TRUE(r.isRight());
  EXPECT_EQ(std::get<1>(r.right()), Int64(b.size()));
  EXPECT_EQ(std::get<0>(r.right()).unpack(), (Bytes{1, 9, 8, 7}));
  EXPECT_EQ(std::get<2>(r.right()), row);
  auto [v, rest, off] = runGetState(get<StoreRow>(), in, 10);
  EXPECT_EQ(v, row);
  EXPECT_EQ(off, Int64(b.size()) + 10);
  EXPECT_EQ(rest.unpack(), (Bytes{1, 9, 8, 7}));
}

}  // namespace test_class_store
}  // namespace strata::binary::test
