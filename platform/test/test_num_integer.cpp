// Integer and Natural against values computed by Python's int
// (tools/gen_num_cases.py), plus the representation promises: no GMP
// allocation for values in the Int64 range, cheap shared copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "num_cases.hpp"
#include "strata/Kiln/Num/BigNat.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Text/Show.hpp"

using namespace strata;

namespace test_num_integer {

using namespace numcases;


// GMP allocations made while a scope is live.
long gmpAllocs = 0;
// These three are filled by CountGmp's constructor, and the counting functions forward through
// them, so countAlloc and countRealloc must not run before a CountGmp has been built: until then
// the pointers are null.
void* (*prevAlloc)(size_t);
void* (*prevRealloc)(void*, size_t, size_t);
void (*prevFree)(void*, size_t);
void* countAlloc(size_t n) { ++gmpAllocs; return prevAlloc(n); }
// Growing a number can go through GMP's realloc hook instead of its alloc hook, so both add to the
// same counter. Frees go straight to the saved function and are not counted.
void* countRealloc(void* p, size_t o, size_t n) { ++gmpAllocs; return prevRealloc(p, o, n); }

// A scope guard over process-wide state, so scopes must not nest: an inner one would save
// countAlloc as prevAlloc, and countAlloc would then call itself without end. The counter is a
// plain long, so the code inside a scope has to stay on one thread.
struct CountGmp {
  CountGmp() {
    // Reading the current hooks has to come before replacing them, since the counting functions
    // forward to what is saved here.
    mp_get_memory_functions(&prevAlloc, &prevRealloc, &prevFree);
    mp_set_memory_functions(countAlloc, countRealloc, prevFree);
    gmpAllocs = 0;
  }
  // Blocks obtained inside the scope came from the saved allocator, so they can still be released
  // after the hooks are put back.
  ~CountGmp() { mp_set_memory_functions(prevAlloc, prevRealloc, prevFree); }
};

}  // namespace test_num_integer
using namespace test_num_integer;

TEST(NumInteger, BinaryOperationsMatchTable) {
  for (const auto& c : kBinCases) {
    SCOPED_TRACE(std::string(c.a) + " , " + c.b);
    Integer a = I(c.a), b = I(c.b);
    EXPECT_EQ((a + b).toString(), c.sum);
    EXPECT_EQ((a - b).toString(), c.diff);
    EXPECT_EQ((a * b).toString(), c.prod);
    EXPECT_EQ((a & b).toString(), c.and_);
    EXPECT_EQ((a | b).toString(), c.or_);
    EXPECT_EQ((a ^ b).toString(), c.xor_);
    // The ordering object cannot be compared with the table's number directly, so it is folded to
    // -1, 0 or 1 first.
    auto o = a <=> b;
    EXPECT_EQ(o < 0 ? -1 : o > 0 ? 1 : 0, c.cmp);
    EXPECT_EQ(a == b, c.cmp == 0);
    // An empty quotient text marks a row whose division must raise. In such a row the two paired
    // and four single operations are each expected to throw.
    if (*c.div) {
      auto [q, r] = divMod(a, b);
      EXPECT_EQ(q.toString(), c.div);
      EXPECT_EQ(r.toString(), c.mod);
      auto [tq, tr] = quotRem(a, b);
      EXPECT_EQ(tq.toString(), c.quot);
      EXPECT_EQ(tr.toString(), c.rem);
      // The single operations are held to the same columns as the pairs, so a shortcut in one of
      // them cannot drift from divMod or quotRem.
      EXPECT_EQ(div(a, b).toString(), c.div);
      EXPECT_EQ(mod(a, b).toString(), c.mod);
      EXPECT_EQ(quot(a, b).toString(), c.quot);
      EXPECT_EQ(rem(a, b).toString(), c.rem);
    } else {
      EXPECT_THROW(divMod(a, b), ArithException);
      EXPECT_THROW(quotRem(a, b), ArithException);
      EXPECT_THROW(div(a, b), ArithException);
      EXPECT_THROW(quot(a, b), ArithException);
      EXPECT_THROW(mod(a, b), ArithException);
      EXPECT_THROW(rem(a, b), ArithException);
    }
  }
}

