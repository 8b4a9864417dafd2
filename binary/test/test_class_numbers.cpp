// Integer, Natural, Fixed, Float and Double: the worked bytes, golden
// vectors from Python (int.to_bytes, math.frexp), and hostile inputs.
#include <cmath>

#include "test_class_support.hpp"

namespace strata::binary::test {

#include "class_vectors.inc"

namespace test_class_numbers {

// Encodes each number and compares it with literal or golden bytes, then decodes those bytes back.
// An integer has a short form, a tag 0 and fixed-width big-endian bytes, and a long form, a tag 1
// and a counted run of value bytes, least significant first. The count helper builds the
// eight-byte length of that run and cat joins the pieces. Floating values are an integer mantissa
// followed by an eight-byte exponent, so their tests rest on the integer ones.
Bytes count(Int n) { return encodeBytes(n); }

// The short form covers the signed 32-bit range. Outside it, a sign byte (1 or 0xFF) follows the
// tag, and the value bytes hold the magnitude, not two's complement: -2147483649 has magnitude
// 0x80000001, written 1, 0, 0, 0x80 after sign 0xFF.
TEST(ClassNumbers, IntegerWorkedBytes) {
  struct Case {
    Integer n;
    Bytes bytes;
  } cases[] = {
      {0, {0, 0, 0, 0, 0}},
      {-1, {0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {2147483647, {0, 0x7F, 0xFF, 0xFF, 0xFF}},
      {Int64(-2147483648LL), {0, 0x80, 0, 0, 0}},
      {Int64(2147483648LL), cat({{1, 1}, count(4), {0, 0, 0, 0x80}})},
      {-Integer(Int64(2147483649LL)), cat({{1, 0xFF}, count(4), {1, 0, 0, 0x80}})},
      {power(Integer(2), 64), cat({{1, 1}, count(9), Bytes(8, 0), {1}})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encodeBytes(c.n), c.bytes) << c.n.toString();
    EXPECT_EQ(decodeAll<Integer>(c.bytes), c.n) << c.n.toString();
  }
  // Each element picks its own form, so the elements take 5 and 14 bytes after the count.
  EXPECT_EQ(encodeBytes(List<Integer>{1, Int64(2147483648LL)}),
            cat({count(2), {0, 0, 0, 0, 1}, {1, 1}, count(4), {0, 0, 0, 0x80}}));
}

// These inputs include forms the writer does not produce: tag 2 is read as the long form, sign
// byte 0 as negative, an empty run as zero under either sign, and a zero in the most significant
// place is ignored.
TEST(ClassNumbers, IntegerReaderIsLenient) {
  struct Case {
    Bytes bytes;
    Integer n;
  } cases[] = {
      {{0, 0xFF, 0xFF, 0xFF, 0xFE}, -2},
      {cat({{2, 1}, count(1), {5}}), 5},
      {cat({{1, 0}, count(1), {5}}), -5},
      {cat({{1, 1}, count(0)}), 0},
      {cat({{1, 0xFF}, count(0)}), 0},
      {cat({{1, 1}, count(2), {5, 0}}), 5},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeAll<Integer>(c.bytes), c.n);
  Outcome o = decodeOutcome<Integer>(Bytes{0, 0, 0});
  EXPECT_EQ(o.offset, 1);
  EXPECT_EQ(o.message, "not enough bytes");
  // Value bytes that run out fail where the first missing byte would be,
  // chunked or not.
  for (size_t chunk : {size_t(1), size_t(100)}) {
    // Tag, sign and count take 10 bytes and 3 of the 5 value bytes are present, hence 13. A
    // fixed-width field fails at its start instead, as the offset 1 above shows.
    auto r = decodeOrFail<Integer>(chunked(cat({{1, 1}, count(5), {1, 2, 3}}), chunk));
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(std::get<1>(r.left()), 13);
  }
}

TEST(ClassNumbers, NaturalBytes) {
  // 2^64 - 1 is the last value of the short form, which here has eight bytes. The long form of a
  // Natural has no sign byte after its tag.
  Natural top = Natural::fromInteger(power(Integer(2), 64) - 1);
  EXPECT_EQ(encodeBytes(Natural(0)), Bytes(9, 0));
  EXPECT_EQ(encodeBytes(top), cat({{0}, Bytes(8, 0xFF)}));
  EXPECT_EQ(encodeBytes(top + Natural(1)), cat({{1}, count(9), Bytes(8, 0), {1}}));
  EXPECT_EQ(decodeAll<Natural>(cat({{1}, count(9), Bytes(8, 0), {1}})), top + Natural(1));
}

TEST(ClassNumbers, GoldenUnboundedIntegers) {
  for (const BigVector& v : integerVectors) {
    Integer n = *Integer::fromString(v.decimal);
    EXPECT_EQ(encodeBytes(n), v.bytes) << v.decimal;
    EXPECT_EQ(decodeAll<Integer>(v.bytes), n) << v.decimal;
  }
  for (const BigVector& v : naturalVectors) {
    Natural n = *Natural::fromString(v.decimal);
    EXPECT_EQ(encodeBytes(n), v.bytes) << v.decimal;
    EXPECT_EQ(decodeAll<Natural>(v.bytes), n) << v.decimal;
  }
}

TEST(ClassNumbers, LargeIntegerIsReadInLinearTime) {
  // 4 MB of value bytes: joined once, not one shift per byte.
  const Int k = 4 << 20;
  Bytes in = cat({{1, 1}, count(k)});
  in.resize(in.size() + size_t(k), 0xAB);
  Integer n = decodeAll<Integer>(in);
  // 0xAB has its top bit set, so the number fills all 8k bits and its highest bit is number 8k -
  // 1.
  EXPECT_EQ(integerLog2(n), Int(8 * k - 1));
  EXPECT_EQ(encodeBytes(n), in);
}

// The constructor takes the raw count of units, so Centi(150) is 1.50 and is written as the
// Integer 150, 0x96. The resolution is not in the bytes.
TEST(ClassNumbers, FixedIsItsCount) {
  EXPECT_EQ(encodeBytes(Centi(Integer(150))), (Bytes{0, 0, 0, 0, 0x96}));
  EXPECT_EQ(encodeBytes(Pico(Integer(0))), (Bytes{0, 0, 0, 0, 0}));
  EXPECT_EQ(decodeAll<Milli>(Bytes{0, 0, 0, 0, 0x96}).value(), Integer(150));
  EXPECT_EQ(encodeBytes(Uni(Integer(Int64(2147483648LL)))), cat({{1, 1}, count(4), {0, 0, 0, 0x80}}));
}

TEST(ClassNumbers, FloatingWorkedBytes) {
  // 1.0 is 2^52 times 2^-52. The mantissa needs the long form, seven bytes ending in 0x10, and the
  // exponent -52 ends in 0xCC.
  Bytes one = cat({{1, 1}, count(7), {0, 0, 0, 0, 0, 0, 0x10}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xCC}});
  EXPECT_EQ(encodeBytes(1.0), one);
  EXPECT_EQ(encodeBytes(-2.0), cat({{1, 0xFF}, count(7), {0, 0, 0, 0, 0, 0, 0x10}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xCD}}));
  EXPECT_EQ(encodeBytes(0.1), cat({{1, 1}, count(7), {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0x19}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC8}}));
  // A subnormal is normalised first: mantissa 2^52 and exponent -1074 - 52 = -1126, which ends in
  // 0xFB9A.
  EXPECT_EQ(encodeBytes(std::ldexp(1.0, -1074)),
            cat({{1, 1}, count(7), {0, 0, 0, 0, 0, 0, 0x10}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFB, 0x9A}}));
  // A Float's mantissa, 2^23 for 1.0, fits the short form, so a Float takes 5 + 8 = 13 bytes.
  Bytes f1{0, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE9};
  EXPECT_EQ(encodeBytes(1.0f), f1);
  EXPECT_EQ(encodeBytes(-0.5f), (Bytes{0, 0xFF, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE8}));
  EXPECT_EQ(encodeBytes(List<Float>{1.0f, -0.5f}).size(), 8u + 26u);
  for (Double z : {0.0, -0.0}) {
    EXPECT_EQ(encodeBytes(z), Bytes(13, 0));
    // Both zeros are written as mantissa 0 and exponent 0, so the sign is lost. signbit is needed
    // because -0.0 == 0.0.
    EXPECT_FALSE(std::signbit(decodeAll<Double>(encodeBytes(z))));
  }
  EXPECT_EQ(decodeAll<Double>(f1), 1.0);
}

