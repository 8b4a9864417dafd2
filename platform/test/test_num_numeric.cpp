// Machine-integer division and enumeration helpers at their boundaries; the
// bit operations and the floating representation of the numeric types.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "strata/Data/Bits.hpp"
#include "strata/Data/RealFloat.hpp"
#include "strata/Numeric.hpp"
#include "strata_test/ExpectError.hpp"

// The helpers are called qualified: at global scope the C library's div
// and abs would otherwise win overload resolution for long long.
using namespace strata;
using strata_test::expectError;

// Every row satisfies a = div * b + mod and a = quot * b + rem. A non-zero mod has the sign of b,
// a non-zero rem the sign of a: for -7 and 2 that is -4 and 1 against -3 and -1.
TEST(NumNumeric, FloorAndTruncatingDivisionSigns) {
  struct {
    Int a, b, div, mod, quot, rem;
  } cases[] = {
      {7, 2, 3, 1, 3, 1},      {-7, 2, -4, 1, -3, -1}, {7, -2, -4, -1, -3, 1},
      {-7, -2, 3, -1, 3, -1},  {6, 3, 2, 0, 2, 0},     {-6, 3, -2, 0, -2, 0},
      {0, -5, 0, 0, 0, 0},     {-1, 86400, -1, 86399, 0, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(strata::div(c.a, c.b), c.div) << c.a << " " << c.b;
    EXPECT_EQ(strata::mod(c.a, c.b), c.mod) << c.a << " " << c.b;
    EXPECT_EQ(strata::quot(c.a, c.b), c.quot) << c.a << " " << c.b;
    EXPECT_EQ(strata::rem(c.a, c.b), c.rem) << c.a << " " << c.b;
    EXPECT_EQ(strata::divMod(c.a, c.b), std::make_pair(c.div, c.mod));
    EXPECT_EQ(strata::quotRem(c.a, c.b), std::make_pair(c.quot, c.rem));
  }
  // Evaluating these at compile time also requires div and mod to stay usable in constant
  // expressions.
  static_assert(strata::div<Int>(-7, 2) == -4 && strata::mod<Int>(-7, 2) == 1);
  EXPECT_EQ(strata::div<Word>(7, 2), 3u);
  // The floor quotient is -43, and -43 * 3 = -129, which leaves 1. The -129 does not fit in Int8,
  // so a remainder worked out in that type would depend on wrapping.
  EXPECT_EQ(strata::mod<Int8>(-128, 3), 1);
}

TEST(NumNumeric, NoUndefinedBehaviourAtTheEdges) {
  constexpr Int mn = std::numeric_limits<Int>::min();
  // The remainder is 0 although the matching quotient does not fit. The built-in % is undefined
  // for this pair, so a divisor of -1 needs separate treatment.
  EXPECT_EQ(strata::mod(mn, Int(-1)), 0);
  EXPECT_EQ(strata::rem(mn, Int(-1)), 0);
  EXPECT_EQ(strata::mod(Int8(-128), Int8(-1)), 0);
  // The unary plus turns each lambda into a plain function pointer, giving the list a single
  // element type. That works only without captures, which mn does not need because it is
  // constexpr.
  for (auto f : {+[] { return strata::div(mn, Int(-1)); }, +[] { return strata::quot(mn, Int(-1)); }}) {
    try {
      f();
      FAIL();
    } catch (const ArithException& e) {
      EXPECT_EQ(e.kind(), ArithError::Overflow);
      EXPECT_STREQ(e.what(), "arithmetic overflow");
    }
  }
  // A zero divisor must report its own kind of error, distinct from the Overflow of the cases
  // above.
  for (auto f : {+[] { return strata::div(Int(5), Int(0)); }, +[] { return strata::mod(Int(5), Int(0)); },
                 +[] { return strata::quot(Int(5), Int(0)); }, +[] { return strata::rem(Int(5), Int(0)); }}) {
    try {
      f();
      FAIL();
    } catch (const ArithException& e) {
      EXPECT_EQ(e.kind(), ArithError::DivideByZero);
    }
  }
  EXPECT_THROW(strata::div(Word(5), Word(0)), ArithException);
  // 2^63 has no Int representation, so negate and abs wrap back to the minimum. A caller of abs
  // can therefore get a negative result.
  EXPECT_EQ(strata::negate(mn), mn);
  EXPECT_EQ(strata::abs(mn), mn);
  EXPECT_EQ(strata::signum(Int(-3)), -1);
}

TEST(NumNumeric, CheckedSuccessorAndPredecessor) {
  EXPECT_EQ(succChecked(Int(41)), 42);
  EXPECT_EQ(predChecked(Word8(1)), 0);
  // The message depends on the type: Int has the longer Prelude prefix, the fixed-width types and
  // Word do not. Int and Int64 cover the same range but must remain distinct types for both texts
  // to hold.
  expectError("Prelude.Enum.succ{Int}: tried to take `succ' of maxBound",
              [] { (void)succChecked<Int>(std::numeric_limits<Int>::max()); });
  expectError("Prelude.Enum.pred{Int}: tried to take `pred' of minBound",
              [] { (void)predChecked<Int>(std::numeric_limits<Int>::min()); });
  expectError("Enum.succ{Int64}: tried to take `succ' of maxBound",
              [] { (void)succChecked<Int64>(std::numeric_limits<Int64>::max()); });
  // For an unsigned type the lower bound is 0, so the check has to run before the subtraction,
  // which would wrap to the maximum.
  expectError("Enum.pred{Word}: tried to take `pred' of minBound", [] { (void)predChecked<Word>(0); });
  expectError("Enum.succ{Word8}: tried to take `succ' of maxBound", [] { (void)succChecked<Word8>(255); });
  expectError("Enum.pred{Int32}: tried to take `pred' of minBound",
              [] { (void)predChecked<Int32>(std::numeric_limits<Int32>::min()); });
}

// Shift counts at or past the width push out every bit, leaving 0, or -1 for a negative number
// moved right. A negative count reverses the direction: shiftL(8, -1) is 4. The built-in operators
// leave these counts undefined.
TEST(NumBits, MachineIntegersAtAndBeyondTheirWidth) {
  // As a count this is the awkward one, since it cannot be negated to turn the shift round. As a
  // rotation it is a multiple of 8, so a Word8 comes back unchanged.
  constexpr Int least = std::numeric_limits<Int>::min();
  // Rotations take the count modulo the width: 0x81 is 10000001, one step left gives 00000011, and
  // 9 steps do the same in 8 bits. One step right gives 11000000, which is 0xC0.
  struct {
    const char* what;
    // Results of different widths are widened to Int to share one table, so a Word8 pattern such
    // as 0xC0 appears as 192. The combined row packs three results into digits: 6 and 3 give 2, 7
    // and 5, hence 275.
    Int got, want;
  } cases[] = {
      {"shiftL by the width", Int(strata::shiftL(Int(1), 64)), 0},
      {"shiftL into the sign", Int(strata::shiftL(Int(1), 63)), least},
      {"shiftL by a negative count", strata::shiftL(Int(8), -1), 4},
      {"shiftR keeps the sign", strata::shiftR(Int(-8), 100), -1},
      {"shiftR of a word by its width", strata::shiftR(Word8(0xFF), 8), 0},
      {"shift right by the least Int", strata::shift(Int(-8), least), -1},
      {"unsafeShiftL beyond the width", strata::unsafeShiftL(Word32(7), 40), 0},
      {"rotateL carries the top bit round", strata::rotateL(Word8(0x81), 1), 0x03},
      {"rotateR carries the low bit round", strata::rotateR(Word8(0x81), 1), 0xC0},
      {"rotate by the width plus one", strata::rotate(Word8(0x81), 9), 0x03},
      {"rotate by a negative count", strata::rotate(Word16(1), -1), 0x8000},
      {"rotateR by the least Int", strata::rotateR(Word8(0x81), least), 0x81},
      {"rotate of a signed pattern", strata::rotateL(Int8(-128), 1), 1},
      {"popCount of a negative Int8", strata::popCount(Int8(-1)), 8},
      {"popCount of -1", strata::popCount(Int(-1)), 64},
      {"bit at the width", strata::bit<Word16>(16), 0},
      {"bit at a negative index", strata::bit<Int>(-1), 0},
      {"bit 15 of Int16", strata::bit<Int16>(15), -32768},
      {"setBit", Int(strata::setBit(Word32(0), 31)), 0x80000000LL},
      {"clearBit", strata::clearBit(Int(-1), 0), -2},
      {"complementBit", strata::complementBit(Word8(0), 7), 0x80},
      {"complement", strata::complement(Word8(0x0F)), 0xF0},
      {"bitAnd, bitOr, xor_", strata::bitAnd(Int(6), 3) * 100 + strata::bitOr(Int(6), 3) * 10 + strata::xor_(Int(6), 3),
       275},
      {"zeroBits", strata::zeroBits<Int64>(), 0},
      {"countLeadingZeros of 1", strata::countLeadingZeros(Int32(1)), 31},
      {"countLeadingZeros of 0", strata::countLeadingZeros(Word64(0)), 64},
      {"countLeadingZeros of a negative", strata::countLeadingZeros(Int16(-1)), 0},
      {"countTrailingZeros of 0", strata::countTrailingZeros(Word8(0)), 8},
      {"finiteBitSize", strata::finiteBitSize(Word16(0)), 16},
      {"bitSize", strata::bitSize(Int(0)), 64},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_TRUE(strata::testBit(Int(-1), 63));
  // Indices outside the width read as false even for a negative number; the sign is not extended
  // as it is for Integer.
  EXPECT_FALSE(strata::testBit(Int(-1), 64));
  EXPECT_FALSE(strata::testBit(Int(-1), -1));
  EXPECT_TRUE(strata::isSigned(Int8(0)));
  EXPECT_FALSE(strata::isSigned(Word(0)));
  EXPECT_EQ(strata::bitSizeMaybe(Word8(0)), Maybe<Int>(8));
  // A raw shift by 70 would not compile in a constant expression, so this also proves that the
  // count is checked first.
  static_assert(Bits<Int>::shiftL(1, 70) == 0 && Bits<Word8>::rotate(0x81, -1) == 0xC0);
}

TEST(NumBits, UnboundedIntegers) {
  const Integer two100 = strata::shiftL(Integer(1), 100);
  EXPECT_EQ(strata::shift(Integer(-5), -1), Integer(-3));  // toward negative infinity
  EXPECT_EQ(strata::rotate(Integer(1), 100), two100);       // no width to go round
  EXPECT_EQ(strata::bit<Integer>(100), two100);
  // A negative Integer has endless one bits in two's complement, so its count is reported as a
  // negative number.
  EXPECT_EQ(strata::popCount(Integer(-1)), -1);
  EXPECT_EQ(strata::popCount(two100 - Integer(1)), 100);
  EXPECT_TRUE(strata::testBit(Integer(-1), 1000));
  // Clearing bit 3 takes away 8: -1 - 8 = -9.
  EXPECT_EQ(strata::clearBit(Integer(-1), 3), Integer(-9));
  EXPECT_EQ(strata::complementBit(two100, 100), Integer(0));
  EXPECT_EQ(strata::complement(Integer(5)), Integer(-6));
  EXPECT_EQ(strata::bitSizeMaybe(Integer(0)), Nothing);
  EXPECT_TRUE(strata::isSigned(Integer(0)));
  // The same question that bitSizeMaybe answers with Nothing is an error here.
  expectError("bitSize: Integer has no fixed width", [] { (void)strata::bitSize(Integer(1)); });
  // A natural has no complement, so clearing a bit goes through xor.
  EXPECT_EQ(strata::clearBit(Natural(5), 2), Natural(1));
  // Bit 1 of 5 (binary 101) is already clear. A xor without testing the bit first would set it and
  // give 7.
  EXPECT_EQ(strata::clearBit(Natural(5), 1), Natural(5));
  EXPECT_EQ(strata::setBit(Natural(0), 64), strata::shiftL(Natural(1), 64));
  EXPECT_FALSE(strata::isSigned(Natural(0)));
  expectError("complement: a Natural has no complement", [] { (void)strata::complement(Natural(1)); });
}

TEST(NumRealFloat, TakingApartAndPuttingTogether) {
  // The smallest 53-bit mantissa. decodeFloat scales non-zero mantissas to full width, so 1.0
  // comes apart as 2^52 * 2^-52.
  const Integer two52 = strata::shiftL(Integer(1), 52);
  const Double inf = std::numeric_limits<Double>::infinity(), tiny = std::numeric_limits<Double>::denorm_min();
  EXPECT_EQ(strata::decodeFloat(1.0), std::make_pair(two52, Int(-52)));
  EXPECT_EQ(strata::decodeFloat(-0.0), std::make_pair(Integer(0), Int(0)));
  // The least subnormal is 2^-1074, written as 2^52 * 2^-1126; its exponent lies below that of any
  // normal double.
  EXPECT_EQ(strata::decodeFloat(tiny), std::make_pair(two52, Int(-1126)));  // subnormals normalised
  // Infinity decodes as if it were 2^1024, since 52 + 972 = 1024, and encoding that pair overflows
  // back to infinity.
  EXPECT_EQ(strata::decodeFloat(inf), std::make_pair(two52, Int(972)));
  EXPECT_EQ(strata::decodeFloat(1.0f), std::make_pair(Integer(1 << 23), Int(-23)));
  // Float mantissas have 24 bits: the least subnormal, 2^-149, becomes 2^23 * 2^-172, with the
  // sign on the mantissa.
  EXPECT_EQ(strata::decodeFloat(-std::numeric_limits<Float>::denorm_min()), std::make_pair(Integer(-(1 << 23)), Int(-172)));
  // encodeFloat must round m * 2^e once, on the exact value. 3 * 2^-1076 is 0.75 of the least
  // subnormal and goes up; 2^53 + 1 is a tie and goes to 2^53. In the last row the mantissa alone
  // exceeds the double range although the value is just 3.
  struct {
    Integer m;
    Int e;
    Double want;
  } encodes[] = {
      {Integer(3), -1, 1.5},
      {Integer(1), 1024, inf},
      {Integer(-1), std::numeric_limits<Int>::max(), -inf},
      {Integer(1), -1075, 0.0},   // half the least subnormal: ties to even
      {Integer(3), -1076, tiny},  // three quarters of it: up
      {strata::shiftL(Integer(1), 53) + Integer(1), 0, 9007199254740992.0},
      {strata::shiftL(Integer(3), 2000), -2000, 3.0},
  };
  for (const auto& c : encodes) EXPECT_EQ(strata::encodeFloat<Double>(c.m, c.e), c.want) << c.m.toString() << " " << c.e;
  EXPECT_EQ(strata::encodeFloat<Float>(Integer(1), -150), 0.0f);
  for (Double x : {1.0, -3.0, 0.1, 1e300, -tiny, 123456.789, 0.0}) {
    auto [m, e] = strata::decodeFloat(x);
    EXPECT_EQ(strata::encodeFloat<Double>(m, e), x) << x;
    // The significand has magnitude in [0.5, 1) for non-zero input, so 8.0 is 0.5 * 2^4. The cast
    // is there because ldexp takes an int exponent.
    EXPECT_EQ(std::ldexp(strata::significand(x), int(strata::exponent(x))), x) << x;
  }
  EXPECT_EQ(strata::exponent(8.0), 4);
  EXPECT_EQ(strata::significand(-3.0), -0.75);
  EXPECT_EQ(strata::exponent(0.0), 0);
}

TEST(NumRealFloat, ScalingAndQueries) {
  const Double inf = std::numeric_limits<Double>::infinity(), tiny = std::numeric_limits<Double>::denorm_min();
  constexpr Int most = std::numeric_limits<Int>::max(), least = std::numeric_limits<Int>::min();
  EXPECT_EQ(strata::scaleFloat(3, 1.5), 12.0);
  // The count is 64 bits wide while ldexp takes an int. Plain narrowing would turn the largest
  // count into -1 and the smallest into 0, giving 0.5 and 1.0, so counts have to be clamped first.
  EXPECT_EQ(strata::scaleFloat(most, 1.0), inf);
  EXPECT_EQ(strata::scaleFloat(least, 1.0), 0.0);
  EXPECT_EQ(strata::scaleFloat(-1074, 1.0), tiny);
  EXPECT_EQ(strata::scaleFloat(-5, inf), inf);
  // NaN is unequal to itself, so an equality check could not pass here.
  EXPECT_TRUE(std::isnan(strata::scaleFloat(5, std::nan(""))));
  // The bounds go with significands in [0.5, 1): the least normal double, 2^-1022, is 0.5 *
  // 2^-1021.
  EXPECT_EQ(strata::floatRange(1.0), std::make_pair(Int(-1021), Int(1024)));
  EXPECT_EQ(strata::floatRange(1.0f), std::make_pair(Int(-125), Int(128)));
  EXPECT_EQ(strata::floatDigits(1.0f), 24);
  EXPECT_EQ(strata::floatRadix(1.0), Integer(2));
  EXPECT_TRUE(strata::isDenormalized(tiny));
  EXPECT_FALSE(strata::isDenormalized(1.0));
  // -0.0 == 0.0 holds, so the query has to look at the sign bit and not compare.
  EXPECT_TRUE(strata::isNegativeZero(-0.0));
  EXPECT_FALSE(strata::isNegativeZero(0.0));
  EXPECT_TRUE(strata::isNaN(std::nan("")) && strata::isInfinite(-inf) && strata::isIEEE(1.0f));
  // The sign of the zero picks the side of the cut: -0.0 gives -pi, where +0.0 would give pi.
  EXPECT_EQ(strata::atan2(-0.0, -1.0), -M_PI);
  EXPECT_EQ(strata::atan2(1.0, 1.0), M_PI / 4);
}
