// Rational and fixed-point numbers against values computed by Python's
// Fraction (tools/gen_num_cases.py): reduction, the five roundings, exact
// double conversions, Pico's rounding down and its text forms.
#include <gtest/gtest.h>

#include <cfloat>

#include "num_cases.hpp"
#include "strata/Data/Fixed.hpp"
#include "strata/Data/Ratio.hpp"
#include "strata/Text/Show.hpp"

using namespace strata;
using namespace numcases;


// Checks exact number types by pushing known inputs through their operations and comparing exact
// text, raw unit counts or values. The table-driven tests build each operand from a row's decimal
// text, so inputs can be larger than a machine integer, and SCOPED_TRACE names the failing row.
// The other tests pin down chosen edge cases by hand: wrapping, ties, signs and zero divisors. The
// fixed-point tests lean on the rational ones, since toRational and fromRational carry values
// between the two kinds.
TEST(NumRatio, ReductionAndRoundingMatchTable) {
  for (const auto& c : kRatCases) {
    SCOPED_TRACE(std::string(c.n) + " / " + c.d);
    Rational r(I(c.n), I(c.d));
    EXPECT_EQ(r.numerator().toString(), c.rn);
    EXPECT_EQ(denominator(r).toString(), c.rd);
    EXPECT_EQ(floor(r).toString(), c.floor);
    EXPECT_EQ(ceiling(r).toString(), c.ceiling);
    EXPECT_EQ(round(r).toString(), c.round);
    EXPECT_EQ(truncate(r).toString(), c.truncate);
    auto [n, f] = properFraction(r);
    EXPECT_EQ(n.toString(), c.truncate);
    EXPECT_EQ(f, Rational(I(c.fracN), I(c.fracD)));
    // The whole part and the fraction must add back to the input, which ties the sign of the
    // fraction to that of the truncated part.
    EXPECT_EQ(Rational(n) + f, r);
    EXPECT_EQ(fromRational<double>(r), c.nearest);
  }
}

TEST(NumRatio, RoundingIntoMachineTypesWraps) {
  // The numerator is odd, so nothing cancels and the value lies exactly between two integers.
  // Rounding happens on the exact value and only then wraps: floor gives 2^63 + 2, which as Int64
  // is the minimum plus 2. The tie also goes to the even 2^63 + 2, while the ceiling, 2^63 + 3,
  // still fits the unsigned Word.
  Rational big(shiftL(Integer(1), 64) + 5, 2);  // 2^63 + 2.5
  EXPECT_EQ(floor<Int64>(big), std::numeric_limits<Int64>::min() + 2);
  EXPECT_EQ(round<Int>(big), std::numeric_limits<Int64>::min() + 2);
  EXPECT_EQ(ceiling<Word>(big), (Word(1) << 63) + 3);
  // Truncation goes toward zero, so -3.5 splits into -3 and -1/2, where floor would give -4.
  auto [n, f] = properFraction<Int>(Rational(-7, 2));
  EXPECT_EQ(n, -3);
  EXPECT_EQ(f, Rational(-1, 2));
}

TEST(NumRatio, ArithmeticAndOrder) {
  Rational a(1, 3), b(1, 6);
  EXPECT_EQ(a + b, Rational(1, 2));
  EXPECT_EQ(a - b, b);
  EXPECT_EQ(a * b, Rational(1, 18));
  EXPECT_EQ(a / b, Rational(2));
  EXPECT_EQ(-a, Rational(-1, 3));
  EXPECT_EQ(recip(Rational(-2, 3)), Rational(-3, 2));
  EXPECT_TRUE(b < a && Rational(-1, 2) < Rational(-1, 3) && a == Rational(2, 6));
  EXPECT_TRUE(Rational(7, 2) > 3 && Rational(6, 2) == 3);
  EXPECT_EQ(abs(Rational(-5, 4)), Rational(5, 4));
  EXPECT_EQ(signum(Rational(-5, 4)), Rational(-1));
  // Reduction divides by the common factor 2 and moves the sign to the numerator: 6 / -4 becomes
  // -3 / 2.
  Ratio<Int> small(6, -4);
  EXPECT_EQ(small.numerator(), -3);
  EXPECT_EQ(small.denominator(), 2);
  EXPECT_TRUE(Ratio<Int>(1, 3) < Ratio<Int>(1, 2));
}

TEST(NumRatio, ZeroDenominatorRaises) {
  // Requires both the error kind and its text. A call that returns is recorded with ADD_FAILURE,
  // which does not stop the test, so the remaining cases still run.
  auto expectZeroDenominator = [](auto f) {
    try {
      f();
      ADD_FAILURE() << "no error";
    } catch (const ArithException& e) {
      EXPECT_EQ(e.kind(), ArithError::RatioZeroDenominator);
      EXPECT_STREQ(e.what(), "Ratio has zero denominator");
    }
  };
  expectZeroDenominator([] { Rational(1, 0); });
  expectZeroDenominator([] { Rational(0, 0); });
  expectZeroDenominator([] { (void)(Rational(1) / Rational(0)); });
  // 0 / 5 is a valid zero; the error comes from turning it over, which puts the zero below the
  // line.
  expectZeroDenominator([] { (void)recip(Rational(0, 5)); });
  expectZeroDenominator([] { (void)divFixed(Pico::fromInteger(1), Pico()); });
  expectZeroDenominator([] { (void)modFixed(Rational(1), Rational(0)); });
}

