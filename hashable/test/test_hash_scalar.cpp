// Numbers and scalar values: every example of their hashes, as tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <thread>

#include "strata/Data/Hashable.hpp"

using namespace strata;
using namespace strata::hashable;

namespace test_hash_scalar {

constexpr Word64 P = 0x100000001b3ull;
// K is the default salt times P, so a value mixed once from that salt hashes to K ^ v.
constexpr Word64 K = 0xaf63bd4c8601b7dfull;
// The mixing step is written out again here, so expected values do not come from the library's own
// step. The product is taken unsigned because it wraps, and signed overflow is undefined.
Int mix(Int s, Int v) { return Int((Word64(s) * P) ^ Word64(v)); }

struct Want {
  const char* what;
  Int got, want;
};
void expectAll(std::initializer_list<Want> cases) {
  // Comparing as unsigned words lets rows write their expectation as signed or unsigned, since
  // only the 64 bits count.
  for (const Want& c : cases) EXPECT_EQ(Word64(c.got), Word64(c.want)) << c.what;
}

// Most of these types hash to their own value: signed ones sign-extend, unsigned ones zero-extend,
// and the largest Word becomes -1. Word64 differs, since its hash is one mixing step from
// defaultSalt: 0 gives K, and 9 gives K ^ 9.
TEST(HashScalar, IntegersWidenTheirValue) {
  expectAll({
      {"Int -1", hash(Int(-1)), -1},
      {"Int 5", hash(Int(5)), 5},
      {"Int64 -7", hash(Int64(-7)), -7},
      {"Int32 -1", hash(Int32(-1)), -1},
      {"Int16 -2", hash(Int16(-2)), -2},
      {"Int8 -1 sign-extends", hash(Int8(-1)), -1},
      {"Word8 255 zero-extends", hash(Word8(255)), 255},
      {"Word16 65535", hash(Word16(65535)), 65535},
      {"Word32 max", hash(Word32(0xffffffffu)), 0xffffffffll},
      {"Word 0", hash(Word(0)), 0},
      {"Word max", hash(~Word(0)), -1},
      {"Word64 0 keeps the default", hash(Word64(0)), Int(K)},
      {"Word64 9", hash(Word64(9)), Int(K ^ 9)},
      {"Char", hash(Char(0x10FFFF)), 0x10FFFF},
      {"False", hash(false), 0},
      {"True", hash(true), 1},
      {"LT", hash(LT), 0},
      {"EQ", hash(EQ), 1},
      {"GT", hash(GT), 2},
      {"()", hash(unit), 0},
      {"hashWithSalt defaultSalt 5", hashWithSalt(defaultSalt, Int(5)), Int(0xaf63bd4c8601b7daull)},
  });
  // With a salt the difference between Word64 and the others disappears: every type in the table
  // takes exactly one mixing step with its widened value.
  for (Int s : {Int(0), Int(1), defaultSalt, Int(-99)}) {
    expectAll({
        {"Int", hashWithSalt(s, Int(-3)), mix(s, -3)},
        {"Int8", hashWithSalt(s, Int8(-3)), mix(s, -3)},
        {"Word8", hashWithSalt(s, Word8(200)), mix(s, 200)},
        {"Word64", hashWithSalt(s, Word64(200)), mix(s, 200)},
        {"Char", hashWithSalt(s, Char(U'λ')), mix(s, 0x3bb)},
        {"Bool", hashWithSalt(s, true), mix(s, 1)},
        {"Ordering", hashWithSalt(s, GT), mix(s, 2)},
        {"()", hashWithSalt(s, unit), mix(s, 0)},
    });
  }
}

TEST(HashScalar, FloatingPointHashesItsBits) {
  // The NaNs are built from bits so that their sign and payload are known exactly, which
  // arithmetic would not promise.
  const double nan1 = std::bit_cast<double>(0x7ff8000000000001ull);
  const double nan2 = std::bit_cast<double>(0xfff8000000000000ull);
  // A nonzero double is its 64 bits mixed from defaultSalt, hence the xor with K, whereas a Float
  // is its 32 bits zero-extended, so -1.0f gives the positive 0xbf800000. Zero of either sign
  // gives plain 0, not K, because the two zeros are equal.
  expectAll({
      {"0.0", hash(0.0), 0},
      {"-0.0", hash(-0.0), 0},
      {"1.0", hash(1.0), Int(0x3ff0000000000000ull ^ K)},
      {"inf", hash(std::numeric_limits<double>::infinity()), Int(0x7ff0000000000000ull ^ K)},
      {"subnormal", hash(std::bit_cast<double>(Word64(1))), Int(1 ^ K)},
      {"nan payload", hash(nan1), Int(0x7ff8000000000001ull ^ K)},
      {"negative nan", hash(nan2), Int(0xfff8000000000000ull ^ K)},
      {"Float -1.0 is positive", hash(-1.0f), 0xbf800000ll},
      {"Float 0", hash(-0.0f), 0},
      {"Float 1.5", hash(1.5f), 0x3fc00000ll},
  });
  // NaNs are not equal to each other, so different hashes break no law.
  EXPECT_NE(hash(nan1), hash(nan2));
  for (Int s : {Int(3), defaultSalt}) {
    EXPECT_EQ(hashWithSalt(s, 0.0), mix(s, 0));
    EXPECT_EQ(hashWithSalt(s, -0.0), mix(s, 0));
    EXPECT_EQ(hashWithSalt(s, 2.5f), mix(s, hash(2.5f)));
  }
}

TEST(HashScalar, ComplexAndRatio) {
  using C = Complex<double>;
  const Int s = 12345;
  // The hash of the real part serves as the salt for the imaginary part. For 0 that salt is 0, and
  // the multiplication leaves it 0, so the second hash passes through.
  EXPECT_EQ(hash(C(0, 7.5)), hash(7.5));  // hash of 0 :+ i is hash of i
  // Two zero parts still cost two mixing steps, so the salt is multiplied by P twice.
  EXPECT_EQ(Word64(hashWithSalt(s, C(0, 0))), Word64(s) * (P * P));
  EXPECT_EQ(hashWithSalt(s, C(1.0, 2.0)), hashWithSalt(hashWithSalt(s, 1.0), 2.0));
  EXPECT_EQ(hash(Complex<float>(0, 2.0f)), hash(2.0f));
  EXPECT_EQ(hashWithSalt1(s, C(1.0, 2.0)), hashWithSalt(s, C(1.0, 2.0)));

  // The numerator's hash is the starting salt: (1 * P) ^ 2 = 0x100000001b1.
  EXPECT_EQ(Word64(hash(Rational(1, 2))), 0x100000001b1ull);
  EXPECT_EQ(hashWithSalt(s, Rational(-3, 4)), mix(mix(s, -3), 4));
  EXPECT_EQ(hash(Ratio<Int>(6, 4)), mix(3, 2));  // reduced first
}

Integer pow2(int n) { return power(Integer(2), Word(n)); }

TEST(HashScalar, IntegerSmallAndBig) {
  // These are neighbours at the border: 2^63 - 1 still fits an Int and hashes to itself, while
  // 2^63 is the first value hashed by its limbs.
  const Integer max63 = pow2(63) - 1, two63 = pow2(63);
  EXPECT_EQ(hash(max63), std::numeric_limits<Int>::max());
  EXPECT_EQ(hash(Integer(std::numeric_limits<Int64>::min())), std::numeric_limits<Int>::min());
  // 2^63 is one limb 0x8000000000000000, then the limb count 1.
  const unsigned char limb[8] = {0, 0, 0, 0, 0, 0, 0, 0x80};
  // The limb bytes are written lowest first, so 0x80 stands last. They are hashed from
  // defaultSalt, and the limb count is mixed in after them.
  Int big = mix(hashable_fnv_hash(limb, 8, defaultSalt), 1);
  EXPECT_EQ(hash(two63), big);
  // The same 64 bits held as a Word64 hash differently, because that path has no limb count.
  EXPECT_NE(hash(two63), hash(Word64(0x8000000000000000ull)));
  EXPECT_EQ(hashWithSalt(77, two63), mix(hashable_fnv_hash(limb, 8, 77), 1));
  // -2^63 - 1: one limb 0x8000000000000001, negated at the very end.
  const unsigned char limb1[8] = {1, 0, 0, 0, 0, 0, 0, 0x80};
  // The magnitude is hashed and the finished result is negated. The subtraction is unsigned so
  // that it wraps for every value.
  EXPECT_EQ(Word64(hash(-two63 - 1)), Word64(0) - Word64(mix(hashable_fnv_hash(limb1, 8, defaultSalt), 1)));
  EXPECT_EQ(hash(-two63), std::numeric_limits<Int>::min());  // small again
  // All of these lie outside the Int range with both signs. 2^63 itself is left out because -2^63
  // fits an Int and hashes to itself, not to the negated hash of 2^63.
  for (const Integer& x : {two63 + 1, pow2(64), pow2(200) + 12345, pow2(130) * 3}) {
    EXPECT_EQ(Word64(hash(-x)), Word64(0) - Word64(hash(x)));
    EXPECT_EQ(Word64(hashWithSalt(9, -x)), Word64(0) - Word64(hashWithSalt(9, x)));
  }
  // Two limbs: 2^64 is {0, 1}.
  const unsigned char limbs2[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(hash(pow2(64)), mix(hashable_fnv_hash(limbs2, 16, defaultSalt), 2));
  EXPECT_EQ(hashWithSalt(5, Integer(-5)), mix(5, -5));
}

TEST(HashScalar, NaturalAndFixed) {
  EXPECT_EQ(hash(Natural(7)), 7);
  // Below 2^64 a natural is one word, though above the Int range.
  const Natural n63 = Natural::fromInteger(pow2(63) + 5);
  // The hash is the word itself, and seen as an Int it is negative. An Integer of the same value
  // would already take the limb path.
  EXPECT_EQ(Word64(hash(n63)), 0x8000000000000005ull);
  EXPECT_EQ(hashWithSalt(3, n63), mix(3, Int(0x8000000000000005ull)));
  const Natural n64 = Natural::fromInteger(pow2(64));
  // From 2^64 on, a natural and an integer of equal value share one hash.
  EXPECT_EQ(hash(n64), hash(pow2(64)));
  EXPECT_EQ(hashWithSalt(4, n64), hashWithSalt(4, pow2(64)));

  using F = Fixed<E12>;
  // The unsalted hash of a Fixed is one mixing step from defaultSalt, so 0 gives K, while the
  // Integer it wraps hashes to 0.
  EXPECT_EQ(Word64(hash(MkFixed<E12>(0))), K);
  EXPECT_EQ(hash(Integer(0)), 0);
  EXPECT_EQ(Word64(hash(MkFixed<E12>(5))), K ^ 5);
  // With a salt the wrapper adds nothing. 2^70 makes sure this also holds for a number hashed by
  // its limbs.
  for (Int s : {Int(0), Int(8), defaultSalt})
    for (const Integer& c : {Integer(0), Integer(-4), pow2(70)})
      EXPECT_EQ(hashWithSalt(s, F(c)), hashWithSalt(s, c));
}

// A BigNat hashes its limb bytes from the salt, then its limb count; its
// hash is the default, and the big Integer and Natural hashes agree with it.
TEST(HashScalar, BigNatHashesItsLimbs) {
  const unsigned char limbs2[16] = {5, 0, 0, 0, 0, 0, 0, 0, 1};  // 2^64 + 5: {5, 1}
  const Integer x = pow2(64) + 5;
  const BigNat b = *integerBigNat(x);
  // Sixteen bytes mean exactly two limbs, which the expected hashes below build in as their count.
  // Any additional zero limb would change both the bytes and the count.
  ASSERT_EQ(b.byteCount(), 16);
  for (Int s : {Int(0), Int(21), defaultSalt}) {
    EXPECT_EQ(hashWithSalt(s, b), mix(hashable_fnv_hash(limbs2, 16, s), 2));
    EXPECT_EQ(hashWithSalt(s, b), hashWithSalt(s, x));
    EXPECT_EQ(hashWithSalt(s, *naturalBigNat(Natural::fromInteger(x))), hashWithSalt(s, b));
    // The limbs of a negative integer are those of its magnitude. The sign enters by negating the
    // result, so it is missing from the BigNat hash.
    EXPECT_EQ(Word64(hashWithSalt(s, -x)), Word64(0) - Word64(hashWithSalt(s, *integerBigNat(-x))));
  }
  EXPECT_EQ(hash(b), hashWithSalt(defaultSalt, b));
  // One limb: 2^63 as an Integer's magnitude hashes as the big Integer does.
  const BigNat one = *integerBigNat(pow2(63));
  EXPECT_EQ(hash(one), hash(pow2(63)));
  // 2^300 - 1 needs 300 bits and so five limbs, the highest one only partly filled.
  const Integer wide = pow2(300) - 1;
  EXPECT_EQ(hash(*integerBigNat(wide)), hash(wide));
}

TEST(HashScalar, AddressesKeepTheDefault) {
  int x = 0;
  Ptr<int> p{&x};
  // The address changes from run to run, so the expected hashes are computed from it.
  Word64 a = reinterpret_cast<std::uintptr_t>(&x);
  EXPECT_EQ(Word64(hash(p)), K ^ a);
  EXPECT_EQ(hashWithSalt(3, p), mix(3, Int(a)));
  // The number is used purely as an address to hash; nothing is called through it.
  EXPECT_EQ(Word64(hash(FunPtr<void>{0x1234})), K ^ 0x1234);
  // Address-sized integers are their bits, like Int and Word.
  expectAll({
      {"IntPtr -1", hash(IntPtr(-1)), -1},
      {"IntPtr of p", hash(ptrToIntPtr(p)), Int(a)},
      {"WordPtr max", hash(WordPtr(~std::uintptr_t(0))), -1},
      {"WordPtr 7", hash(WordPtr(7)), 7},
  });
  for (Int s : {Int(0), Int(3), defaultSalt}) {
    EXPECT_EQ(hashWithSalt(s, IntPtr(-9)), mix(s, -9));
    EXPECT_EQ(hashWithSalt(s, ptrToWordPtr(p)), mix(s, Int(a)));
  }
}

// Threads, unique values and stable names hash as their number, mixed once.
TEST(HashScalar, RunTimeIdentitiesHashTheirNumber) {
  const ThreadId me = runIO(myThreadId());
  ThreadId other = me;
  // The join must come before other is read, both to finish the write and because destroying a
  // thread that is still joinable ends the program.
  std::thread([&] { other = runIO(myThreadId()); }).join();
  const Unique u = runIO(newUnique()), v = runIO(newUnique());
  auto p = std::make_shared<const String>("shared");
  const StableName<const String> n = runIO(makeStableName(p));
  const StableName<const String> again = runIO(makeStableName(std::shared_ptr<const String>(p)));
  // This is a separate object with the same text, so its name must differ from n: identity counts,
  // not content.
  const StableName<const String> twin = runIO(makeStableName(std::make_shared<const String>("shared")));
  expectAll({
      {"ThreadId", hash(me), Int(fromThreadId(me))},
      {"Unique", hash(u), hashUnique(u)},
      {"StableName", hash(n), hashStableName(n)},
  });
  for (Int s : {Int(0), Int(-4), defaultSalt}) {
    EXPECT_EQ(hashWithSalt(s, me), mix(s, Int(fromThreadId(me))));
    EXPECT_EQ(hashWithSalt(s, u), mix(s, hashUnique(u)));
    EXPECT_EQ(hashWithSalt(s, n), mix(s, hashStableName(n)));
  }
  // Equal identities hash alike; distinct ones here have distinct numbers.
  EXPECT_EQ(hash(runIO(myThreadId())), hash(me));
  // hash returns the number without mixing, so distinct numbers are sure to give distinct hashes.
  EXPECT_NE(hash(other), hash(me));
  EXPECT_NE(hash(u), hash(v));
  EXPECT_EQ(hash(again), hash(n));
  EXPECT_NE(hash(twin), hash(n));
}

TEST(HashScalar, FingerprintsTypesAndVersions) {
  // The two fingerprints share their first word and differ in the second.
  Fingerprint a(0x1234, 1), b(0x1234, 2);
  EXPECT_EQ(hash(a), 0x1234);
  EXPECT_EQ(hash(a), hash(b));  // the second word takes no part
  EXPECT_EQ(hashWithSalt(6, b), mix(6, 0x1234));
  TypeRep r = typeRep<Maybe<Int>>();
  // A type representation hashes to the high word of its fingerprint, so equal types agree through
  // each of the routes tried below.
  EXPECT_EQ(hashTypeRep(r), Int(r.fingerprint().high));
  EXPECT_EQ(hash(r), hashTypeRep(r));
  EXPECT_EQ(hashWithSalt(6, SomeTypeRep(r)), mix(6, hashTypeRep(r)));
  EXPECT_EQ(hash(typeRepOf<Maybe<Int>>()), hash(r));
  EXPECT_EQ(hash(trType()), Int(trType().fingerprint().high));
  EXPECT_NE(hash(typeRep<Int>()), hash(typeRep<Bool>()));

  const Int s = 13;
  // Two empty lists still mix in their two counts of 0, so the salt does not come back unchanged.
  EXPECT_EQ(hashWithSalt(s, Version({}, {})), mix(mix(s, 0), 0));
  // Branch [1, 2], tags ["x"]: 1, 2, count 2; then 'x', count 1, then the tag count 1.
  Int want = mix(mix(mix(mix(mix(mix(s, 1), 2), 2), 'x'), 1), 1);
  EXPECT_EQ(hashWithSalt(s, Version({1, 2}, {"x"})), want);
  // The unsalted hash of a Version is its salted hash from defaultSalt.
  EXPECT_EQ(hash(Version({1})), hashWithSalt(defaultSalt, Version({1})));
}

}  // namespace test_hash_scalar