TEST(ClassNumbers, GoldenFloatsFromFrexp) {
  for (const FloatVector& v : doubleVectors) {
    Double x = std::bit_cast<Double>(v.bits);
    EXPECT_EQ(decodeFloat(x), (std::pair<Int64, Int>(v.mantissa, v.exponent))) << x;
    EXPECT_EQ(encodeBytes(x), v.bytes) << x;
    EXPECT_EQ(std::bit_cast<Word64>(decodeAll<Double>(v.bytes)), v.bits) << x;
  }
  for (const FloatVector& v : floatVectors) {
    Float x = std::bit_cast<Float>(Word32(v.bits));
    EXPECT_EQ(decodeFloat(x), (std::pair<Int64, Int>(v.mantissa, v.exponent))) << x;
    EXPECT_EQ(encodeBytes(x), v.bytes) << x;
    EXPECT_EQ(std::bit_cast<Word32>(decodeAll<Float>(v.bytes)), Word32(v.bits)) << x;
  }
}

TEST(ClassNumbers, EncodeFloatRoundsAndSaturates) {
  const Int64 mn = std::numeric_limits<Int64>::min(), mx = std::numeric_limits<Int64>::max();
  // 3^400 has 634 bits, so with exponent mx the position of its top bit, mx + 633, no longer fits
  // in an Int64.
  Integer big = power(Integer(3), 400);
  struct Case {
    Integer m;
    Int e;
    Double want;
  } cases[] = {
      {1, mx, HUGE_VAL},
      {-1, mx, -HUGE_VAL},
      {1, mn, 0.0},
      {big, mn, 0.0},
      {big, mx, HUGE_VAL},
      {-big, mn, -0.0},
      {(Integer(1) << 53) + 1, 0, std::ldexp(1.0, 53)},       // tie, to even
      {(Integer(1) << 53) + 3, 0, std::ldexp(1.0, 53) + 4},   // tie, to even (up)
      {(Integer(1) << 54) + 3, -1, std::ldexp(1.0, 53) + 2},  // above the tie
      {1, -1075, 0.0},                                        // half the least subnormal
      {3, -1076, std::ldexp(1.0, -1074)},                     // above the half
      {(Integer(1) << 200) - 1, -200, 1.0},
      {Integer(8388608), -23, 1.0},
  };
  for (const Case& c : cases) {
    Double got = encodeFloat<Double>(c.m, c.e);
    // Comparing bits tells -0.0 from 0.0, which == would not.
    EXPECT_EQ(std::bit_cast<Word64>(got), std::bit_cast<Word64>(c.want)) << c.m.toString() << " " << c.e << " " << got;
  }
  EXPECT_EQ(encodeFloat<Float>(Integer(1) << 200, -200), 1.0f);
  EXPECT_EQ(encodeFloat<Float>(1, mx), HUGE_VALF);
  // A hostile exponent in the input: decoded at once, to an infinity.
  Bytes hostile = cat({encodeBytes(big), encodeBytes(Int(mx))});
  EXPECT_EQ(decodeAll<Double>(hostile), HUGE_VAL);
}

// Mantissa and exponent are both finite numbers, so an infinity comes back as a value too large
// for the type. For a NaN only infiniteness is checked, not the sign.
TEST(ClassNumbers, InfinitiesRoundTripNaNBecomesInfinite) {
  EXPECT_EQ(decodeAll<Double>(encodeBytes(HUGE_VAL)), HUGE_VAL);
  EXPECT_EQ(decodeAll<Double>(encodeBytes(-HUGE_VAL)), -HUGE_VAL);
  EXPECT_EQ(decodeAll<Float>(encodeBytes(-HUGE_VALF)), -HUGE_VALF);
  EXPECT_TRUE(std::isinf(decodeAll<Double>(encodeBytes(std::nan("")))));
}

}  // namespace test_class_numbers
}  // namespace strata::binary::test