// The operator binds at 7, so parentheses appear around the whole from 8 upward. A negative
// numerator has its own parentheses even at 0, which gives "((-3) % 4)" at 11.
TEST(NumRatio, ShowAtPrecedenceSeven) {
  struct {
    Int d;
    Rational r;
    const char* text;
  } cases[] = {{0, Rational(3, 4), "3 % 4"},      {7, Rational(3, 4), "3 % 4"},
               {8, Rational(3, 4), "(3 % 4)"},    {0, Rational(-3, 4), "(-3) % 4"},
               {11, Rational(-3, 4), "((-3) % 4)"}, {0, Rational(5), "5 % 1"}};
  for (const auto& c : cases) {
    String out;
    showsPrec(c.d, c.r, out);
    EXPECT_EQ(out, c.text);
  }
}

TEST(NumRatio, DoublesConvertExactly) {
  for (const auto& c : kDblCases) {
    SCOPED_TRACE(c.x);
    Rational r = toRational(c.x);
    EXPECT_EQ(r, Rational(I(c.n), I(c.d)));
    EXPECT_EQ(fromRational<double>(r), c.x);
    EXPECT_EQ(truncate(r).toString(), c.truncated);
    EXPECT_EQ(Integer::fromDouble(c.x).toString(), c.truncated);
  }
  EXPECT_THROW(toRational(HUGE_VAL), ArithException);
  EXPECT_EQ(fromRational<float>(Rational(1, 3)), 1.0f / 3.0f);
  // 1 + 2^-24 lies halfway between 1 and the next float, 1 + 2^-23, and the tie goes to the even
  // 1. The next case adds 2^-28, which is enough to round up.
  EXPECT_EQ(fromRational<float>(toRational(0x1.000001p0)), 1.0f);  // tie to even
  EXPECT_EQ(fromRational<float>(toRational(0x1.0000011p0)), 0x1.000002p0f);
  EXPECT_EQ(fromRational<float>(toRational(0x1p-149)), 0x1p-149f);
  // The magnitude 2^-1076 is a quarter of the smallest subnormal double, 2^-1074, so it rounds to
  // zero.
  EXPECT_EQ(fromRational<double>(Rational(-1, shiftL(Integer(1), 1076))), -0.0);
}

TEST(NumFixed, PicoArithmeticRoundsDownAndShows) {
  for (const auto& c : kPicoCases) {
    SCOPED_TRACE(std::string(c.a) + " , " + c.b);
    // MkFixed takes a raw count of units, not a whole number: for Pico, 1000000000000 units make
    // 1. value() gives the same count back.
    Pico a = MkFixed<E12>(I(c.a)), b = MkFixed<E12>(I(c.b));
    EXPECT_EQ((a * b).value().toString(), c.mul);
    // A row with an empty quotient is one whose division must throw.
    if (*c.div) {
      EXPECT_EQ((a / b).value().toString(), c.div);
    } else {
      EXPECT_THROW(a / b, ArithException);
    }
    EXPECT_EQ(showFixed(false, a), c.text);
    EXPECT_EQ(showFixed(true, a), c.chopped);
    EXPECT_EQ(show(a), c.text);
    EXPECT_EQ(toRational(a), Rational(I(c.a), Integer(1000000000000)));
    EXPECT_EQ(fromRational<Pico>(toRational(a)), a);
  }
}

// Rounding goes toward negative infinity, not toward zero: -1/3 becomes -333333333334 units, one
// further from zero than the digits of 1/3.
TEST(NumFixed, RoundingFromRationalsIsFloor) {
  EXPECT_EQ(fromRational<Pico>(Rational(1, 3)).value(), 333333333333);
  EXPECT_EQ(fromRational<Pico>(Rational(-1, 3)).value(), -333333333334);
  EXPECT_EQ(Pico::fromInteger(1) / Pico::fromInteger(3), MkFixed<E12>(333333333333));
  EXPECT_EQ(Pico::fromInteger(-1) / Pico::fromInteger(3), MkFixed<E12>(-333333333334));
  Milli third = fromRational<Milli>(Rational(1, 3));
  // third holds 333 units, and 333 * 333 / 1000 = 110.889 floors to 110. With one sign flipped,
  // -110.889 floors to -111.
  EXPECT_EQ(third * third, MkFixed<E3>(110));  // 0.110889
  EXPECT_EQ((-third) * third, MkFixed<E3>(-111));
  // Going to a coarser resolution floors too: -0.001 becomes one whole negative tenth. Going to a
  // finer one is exact.
  EXPECT_EQ(convertFixed<E1>(MkFixed<E3>(-1)), MkFixed<E1>(-1));
  EXPECT_EQ(convertFixed<E12>(MkFixed<E3>(-1)).value(), -1000000000);
}

