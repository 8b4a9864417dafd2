// The whole-input readers of numbers take plain decimal text without the
// lexer; every such text must read as the general reader reads it, and every
// other text must still reach the general reader.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <string>

#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

using namespace strata;

namespace test_read_plain {

// The general reader's single complete reading, as readMaybe would take it
// without the direct path.
template <class T>
Maybe<T> generalReading(const std::string& s) {
  Maybe<T> out;
  int n = 0;
  for (auto& [v, rest] : readsPrec<T>(0, s)) {
    // A reading that leaves more than ASCII white space is partial and does not count: "5 5" read
    // as 5 leaves " 5" and is skipped, while "  12  " may leave its trailing blanks.
    if (rest.find_first_not_of(" \t\n\r\f\v") != std::string::npos) continue;
    out = v;
    ++n;
  }
  // No complete reading and several both give Nothing; out holds the last one found, so it is only
  // meaningful when n is 1.
  return n == 1 ? out : Maybe<T>();
}

template <class T>
void expectSameAsGeneral(const std::string& s) {
  Maybe<T> direct = readMaybe<T>(s);
  Maybe<T> general = generalReading<T>(s);
  // Settles that both sides hold a value or neither does, so the one test of direct below also
  // guards *general.
  ASSERT_EQ(bool(direct), bool(general)) << '"' << s << '"';
  if (!direct) return;
  // Doubles are compared by their bits, because == takes -0.0 and 0.0 as equal and a NaN as
  // unequal to itself.
  if constexpr (std::same_as<T, Double>)
    EXPECT_EQ(std::bit_cast<Word64>(*direct), std::bit_cast<Word64>(*general)) << '"' << s << '"';
  else
    EXPECT_EQ(*direct, *general) << '"' << s << '"';
}

const char* const kTexts[] = {
    "0", "-0", "7", "007", "-42", "  12  ", "\t-3\n", "9223372036854775807", "-9223372036854775808",
    "9223372036854775808", "18446744073709551615", "18446744073709551616", "99999999999999999999",
    "1234567890123456789", "-1234567890123456789", "0x1F", "0o17", "1e3", "1.5", "1.", ".5", "-", "--5",
    "- 5", "(5)", "(-5)", "+5", "5 5", "", "   ", "1_000", "1.25e-3", "6.02E23", "1e+5", "1e-400",
    "1e400", "-0.0", "4.9406564584124654e-324", "2.2250738585072014e-308", "0.1", "123456789012345678901234567890",
    "1.0000000000000000555111512312578270211815834045410156250000001", "Infinity", "NaN", "inf", "1e", "1e-",
};

TEST(ReadPlain, NumbersReadAsTheGeneralReaderReadsThem) {
  for (const char* t : kTexts) {
    expectSameAsGeneral<Int>(t);
    expectSameAsGeneral<Int8>(t);
    expectSameAsGeneral<Word16>(t);
    expectSameAsGeneral<Word>(t);
    expectSameAsGeneral<Double>(t);
  }
}

TEST(ReadPlain, RandomNumbersRoundTripThroughBothPaths) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 2000; ++i) {
    // The shift of 0 to 62 bits keeps the sign and varies the length: at 62 only -2 to 1 remain.
    Int x = static_cast<Int>(rng()) >> (rng() % 63);
    expectSameAsGeneral<Int>(show(x));
    // Many of these values do not fit Int32, so the two readers must also agree beyond the type's
    // range.
    expectSameAsGeneral<Int32>(show(x));
    // Dropping 11 of 64 bits leaves 53, which a double holds exactly; scaling by 2^-100 to 2^99
    // then loses nothing.
    double d = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 200) - 100);
    if (rng() % 2) d = -d;
    expectSameAsGeneral<Double>(show(d));
    // Compared with the number itself, since two readers wrong in the same way would still agree.
    EXPECT_EQ(read<Double>(show(d)), d);
    EXPECT_EQ(read<Int>(show(x)), x);
  }
}

TEST(ReadPlain, FailuresKeepTheirTexts) {
  // The extra parentheses keep the comma in Either<String, Int> from splitting the macro's
  // arguments.
  EXPECT_EQ(readEither<Int>("12x"), (Either<String, Int>(Left(String("Prelude.read: no parse")))));
  EXPECT_EQ(readEither<Double>("1."), (Either<String, Double>(Left(String("Prelude.read: no parse")))));
}

}  // namespace test_read_plain