TEST(NumInteger, UnaryOperationsMatchTable) {
  for (const auto& c : kUnCases) {
    SCOPED_TRACE(c.x);
    Integer x = I(c.x);
    EXPECT_EQ((-x).toString(), c.neg);
    EXPECT_EQ(abs(x).toString(), c.abs);
    EXPECT_EQ(x.signum(), c.sgn);
    EXPECT_EQ(x.toInt64Wrap(), c.low);
    // Going through Word64 first makes the expected value the low 32 bits of the pattern: a low of
    // -1 becomes 4294967295.
    EXPECT_EQ(x.toIntegralWrap<Word32>(), static_cast<Word32>(static_cast<Word64>(c.low)));
    EXPECT_EQ(popCount(x), c.pop);
    EXPECT_EQ(integerLog2(x), c.log2);
    EXPECT_EQ(shiftL(x, 1).toString(), c.shl1);
    EXPECT_EQ(shiftL(x, 64).toString(), c.shl64);
    EXPECT_EQ(shiftR(x, 1).toString(), c.shr1);
    EXPECT_EQ((x >> 63).toString(), c.shr63);
    EXPECT_EQ(shiftR(x, 100).toString(), c.shr100);
    // A negative left shift is a right shift by the opposite count, hence the shr1 column again.
    EXPECT_EQ(shiftL(x, -1).toString(), c.shr1);
    EXPECT_EQ(testBit(x, 0), c.bit0);
    EXPECT_EQ(testBit(x, 63), c.bit63);
    EXPECT_EQ(testBit(x, 64), c.bit64);
    // Bit 200 can lie beyond the stored magnitude, where the answer has to come from the sign, as
    // in two's complement.
    EXPECT_EQ(testBit(x, 200), c.bit200);
    EXPECT_EQ((~x).toString(), c.complement);
    EXPECT_EQ(x.toDouble(), c.nearest);
    // Values in the Int64 range are inline, all others are not.
    auto sized = toIntegralSized<Int64>(x);
    // The checked conversion must succeed exactly when fitsInt64 says so, and then nothing was
    // wrapped away, so the result equals the low 64 bits.
    EXPECT_EQ(x.fitsInt64(), sized.has_value());
    if (sized) {
      EXPECT_EQ(*sized, c.low);
    }
    // Bytes round-trip.
    auto bytes = magnitudeBytes(x);
    // A zero last byte would give one magnitude several encodings. The bytes carry no sign, which
    // is why the way back takes it as a separate argument.
    EXPECT_TRUE(bytes.empty() || bytes.back() != 0);
    EXPECT_EQ(fromMagnitudeBytes(bytes.data(), bytes.size(), x.signum() < 0), x);
    // mpz round-trip.
    mpz_t z;
    // The mpz_t is owned here and must be initialised before toMpz writes to it. The checks that
    // follow are non-fatal, so mpz_clear is reached even when one of them fails.
    mpz_init(z);
    x.toMpz(z);
    EXPECT_EQ(Integer::fromMpz(z), x);
    EXPECT_EQ(x.withMpz([](mpz_srcptr p) { return mpz_sgn(p); }), c.sgn);
    mpz_clear(z);
  }
}

TEST(NumInteger, GcdLcmPower) {
  for (const auto& c : kGcdCases) {
    SCOPED_TRACE(std::string(c.a) + " , " + c.b);
    EXPECT_EQ(gcd(I(c.a), I(c.b)).toString(), c.gcd);
    EXPECT_EQ(lcm(I(c.a), I(c.b)).toString(), c.lcm);
  }
  for (const auto& c : kPowCases) {
    SCOPED_TRACE(std::string(c.base) + " ^ " + std::to_string(c.e));
    EXPECT_EQ(power(I(c.base), c.e).toString(), c.result);
  }
}