// The rows cover both signs, exact ties, whole values and a single unit either side of zero. Ties
// go to the even integer, so 2.5 gives 2 and 3.5 gives 4, while one unit past 2.5 gives 3.
TEST(NumFixed, RoundingToIntegers) {
  struct {
    Int64 picos;
    Int truncate, floor, ceiling, round;
  } cases[] = {
      {-1500000000000, -1, -2, -1, -2}, {2500000000000, 2, 2, 3, 2},
      {3500000000000, 3, 3, 4, 4},      {-2500000000000, -2, -3, -2, -2},
      {1, 0, 0, 1, 0},                  {-1, 0, -1, 0, 0},
      {2000000000000, 2, 2, 2, 2},      {2500000000001, 2, 2, 3, 3},
  };
  for (const auto& c : cases) {
    Pico x = MkFixed<E12>(c.picos);
    EXPECT_EQ(truncate<Int>(x), c.truncate) << c.picos;
    EXPECT_EQ(floor(x), c.floor) << c.picos;
    EXPECT_EQ(ceiling<Int64>(x), c.ceiling) << c.picos;
    EXPECT_EQ(round<Int>(x), c.round) << c.picos;
  }
  auto [n, f] = properFraction(MkFixed<E12>(-1500000000000));
  EXPECT_EQ(n, -1);
  EXPECT_EQ(showFixed(true, f), "-0.5");
}

TEST(NumFixed, RealDivisionFamily) {
  Pico a = fromRational<Pico>(Rational(-7, 2)), b = Pico::fromInteger(2);
  // The quotient is floored, so the remainder takes the divisor's sign. -3.5 / 2 = -1.75 gives -2
  // with remainder 0.5; dividing by -2 gives 1.75, hence 1 with remainder -1.5.
  EXPECT_EQ(divFixed(a, b), -2);
  EXPECT_EQ(modFixed(a, b), fromRational<Pico>(Rational(1, 2)));
  auto [q, r] = divModFixed(a, -b);
  EXPECT_EQ(q, 1);
  EXPECT_EQ(r, fromRational<Pico>(Rational(-3, 2)));
  // -7/2 divided by 1/3 is -10.5, floored to -11, and -7/2 + 11/3 leaves 1/6.
  EXPECT_EQ(divFixed(Rational(-7, 2), Rational(1, 3)), -11);
  EXPECT_EQ(modFixed(Rational(-7, 2), Rational(1, 3)), Rational(1, 6));
}

TEST(NumFixed, TextFormsOfOtherResolutions) {
  // A type without fraction digits still shows ".0"; asking showFixed to chop trailing zeros drops
  // the point as well.
  EXPECT_EQ(show(Uni::fromInteger(3)), "3.0");
  EXPECT_EQ(showFixed(true, Uni::fromInteger(3)), "3");
  EXPECT_EQ(show(MkFixed<E2>(-5)), "-0.05");
  EXPECT_EQ(show(MkFixed<E14>(15)), "0.00000000000015");
  EXPECT_EQ(show(Fixed<E16>::fromInteger(-24)), "-24.0000000000000000");
  EXPECT_EQ(showFixed(true, MkFixed<E6>(1230000)), "1.23");
  String out;
  // showsPrec appends to out, so both results land in one string. At 7 the negative value is
  // wrapped in parentheses and the positive one is not.
  showsPrec(7, MkFixed<E1>(-15), out);
  showsPrec(7, MkFixed<E1>(15), out);
  EXPECT_EQ(out, "(-1.5)1.5");
  EXPECT_EQ(Pico::resolution(), 1000000000000);
}

// Surplus digits are cut off, not floored: "-0.0000000000019" gives -1 unit, where the floor would
// be -2. A point needs digits on both sides, and a leading space, a plus sign or an exponent is
// rejected.
TEST(NumFixed, ParsingKeepsTheResolutionsDigits) {
  struct {
    const char* text;
    const char* picos;  // empty: rejected
  } cases[] = {
      {"1.5", "1500000000000"},          {"-0.5", "-500000000000"},
      {"12", "12000000000000"},          {"0.0000000000019", "1"},
      {"-0.0000000000019", "-1"},        {"007.250", "7250000000000"},
      {"123456789012345678901.000000000001", "123456789012345678901000000000001"},
      {"", ""}, {"-", ""}, {".5", ""}, {"5.", ""}, {"1e3", ""}, {" 1", ""}, {"+1", ""},
      {"1.2.3", ""}, {"--1", ""},
  };
  for (const auto& c : cases) {
    auto p = parseFixed<E12>(c.text);
    if (*c.picos) {
      ASSERT_TRUE(p.has_value()) << c.text;
      EXPECT_EQ(p->value().toString(), c.picos) << c.text;
    } else {
      EXPECT_FALSE(p.has_value()) << c.text;
    }
  }
  EXPECT_EQ(parseFixed<E14>("0.123456789012345678")->value(), 12345678901234);
  EXPECT_EQ(parseFixed<E0>("-3.99")->value(), -3);
}
