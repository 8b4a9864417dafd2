// Format descriptions: the blocks, their printers and readers, and the
// counting of complete parses.
#include <gtest/gtest.h>

#include "strata/Data/Format.hpp"
#include "strata/Data/Time/Calendar/Week.hpp"
#include "strata/System/IO.hpp"
#include "test_iso_support.hpp"

namespace strata::time {
namespace test_fmtdesc {

using isotest::failure;
using isotest::multipleParses;
using isotest::noParse;
using isotest::parse;

// The count of two is a minimum when printing but exact when reading: 123 prints as "123", while
// "005" is refused.
Format<Int> int2(SignOption s) { return integerFormat<Int>(s, 2); }

// NoSign refuses negative values, NegSign marks just the negative ones, and PosNegSign writes a
// sign even for zero. The count covers digits and not the sign, so -5 with two digits is "-05"; a
// count of zero or less pads nothing. The smallest Int is in the table because its magnitude does
// not fit in Int, so a printer that simply negated it would overflow.
TEST(FmtDescNumbers, IntegerPrintingBySignAndCount) {
  struct Case {
    SignOption sign;
    Maybe<Int> digits;
    Int value;
    // Nothing here means that the format refuses to print the value.
    Maybe<String> text;
  } cases[] = {
      {NoSign, 2, 5, "05"},         {NoSign, 2, 123, "123"},     {NoSign, 2, -5, Nothing},
      {NegSign, 2, -5, "-05"},      {NegSign, 2, 5, "05"},       {PosNegSign, 2, 0, "+00"},
      {PosNegSign, 2, 7, "+07"},    {PosNegSign, 2, -7, "-07"},  {NoSign, Nothing, 0, "0"},
      {NegSign, 4, std::numeric_limits<Int>::min(), "-9223372036854775808"},
      {NoSign, 0, 5, "5"},          {NoSign, -3, 5, "5"},
  };
  for (const auto& c : cases) {
    auto f = integerFormat<Int>(c.sign, c.digits);
    EXPECT_EQ(formatShowM(f, c.value), c.text) << c.value;
    // The direct printer agrees with the text-form algorithm.
    EXPECT_EQ(showNumber(c.sign, c.digits, [](Int x) { return show(x); }, c.value), c.text) << c.value;
  }
}

TEST(FmtDescNumbers, IntegerReadingCountsDigits) {
  auto two = int2(NoSign);
  EXPECT_EQ(parse(two, "05"), Maybe<Int>(5));
  EXPECT_EQ(failure(two, "5"), noParse("5"));
  // Too few digits and a digit left over end in the same failure, which quotes the whole input.
  EXPECT_EQ(failure(two, "005"), noParse("005"));
  EXPECT_EQ(failure(two, "-05"), noParse("-05"));
  auto any = integerFormat<Int>(NoSign, Nothing);
  for (auto [text, v] : {std::pair<const char*, Int>{"5", 5}, {"005", 5}, {"12345", 12345}})
    EXPECT_EQ(parse(any, text), Maybe<Int>(v)) << text;
  EXPECT_EQ(parse(int2(NegSign), "-05"), Maybe<Int>(-5));
  EXPECT_EQ(parse(int2(NegSign), "-00"), Maybe<Int>(0));
  EXPECT_EQ(parse(int2(NegSign), "+05"), Nothing);
  EXPECT_EQ(parse(int2(PosNegSign), "+05"), Maybe<Int>(5));
  // PosNegSign demands the sign when reading too, just as it writes one when printing.
  EXPECT_EQ(parse(int2(PosNegSign), "05"), Nothing);
  // No blanks are skipped, and the Arabic-Indic digit three is refused: Unicode digits outside
  // ASCII do not count.
  for (const char* bad : {"", " 5", "5 ", "٣", "1e3", "0x1"}) EXPECT_EQ(parse(any, bad), Nothing) << bad;
}

// A number beyond the type's range gives no reading (never a wrapped value).
TEST(FmtDescNumbers, OutOfRangeNumbersHaveNoReading) {
  auto any = integerFormat<Int>(NoSign, Nothing);
  auto neg = integerFormat<Int>(NegSign, Nothing);
  EXPECT_EQ(parse(any, "9223372036854775807"), Maybe<Int>(std::numeric_limits<Int>::max()));
  // 2^63, one more than the largest Int.
  EXPECT_EQ(parse(any, "9223372036854775808"), Nothing);
  EXPECT_EQ(parse(any, "18446744073709551617"), Nothing);  // 2^64 + 1, not 1
  // The limit is on the value and not on the length of the text, so leading zeros do no harm.
  EXPECT_EQ(parse(any, "000000000000000000000000009"), Maybe<Int>(9));
  // The negative side reaches one further than the positive side, so the sign has to be known
  // before the range is judged.
  EXPECT_EQ(parse(neg, "-9223372036854775808"), Maybe<Int>(std::numeric_limits<Int>::min()));
  EXPECT_EQ(parse(neg, "-9223372036854775809"), Nothing);
  // The range is that of the type being read, here -128 to 127.
  auto i8 = integerFormat<Int8>(NegSign, Nothing);
  EXPECT_EQ(parse(i8, "127"), Maybe<Int8>(127));
  EXPECT_EQ(parse(i8, "128"), Nothing);
  EXPECT_EQ(parse(i8, "-128"), Maybe<Int8>(-128));
}

TEST(FmtDescNumbers, UnboundedIntegersAreExact) {
  auto f = integerFormat<Integer>(NegSign, 4);
  Integer big = *Integer::fromString("-123456789012345678901234567890");
  EXPECT_EQ(formatShowM(f, big), Maybe<String>("-123456789012345678901234567890"));
  EXPECT_EQ(formatShowM(f, Integer(-7)), Maybe<String>("-0007"));
  auto g = integerFormat<Integer>(NegSign, Nothing);
  EXPECT_EQ(parse(g, "-123456789012345678901234567890"), Maybe<Integer>(big));
  // The same text has no reading as an Int; Integer keeps its exact value.
  EXPECT_EQ(parse(g, "18446744073709551617"), Integer::fromString("18446744073709551617"));
}

// The digit count pads the whole part only. Trailing zeros of the fraction are dropped, and the
// point goes with them when nothing is left: 5.500000000000 prints as "05.5" and 5 as "05".
TEST(FmtDescNumbers, DecimalPrinting) {
  auto f = decimalFormat<Pico>(NoSign, 2);
  using isotest::seconds;
  EXPECT_EQ(formatShowM(f, seconds(5, 500000000000)), Maybe<String>("05.5"));
  EXPECT_EQ(formatShowM(f, seconds(5)), Maybe<String>("05"));
  // One picosecond is the smallest step of Pico, so all twelve places must appear.
  EXPECT_EQ(formatShowM(f, MkFixed<E12>(1)), Maybe<String>("00.000000000001"));
  EXPECT_EQ(formatShowM(f, seconds(123, 250000000000)), Maybe<String>("123.25"));
  EXPECT_EQ(formatShowM(f, -seconds(1)), Nothing);
  auto g = decimalFormat<Pico>(NegSign, 2);
  // The whole part is zero here, so the sign must be taken from the full value; taken from the
  // whole part, it would be lost.
  EXPECT_EQ(formatShowM(g, -seconds(0, 500000000000)), Maybe<String>("-00.5"));
  EXPECT_EQ(formatShowM(decimalFormat<Pico>(PosNegSign, Nothing), seconds(0)), Maybe<String>("+0"));
  // Beyond 64 bits of picoseconds.
  Pico huge = MkFixed<E12>(*Integer::fromString("123456789012345678901234500000000000"));
  // The last twelve digits of the scaled number are the fraction, 500000000000, which trims to
  // ".5".
  EXPECT_EQ(formatShowM(g, huge), Maybe<String>("123456789012345678901234.5"));
  EXPECT_EQ(formatShowM(g, -huge), Maybe<String>("-123456789012345678901234.5"));
  for (const Pico& x : {seconds(5, 500000000000), MkFixed<E12>(1), seconds(0), -seconds(3, 10), huge})
    EXPECT_EQ(showNumber(NegSign, Maybe<Int>(2), [](const Pico& p) { return show(p); }, x), formatShowM(g, x));
}

TEST(FmtDescNumbers, DecimalReading) {
  auto f = decimalFormat<Pico>(NoSign, 2);
  using isotest::seconds;
  // A comma is read as well as a point, although printing uses the point.
  EXPECT_EQ(parse(f, "05,25"), Maybe<Pico>(seconds(5, 250000000000)));
  EXPECT_EQ(parse(f, "05.25"), Maybe<Pico>(seconds(5, 250000000000)));
  EXPECT_EQ(parse(f, "05"), Maybe<Pico>(seconds(5)));
  // A decimal mark needs at least one digit after it, and by the next check digits before it too.
  EXPECT_EQ(failure(f, "05."), noParse("05."));
  EXPECT_EQ(parse(f, ".5"), Nothing);
  EXPECT_EQ(parse(f, "05.5.5"), Nothing);
  EXPECT_EQ(parse(f, "05.5e1"), Nothing);
  // Surplus fraction digits are dropped, never rounded.
  EXPECT_EQ(parse(f, "00.1234567890129"), Maybe<Pico>(MkFixed<E12>(123456789012)));
  // Rounding would carry this into a full second; cutting after twelve digits leaves twelve nines.
  EXPECT_EQ(parse(f, "00.9999999999999999"), Maybe<Pico>(MkFixed<E12>(999999999999)));
  // A whole-number type reads no fraction.
  EXPECT_EQ(parse(decimalFormat<Int>(NoSign, Nothing), "5"), Maybe<Int>(5));
  EXPECT_EQ(parse(decimalFormat<Int>(NoSign, Nothing), "5.5"), Nothing);
  // With sixteen places, -123456.5 is stored as -1234565 followed by fifteen zeros. That is beyond
  // 64 bits although the number itself is small, so the scaling must be done in Integer.
  auto h = decimalFormat<Fixed<E16>>(NegSign, Nothing);
  EXPECT_EQ(parse(h, "-123456.5"), Maybe<Fixed<E16>>(MkFixed<E16>(*Integer::fromString("-1234565000000000000000"))));
  EXPECT_EQ(formatShowM(h, MkFixed<E16>(*Integer::fromString("-1234565000000000000000"))), Maybe<String>("-123456.5"));
}

// Zeros are removed from the end first and then a bare point, so ".000000000000" and "." both
// become empty.
TEST(FmtDescNumbers, TrimTrailing) {
  EXPECT_EQ(trimTrailing(".500000000000"), ".5");
  EXPECT_EQ(trimTrailing(".000000000000"), "");
  EXPECT_EQ(trimTrailing(""), "");
  EXPECT_EQ(trimTrailing("."), "");
  EXPECT_EQ(trimTrailing(".25"), ".25");
}

// These formats carry a sign as a number, 1 or -1, and refuse to print values outside -1 to 1.
// Zero prints like 1 and so does not survive a round trip: it prints as "+" in the mandatory form
// and reads back as 1.
TEST(FmtDescSigns, MandatoryAndOptional) {
  auto m = mandatorySignFormat<Int>();
  EXPECT_EQ(formatShowM(m, Int(0)), Maybe<String>("+"));
  EXPECT_EQ(formatShowM(m, Int(1)), Maybe<String>("+"));
  EXPECT_EQ(formatShowM(m, Int(-1)), Maybe<String>("-"));
  EXPECT_EQ(formatShowM(m, Int(2)), Nothing);
  EXPECT_EQ(parse(m, "+"), Maybe<Int>(1));
  EXPECT_EQ(parse(m, "-"), Maybe<Int>(-1));
  EXPECT_EQ(parse(m, ""), Nothing);
  auto o = optionalSignFormat<Integer>();
  EXPECT_EQ(formatShowM(o, Integer(1)), Maybe<String>(""));
  EXPECT_EQ(formatShowM(o, Integer(0)), Maybe<String>(""));
  EXPECT_EQ(formatShowM(o, Integer(-1)), Maybe<String>("-"));
  EXPECT_EQ(formatShowM(o, Integer(5)), Nothing);
  EXPECT_EQ(parse(o, "-"), Maybe<Integer>(-1));
  EXPECT_EQ(parse(o, "+"), Maybe<Integer>(1));
  // The missing sign stands for 1, which is also why 1 prints as the empty text.
  EXPECT_EQ(parse(o, ""), Maybe<Integer>(1));
}

TEST(FmtDescChoice, CasesAreLeftBiased) {
  auto f = casesFormat<Int>({{1, "a"}, {2, "ab"}});
  // The first case matches "a" and wins, so "ab" is never tried; the "b" left over then fails the
  // whole-text parse. Where one text is a prefix of another, the longer one must be listed first.
  EXPECT_EQ(failure(f, "ab"), noParse("ab"));
  EXPECT_EQ(parse(f, "a"), Maybe<Int>(1));
  // Printing looks the case up by value, so the order of the texts does not matter here.
  EXPECT_EQ(formatShowM(f, Int(2)), Maybe<String>("ab"));
  EXPECT_EQ(formatShowM(f, Int(3)), Nothing);
  auto g = casesFormat<Int>({{2, "ab"}, {1, "a"}});
  EXPECT_EQ(parse(g, "ab"), Maybe<Int>(2));
  EXPECT_EQ(parse(g, "a"), Maybe<Int>(1));
  // Without cases there is nothing to read, not even the empty text.
  EXPECT_EQ(parse(casesFormat<Int>({}), ""), Nothing);
}

TEST(FmtDescChoice, SymmetricChoiceCountsEveryCompleteParse) {
  auto f = pEither(literalFormat("a"), literalFormat("a"));
  // Both sides read "a", one as Left and one as Right, and two complete parses are a failure even
  // though their texts are the same.
  EXPECT_EQ(failure(f, "a"), multipleParses("a"));
  EXPECT_EQ(formatShowM(f, Either<Unit, Unit>(Right(Unit{}))), Maybe<String>("a"));
  auto g = pEither(integerFormat<Int>(NoSign, 2), literalFormat("x"));
  auto r = parse(g, "x");
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->isLeft());
  EXPECT_EQ(parse(g, "07")->left(), 7);
  // Every length of an unbounded run is an alternative: two runs side by side
  // split "123" in two ways.
  auto two = pPair(integerFormat<Int>(NoSign, Nothing), integerFormat<Int>(NoSign, Nothing));
  // The two readings are (1, 23) and (12, 3). Each run takes at least one digit, so "12" below has
  // just the one split.
  EXPECT_EQ(failure(two, "123"), multipleParses("123"));
  EXPECT_EQ(parse(two, "12").value(), (std::pair<Int, Int>(1, 2)));
}

TEST(FmtDescChoice, OptionalAndSpecialCases) {
  // The value 0 is written as the empty text, and the inner format handles the other values.
  auto f = optionalFormat(Int(0), integerFormat<Int>(NoSign, Nothing));
  EXPECT_EQ(parse(f, ""), Maybe<Int>(0));
  EXPECT_EQ(parse(f, "7"), Maybe<Int>(7));
  EXPECT_EQ(formatShowM(f, Int(0)), Maybe<String>(""));
  EXPECT_EQ(formatShowM(f, Int(7)), Maybe<String>("7"));
  // "0" reads through the inner reader as well: still one complete parse.
  EXPECT_EQ(parse(f, "0"), Maybe<Int>(0));
  auto s = specialCaseFormat(std::pair<Int, String>(0, "zero"), integerFormat<Int>(NoSign, Nothing));
  EXPECT_EQ(parse(s, "zero"), Maybe<Int>(0));
  EXPECT_EQ(formatShowM(s, Int(0)), Maybe<String>("zero"));
  // The show variant uses the special text for printing only, so what it prints for 0 is not read
  // back, while the plain "0" is.
  auto t = specialCaseShowFormat(std::pair<Int, String>(0, "zero"), integerFormat<Int>(NoSign, Nothing));
  EXPECT_EQ(formatShowM(t, Int(0)), Maybe<String>("zero"));
  EXPECT_EQ(parse(t, "zero"), Nothing);
  EXPECT_EQ(parse(t, "0"), Maybe<Int>(0));
}

TEST(FmtDescConversions, ClipFilterMapAndEnum) {
  // Both bounds are inclusive and are checked in both directions, so a value outside them can be
  // neither printed nor read.
  auto c = clipFormat<Int>({1, 12}, integerFormat<Int>(NoSign, Nothing));
  EXPECT_EQ(formatShowM(c, Int(0)), Nothing);
  EXPECT_EQ(formatShowM(c, Int(13)), Nothing);
  EXPECT_EQ(formatShowM(c, Int(1)), Maybe<String>("1"));
  EXPECT_EQ(formatShowM(c, Int(12)), Maybe<String>("12"));
  EXPECT_EQ(parse(c, "13"), Nothing);
  EXPECT_EQ(parse(c, "12"), Maybe<Int>(12));
  auto even = filterFormat([](const Int& x) { return x % 2 == 0; }, integerFormat<Int>(NoSign, Nothing));
  EXPECT_EQ(parse(even, "3"), Nothing);
  EXPECT_EQ(formatShowM(even, Int(3)), Nothing);
  // The first function serves reading and the second printing, and either may refuse. "8" reads as
  // 4 and 4 prints as "8"; the odd 7 is stopped on reading and -1 on printing.
  auto half = mapMFormat([](Int&& x) -> Maybe<Int> { return x % 2 == 0 ? Maybe<Int>(x / 2) : Nothing; },
                         [](const Int& y) -> Maybe<Int> { return y < 0 ? Nothing : Maybe<Int>(2 * y); },
                         integerFormat<Int>(NoSign, Nothing));
  EXPECT_EQ(parse(half, "8"), Maybe<Int>(4));
  EXPECT_EQ(parse(half, "7"), Nothing);
  EXPECT_EQ(formatShowM(half, Int(4)), Maybe<String>("8"));
  EXPECT_EQ(formatShowM(half, Int(-1)), Nothing);
  // enumMap goes through the number of the day, and Sunday is 7 here, not 0.
  auto dow = enumMap<DayOfWeek>(integerFormat<Int>(NoSign, 1));
  EXPECT_EQ(formatShowM(dow, Sunday), Maybe<String>("7"));
  EXPECT_EQ(parse(dow, "3"), Maybe<DayOfWeek>(Wednesday));
}

TEST(FmtDescSequencing, UnitVoidAndPairs) {
  // pSeqRight drops the unit of the colon, so the pair holds just the two numbers.
  auto f = pPair(int2(NoSign), pSeqRight(literalFormat(":"), int2(NoSign)));
  EXPECT_EQ(formatShow(f, std::pair<Int, Int>(9, 5)), "09:05");
  EXPECT_EQ(parse(f, "12:30").value(), (std::pair<Int, Int>(12, 30)));
  // A pair is refused when either half is.
  EXPECT_EQ(formatShowM(f, std::pair<Int, Int>(-1, 5)), Nothing);
  EXPECT_EQ(formatShowM(f, std::pair<Int, Int>(1, -5)), Nothing);
  auto u = pPair(pUnit(), int2(NoSign));
  EXPECT_EQ(formatShowM(u, std::pair<Unit, Int>(Unit{}, 3)), Maybe<String>("03"));
  EXPECT_EQ(parse(u, "03").value().second, 3);
  auto l = pSeqLeft(int2(NoSign), literalFormat("h"));
  EXPECT_EQ(formatShowM(l, Int(4)), Maybe<String>("04h"));
  EXPECT_EQ(parse(l, "04h"), Maybe<Int>(4));
  // The defaults of the interface agree with Format's own forms.
  auto dr = ProductishDefaults<Productish<TyFormat>, TyFormat>::pSeqRight(literalFormat("<"), int2(NoSign));
  EXPECT_EQ(formatShowM(dr, Int(4)), Maybe<String>("<04"));
  EXPECT_EQ(parse(dr, "<04"), Maybe<Int>(4));
  auto v = pVoid();
  // pVoid has no reading at all, unlike pUnit, which consumes nothing and succeeds. As one side of
  // a choice it therefore adds no second parse.
  EXPECT_EQ(parse(v, ""), Nothing);
  auto e = pEither(int2(NoSign), pVoid());
  EXPECT_EQ(parse(e, "11")->left(), 11);
  // The first function is applied after reading, the second before printing: "07" is read as 7 and
  // becomes 70, and 70 is divided back to 7 and padded.
  auto m = isoMap([](Int&& x) { return x * 10; }, [](const Int& y) { return y / 10; }, int2(NoSign));
  EXPECT_EQ(formatShowM(m, Int(70)), Maybe<String>("07"));
  EXPECT_EQ(parse(m, "07"), Maybe<Int>(70));
  EXPECT_EQ(parse(literalFormat("ab"), "aB"), Nothing);
  // An empty literal still counts as one complete parse of the empty text.
  EXPECT_EQ(parse(literalFormat(""), ""), Maybe<Unit>(Unit{}));
}

TEST(FmtDescEntryPoints, FailuresAndActions) {
  auto f = casesFormat<Int>({{1, "a"}});
  // The inner handler checks the message and rethrows, so that EXPECT_THROW can still check the
  // type.
  EXPECT_THROW(
      {
        try {
          formatShow(f, Int(2));
        } catch (const ErrorCall& e) {
          EXPECT_STREQ(e.what(), "formatShow: bad value");
          throw;
        }
      },
      ErrorCall);
  EXPECT_EQ(formatParseM(f, "a"), Maybe<Int>(1));
  EXPECT_EQ(formatParseM(f, "b"), Nothing);
  // The template argument picks how a result is reported: the default is a Maybe, a list holds one
  // element or none, and the IO form throws from run().
  auto ok = formatParseM<TyCon<List>>(f, "a");
  EXPECT_EQ(std::vector<Int>(ok.begin(), ok.end()), std::vector<Int>{1});
  EXPECT_TRUE(formatParseM<TyCon<List>>(f, "b").null());
  EXPECT_EQ(formatParseM<TyIO>(f, "a").run(), 1);
  try {
    formatParseM<TyIO>(f, "12:3").run();
    // Reached only when run() returns normally; without it a missing exception would pass
    // unnoticed.
    ADD_FAILURE() << "no failure";
  } catch (const IOException& e) {
    EXPECT_NE(String(e.what()).find("no parse of \"12:3\""), String::npos) << e.what();
  }
  // Printer and reader are given separately, and nothing ties them together: 3 prints as "pos",
  // which reads back as 1.
  auto custom = MkFormat([](const Int& x) -> Maybe<String> { return x > 0 ? Maybe<String>("pos") : Nothing; },
                         readp::then(readp::string("pos"), readp::pure(Int(1))));
  EXPECT_EQ(formatShowM(custom, Int(3)), Maybe<String>("pos"));
  EXPECT_EQ(formatShowM(custom, Int(0)), Nothing);
  EXPECT_EQ(parseReader(formatReadP(custom), "pos"), Maybe<Int>(1));
  EXPECT_EQ(custom.formatShowM(Int(2)), Maybe<String>("pos"));
}

// The input ends the failure text in the platform's quoted form.
TEST(FmtDescEntryPoints, QuotedInput) {
  auto f = literalFormat("x");
  // Inputs are UTF-8, but escapes show code points in decimal: the bytes c3 a9 are one character,
  // 233. An empty escape \& is put in where the next character would change the meaning, as in
  // \233 before a digit or \SO before "H", which would otherwise read as \SOH. The split literals
  // keep a C++ hex escape from swallowing the character after it.
  struct Case {
    const char* input;
    const char* quoted;
  } cases[] = {
      {"12:3", R"("12:3")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\a\b\t\n\v\f\r", R"("\a\b\t\n\v\f\r")"},
      {"\x01\x1f\x7f", R"("\SOH\US\DEL")"},
      {"\x0eH", R"("\SO\&H")"},
      {"\x0e" "A", R"("\SOA")"},
      {"\xc3\xa9" "1", R"("\233\&1")"},
      {"\xc3\xa9x", R"("\233x")"},
      {"\xe2\x82\xac", R"("\8364")"},
      {"", R"("")"},
  };
  // None of the inputs is "x", so each one fails and its quoted form can be seen in the message.
  for (const auto& c : cases) EXPECT_EQ(failure(f, c.input), String("no parse of ") + c.quoted) << c.input;
  EXPECT_EQ(failure(pEither(f, f), "x"), String("multiple parses of \"x\""));
}

}  // namespace test_fmtdesc
}  // namespace strata::time