TEST(NumInteger, TextAndConstruction) {
  EXPECT_EQ(Integer::fromString("-0"), Integer(0));
  EXPECT_EQ(Integer::fromString("007")->toString(), "7");
  // The whole text must be an optional minus followed by at least one digit; a plus sign, blanks,
  // exponents and hex prefixes give no value.
  for (const char* bad : {"", "-", "+5", " 5", "5 ", "1e5", "0x10", "--1", "1-"})
    EXPECT_FALSE(Integer::fromString(bad).has_value()) << bad;
  // Unsigned sources keep their value instead of being read as Int64: all 64 bits set is 2^64 - 1,
  // not -1.
  EXPECT_EQ(Integer(~0ULL).toString(), "18446744073709551615");
  EXPECT_EQ(Integer(Word64(1) << 63).toString(), "9223372036854775808");
  EXPECT_EQ(Integer(Word8(255)).toString(), "255");
  EXPECT_EQ(Integer(Int8(-128)).toString(), "-128");
  EXPECT_EQ(Integer::fromString("123456789012345678901234567890")->toString(),
            "123456789012345678901234567890");
  EXPECT_EQ(Natural::fromString("-1"), Nothing);
  EXPECT_EQ(Natural::fromString("18446744073709551616")->toString(), "18446744073709551616");
}

TEST(NumInteger, ShowParenthesisesNegativesAbovePrecedenceSix) {
  struct {
    Int d;
    Integer x;
    const char* text;
  } cases[] = {{0, -5, "-5"},   {6, -5, "-5"},     {7, -5, "(-5)"},
               {11, 5, "5"},    {11, 0, "0"},
               {11, I("-99999999999999999999"), "(-99999999999999999999)"}};
  for (const auto& c : cases) {
    // Starting from a non-empty string shows that showsPrec appends and does not overwrite what
    // the caller has already written.
    String out = "x";
    showsPrec(c.d, c.x, out);
    EXPECT_EQ(out, String("x") + c.text);
  }
  EXPECT_EQ(show(Natural(12)), "12");
}

TEST(NumInteger, MixedWithMachineIntegers) {
  Integer x = 41;
  EXPECT_TRUE(x + 1 == 42);
  EXPECT_TRUE(x < 42 && 40 < x && x != 0 && 0 != x);
  EXPECT_TRUE(x * 2 - 1 == Integer(81));
  ++x;
  x -= 2;
  EXPECT_EQ(x, 40);
  // Floor division: -7 = -4 * 2 + 1, where truncation would give -3 and -1.
  auto [q, r] = divMod(Integer(-7), 2);
  EXPECT_EQ(q, -4);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(signum(Integer(-9)), -1);
}

TEST(NumInteger, DoublesTruncateAndRound) {
  EXPECT_EQ(Integer::fromDouble(-2.9), -2);
  // 2^63 is one past the largest Int64 and needs a large value, while -2^63 in the next check is
  // exactly the smallest Int64.
  EXPECT_EQ(Integer::fromDouble(0x1p63).toString(), "9223372036854775808");
  EXPECT_EQ(Integer::fromDouble(-0x1p63), Integer(std::numeric_limits<Int64>::min()));
  EXPECT_EQ(Integer::fromDouble(1e30).toString(), "1000000000000000019884624838656");
  EXPECT_EQ(Integer::fromDouble(NAN), 0);
  // 2^64 + 2^11 is exactly halfway between two doubles: ties to even.
  EXPECT_EQ((shiftL(Integer(1), 64) + 2048).toDouble(), 0x1p64);
  // Doubles just above 2^64 are 4096 apart, so 2049 is past the halfway point and rounds up to
  // 2^64 + 4096.
  EXPECT_EQ((shiftL(Integer(1), 64) + 2049).toDouble(), 0x1.0000000000001p64);
  // 6144 is halfway between 4096 and 8192, one and two steps up; the even step, two, wins.
  // Together with the 2048 case this rules out rounding ties in one fixed direction.
  EXPECT_EQ((shiftL(Integer(1), 64) + 6144).toDouble(), 0x1.0000000000002p64);
  EXPECT_EQ(shiftL(Integer(1), 1024).toDouble(), HUGE_VAL);
  EXPECT_EQ((-shiftL(Integer(1), 1023)).toDouble(), -0x1p1023);
}

TEST(NumInteger, SmallValuesNeverAllocate) {
  // The guard comes before the first Integer, so constructing acc is counted too.
  CountGmp counting;
  Integer acc = 1;
  for (Int i = 1; i < 1000; ++i) {
    Integer x = i * 7919;
    acc = acc * 3 + x - Integer(i);
    // The reduction keeps acc below about a billion, so the next tripling stays far inside Int64.
    // Without it the value would leave that range within about forty rounds and allocate.
    acc = mod(acc, Integer(1000000007));
    // A negative divisor exercises the floor adjustment: in the first round 7919 by -13 gives q =
    // -610 and r = -11, so acc gains -599.
    auto [q, r] = divMod(x, Integer(-13));
    acc += q - r;
    acc = quot(acc, 2) + rem(acc, 2) + (acc & 0xff) + shiftR(acc, 1) + gcd(acc, x);
    (void)(acc < x);
  }
  EXPECT_EQ(gmpAllocs, 0);
}

TEST(NumInteger, LargeValuesShareStorage) {
  // Built before the guard, because making this value does allocate; only the copies and the move
  // below are meant to be measured.
  Integer big = shiftL(Integer(1), 200) + 1;
  {
    CountGmp counting;
    Integer a = big, b = a;  // copies share
    Integer c = std::move(b);
    EXPECT_EQ(c, big);
    EXPECT_EQ(gmpAllocs, 0);
  }
  Integer d = big;
  d += 1;  // a new value; the shared one is untouched
  // The expected text is computed afresh, so an in-place change to the storage shared with d would
  // show up here.
  EXPECT_EQ(big.toString(), (shiftL(Integer(1), 200) + 1).toString());
  EXPECT_EQ(d - big, 1);
  // Results that come back into range become inline again.
  EXPECT_TRUE((big - shiftL(Integer(1), 200)).fitsInt64());
}

TEST(NumInteger, SharedStorageSurvivesCopiesAcrossThreads) {
  // 3^200 needs 317 bits, so it is held in shared storage and not inline.
  Integer big = power(Integer(3), 200);
  String text = big.toString();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([big] {
      // The lambda captured big by value, so every thread starts with its own handle on one
      // storage. Each round takes a copy and drops it, making four threads change the ownership at
      // the same time.
      for (int i = 0; i < 20000; ++i) {
        Integer c = big;
        Integer d = std::move(c);
        (void)(d == big);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(big.toString(), text);
}

TEST(NumInteger, Int64EdgeOverflowsIntoLargeValues) {
  Integer mn = std::numeric_limits<Int64>::min();
  EXPECT_EQ((-mn).toString(), "9223372036854775808");
  // This is the one Int64 division with a non-zero divisor whose quotient does not fit: -2^63 / -1
  // is 2^63.
  EXPECT_EQ(div(mn, Integer(-1)).toString(), "9223372036854775808");
  EXPECT_EQ(mod(mn, Integer(-1)), 0);
  EXPECT_EQ(abs(mn).toString(), "9223372036854775808");
  EXPECT_EQ((mn - 1).toString(), "-9223372036854775809");
  EXPECT_EQ((Integer(std::numeric_limits<Int64>::max()) + 1).toString(), "9223372036854775808");
  // Stepping below the minimum and back must give the inline form again, or equal numbers would
  // have two representations.
  EXPECT_EQ(((mn - 1) + 1), mn);
  EXPECT_TRUE(((mn - 1) + 1).fitsInt64());
}

TEST(NumNatural, UnderflowRaises) {
  Natural five = 5;
  EXPECT_EQ(five - 5, Natural(0));
  try {
    (void)(five - 6);
    // Reached only if nothing was thrown; FAIL returns from the test, so a missing exception
    // cannot pass unnoticed.
    FAIL();
  } catch (const ArithException& e) {
    EXPECT_EQ(e.kind(), ArithError::Underflow);
    EXPECT_STREQ(e.what(), "arithmetic underflow");
  }
  EXPECT_THROW(Natural(-1), ArithException);
  EXPECT_THROW(Natural::fromInteger(Integer(-1)), ArithException);
  EXPECT_THROW(-five, ArithException);
  EXPECT_EQ(-Natural(0), Natural(0));
  EXPECT_THROW(div(five, Natural(0)), ArithException);
  Natural big = Natural::fromInteger(*Integer::fromString("36893488147419103232"));  // 2^65
  EXPECT_EQ((big * big - big * big), Natural(0));
  // 2 is -1 modulo 3 and 65 is odd, so 2^65 leaves -1, which is 2.
  EXPECT_EQ(divMod(big, Natural(3)).second, Natural(2));
  Integer asInteger = big;  // implicit widening
  // The subtraction has to happen in Integer: the second step goes below zero, which Natural would
  // refuse.
  EXPECT_EQ(asInteger - big - big, -big.toInteger());
}

// The limbs a big value is held as: present exactly outside the small range
// of its type, least significant first, with no zero limb at the top.
TEST(NumBigNat, MagnitudesOfBigValues) {
  const Integer two63 = power(Integer(2), 63), two64 = power(Integer(2), 64);
  // An empty limbs list stands for a small value, for which no BigNat is expected.
  struct Case {
    const char* what;
    Maybe<BigNat> got;
    std::vector<Word64> limbs;
  };
  // The two types leave the small range at different points: Integer after 2^63 - 1, Natural after
  // 2^64 - 1. Thus 2^63 has a limb as an Integer but none as a Natural. Limbs {5, 1} mean 5 + 1 *
  // 2^64.
  const Case cases[] = {
      {"Int64 max", integerBigNat(two63 - 1), {}},
      {"Int64 min", integerBigNat(-two63), {}},
      {"2^63", integerBigNat(two63), {0x8000000000000000ull}},
      {"-2^63 - 1", integerBigNat(-two63 - 1), {0x8000000000000001ull}},
      {"-(2^64 + 5)", integerBigNat(-(two64 + 5)), {5, 1}},
      {"2^128", integerBigNat(power(Integer(2), 128)), {0, 0, 1}},
      {"Natural 2^63 is small", naturalBigNat(Natural::fromInteger(two63)), {}},
      {"Natural 2^64 - 1 is small", naturalBigNat(Natural::fromInteger(two64 - 1)), {}},
      {"Natural 2^64", naturalBigNat(Natural::fromInteger(two64)), {0, 1}},
  };
  for (const Case& c : cases) {
    // Fatal on a mismatch, because the lines below dereference got.
    ASSERT_EQ(c.got.has_value(), !c.limbs.empty()) << c.what;
    if (!c.got) continue;
    EXPECT_EQ(std::vector<Word64>(c.got->limbs(), c.got->limbs() + c.got->limbCount()), c.limbs) << c.what;
    EXPECT_EQ(c.got->byteCount(), Int(8 * c.limbs.size())) << c.what;
  }
  // A negative value's magnitude is its absolute value; order is by magnitude.
  const BigNat neg = *integerBigNat(-(two64 + 5)), pos = *integerBigNat(two64 + 5);
  EXPECT_EQ(neg, pos);
  EXPECT_EQ(neg.toNatural(), Natural::fromInteger(two64 + 5));
  EXPECT_LT(*integerBigNat(two64), pos);
  EXPECT_GT(*integerBigNat(-power(Integer(2), 100)), pos);
  // Copies share the value's storage and outlive it.
  Maybe<BigNat> kept;
  {
    // 3^90 takes 143 bits, so it has limbs to share. The Integer is destroyed at the end of the
    // block, leaving kept as the holder that is read afterwards.
    Integer t = power(Integer(3), 90);
    kept = integerBigNat(t);
  }
  EXPECT_EQ(kept->toNatural(), Natural::fromInteger(power(Integer(3), 90)));
}
