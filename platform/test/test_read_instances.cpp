// Read of the standard types, the derived-form helpers, and the whole-input
// entry points with their two failure texts.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "strata/Text/Read.hpp"

using namespace strata;

namespace test_read_instances {

// Parses many spellings of one value and requires the same result from each, or requires that a
// text gives no result. The two helper templates go through readMaybe, so a text must be consumed
// whole apart from surrounding blanks. Point, Colour, Shape and Endless are local types whose Read
// specialisations define only readPrec and take the rest from ReadDefaults. Those specialisations
// stand at global scope, between the reopened namespace blocks, because a specialisation of
// strata::Read must be declared in a namespace that encloses strata, and they must come before the
// tests that use them.
template <class T>
void expectReads(std::initializer_list<const char*> ins, const T& want) {
  for (const char* in : ins) {
    Maybe<T> got = readMaybe<T>(in);
    // Guards the dereference below. A failure returns from this helper only: the remaining
    // spellings are skipped, but the calling test goes on.
    ASSERT_TRUE(got) << in;
    EXPECT_TRUE(*got == want) << in;
  }
}
template <class T>
void expectNoReading(std::initializer_list<const char*> ins) {
  // readMaybe is also empty for an ambiguous text, as the Endless check further down shows, so
  // this covers every outcome other than a single reading.
  for (const char* in : ins) EXPECT_FALSE(readMaybe<T>(in)) << in;
}

// A data type described with the derived-form helpers.
struct Point {
  Int x;
  Maybe<Int> y;
  bool operator==(const Point&) const = default;
};
enum class Colour { Red, Green };
struct Shape {
  Int kind;  // 0 Dot, 1 Line, 2 Box
  Int a = 0;
  Point p{0, Nothing};
  bool operator==(const Shape&) const = default;
};

// Endlessly many complete readings of the empty text.
struct Endless {
  Int n;
};

}  // namespace test_read_instances
using namespace test_read_instances;

template <>
struct strata::Read<Point> : ReadDefaults<Read<Point>, Point> {
  static ReadPrec<Point> readPrec() {
    // The field names, the template's field types and the function's parameters must be in the
    // same order. The text must follow that order too: a record starting with y is rejected below.
    return readData<Point>({readRecordCon<Point, Int, Maybe<Int>>(
        "Point", {"x", "y"}, [](Int x, Maybe<Int> y) { return Point{x, y}; })});
  }
};
template <>
struct strata::Read<Colour> : ReadDefaults<Read<Colour>, Colour> {
  static ReadPrec<Colour> readPrec() {
    // parens lets a name stand in extra parentheses, as in "(Red)".
    return parens(choose<Colour>(
        {{"Red", readprec::pure(Colour::Red)}, {"Green", readprec::pure(Colour::Green)}}));
  }
};
template <>
struct strata::Read<Shape> : ReadDefaults<Read<Shape>, Shape> {
  static ReadPrec<Shape> readPrec() {
    // Each alternative sets the kind number that the Shape fields document. The argument types
    // listed for a constructor are those its function receives, in order.
    return readData<Shape>({
        readNullary<Shape>("Dot", Shape{0}),
        readPrefixCon<Shape, Int>("Line", [](Int a) { return Shape{1, a}; }),
        readPrefixCon<Shape, Int, Point>("Box", [](Int a, Point p) { return Shape{2, a, p}; }),
    });
  }
};
namespace test_read_instances {
ReadP<Endless> endless(Int k) {
  // Offers k as a finished reading, then goes on with k + 1. The recursive call sits inside the
  // continuation because a plain argument would be evaluated at once and recurse without end.
  return readp::plus(readp::pure(Endless{k}),
                     readp::bind(readp::pure(Unit{}), [k](Unit) { return endless(k + 1); }));
}
}  // namespace test_read_instances
using namespace test_read_instances;
template <>
struct strata::Read<Endless> : ReadDefaults<Read<Endless>, Endless> {
  static ReadPrec<Endless> readPrec() { return readprec::lift(endless(0)); }
};

TEST(ReadInstances, Integers) {
  expectReads<Int>({"5", " 5 ", "(5)", " ( ( 5 ) ) ", "0x5", "0o5", "005"}, 5);
  expectReads<Int>({"-5", "(-5)", "( - 5 )", "(((-5)))"}, -5);
  // The digits alone, 2^63, are one past the largest Int, yet with the sign the text must give the
  // exact minimum.
  expectReads<Int>({"-9223372036854775808"}, std::numeric_limits<Int>::min());
  // Wrapped to the type's width as the integer conversions do.
  expectReads<Int8>({"200"}, Int8(-56));
  // -1 modulo 256 is 255.
  expectReads<Word8>({"-1"}, Word8(255));
  expectReads<Word>({"18446744073709551615"}, std::numeric_limits<Word>::max());
  expectNoReading<Int>({"", "5.0", "1e3", "--5", "- -5", "(5", "5)", "five", "+5", "()"});
  // A negative number needs parentheses above precedence 6.
  EXPECT_EQ(readsPrec<Int>(6, "-5").size(), 1u);
  EXPECT_EQ(readsPrec<Int>(7, "-5").size(), 0u);
  EXPECT_EQ(readsPrec<Int>(11, "(-5)").size(), 1u);
  expectReads<Maybe<Int>>({"Just (-5)"}, Maybe<Int>(-5));
  expectNoReading<Maybe<Int>>({"Just -5"});
  expectReads<Integer>({"-123456789012345678901234567890", "(-123456789012345678901234567890)"},
                       *Integer::fromString("-123456789012345678901234567890"));
  expectReads<Natural>({"12", "(12)"}, Natural(12));
  // A negative number is no reading for Natural, so it shows up as an empty result and not as an
  // exception.
  expectNoReading<Natural>({"-1", "(-3)"});
}

TEST(ReadInstances, Floating) {
  expectReads<Double>({"1.5", "(1.5)", " 15e-1 ", "0.15E1", "1.50"}, 1.5);
  expectReads<Double>({"3", "0x3"}, 3.0);
  expectReads<Double>({"-2.5e2", "(-250)"}, -250.0);
  expectReads<Double>({"Infinity", "(Infinity)"}, INFINITY);
  expectReads<Double>({"-Infinity"}, -INFINITY);
  // NaN is unequal to itself, so expectReads could not check it. Likewise -0.0 == 0.0, which is
  // why the next line looks at the sign bit.
  EXPECT_TRUE(std::isnan(*readMaybe<Double>("NaN")));
  EXPECT_TRUE(std::signbit(*readMaybe<Double>("-0.0")));
  expectReads<Float>({"0.1"}, 0.1f);
  expectNoReading<Double>({".5", "1.", "infinity", "1e", "1,5"});
}

TEST(ReadInstances, RationalAndFixed) {
  expectReads<Rational>({"3 % 4", "(3 % 4)", "6%8"}, Rational(Integer(3), Integer(4)));
  expectReads<Rational>({"(-3) % 4", "(-6) % 8"}, Rational(Integer(-3), Integer(4)));
  // The numerator is read at a precedence where a bare minus is not allowed, so "-3 % 4" fails
  // while "(-3) % 4" reads. A whole number without a denominator is not a Rational either.
  expectNoReading<Rational>({"-3 % 4", "3 % (-4) x", "3"});
  // A zero denominator parses, then raises the arithmetic error instead of counting as no parse.
  EXPECT_THROW(read<Rational>("1 % 0"), ArithException);
  expectReads<Pico>({"1.5", "(1.5)", " 1.500000000000 ", "1.5000000000009"},
                    MkFixed<E12>(Integer(1500000000000)));
  // Digits past the twelfth are cut off toward zero, so this gives -1 unit and not -2.
  expectReads<Pico>({"-0.0000000000019", "(-0.000000000001)"}, MkFixed<E12>(Integer(-1)));
  expectReads<Pico>({"2", "0x2"}, Pico::fromInteger(Integer(2)));
  expectNoReading<Pico>({"1e3", "1.", ".5"});
  expectReads<Fixed<E2>>({"3.14159"}, MkFixed<E2>(Integer(314)));
}

TEST(ReadInstances, CharactersAndStrings) {
  expectReads<Char>({"'x'", " ( 'x' ) "}, Char('x'));
  expectReads<Char>({"'\\n'"}, Char('\n'));
  expectNoReading<Char>({"x", "\"x\"", "''"});
  // \233 is a decimal code point, U+00E9, which String holds as the two UTF-8 bytes C3 A9. A
  // bracketed list of characters reads as the same String.
  expectReads<String>({"\"h\\233llo\"", "(\"h\\233llo\")", "['h','\\233','l','l','o']"}, String("h\xC3\xA9llo"));
  expectReads<String>({"\"\"", "[]"}, String());
  // \& yields no character. It keeps \SO followed by H from being taken as \SOH, and ends \1234
  // before the digit 5. The expected C++ literal is split for a like reason: \x92 would otherwise
  // absorb the 5.
  expectReads<String>({"\"\\SO\\&H\\1234\\&5\""}, String("\x0EH\xD3\x92" "5"));
  expectReads<std::vector<Char>>({"\"ab\"", "['a','b']"}, std::vector<Char>{'a', 'b'});
  expectNoReading<String>({"abc", "\"abc", "'a'"});
}

TEST(ReadInstances, EnumerationsUnitTuplesAndContainers) {
  expectReads<Bool>({"True", " ( True ) ", "((True))"}, true);
  expectReads<Bool>({"False"}, false);
  expectNoReading<Bool>({"true", "Tru", "True False"});
  expectReads<Ordering>({"LT"}, LT);
  expectReads<Ordering>({"(GT)"}, GT);
  expectReads<Unit>({"()", " ( ) ", "(())"}, Unit{});
  expectReads<std::pair<Int, Bool>>({"(1,True)", " ( 1 , True ) ", "((1,True))"},
                                    std::pair<Int, Bool>(1, true));
  // Tuple components need no parentheses of their own when negative, unlike the argument of Just.
  expectReads<std::pair<Int, Bool>>({"((-1,True))"}, std::pair<Int, Bool>(-1, true));
  expectReads<std::tuple<Int, String, Char>>({"(1,\"a\",'b')"}, std::tuple<Int, String, Char>(1, "a", 'b'));
  expectNoReading<std::pair<Int, Int>>({"(1)", "(1,2,3)", "1,2"});
  expectReads<Maybe<Maybe<Int>>>({"Just (Just 3)", "(Just (Just (3)))"}, Maybe<Maybe<Int>>(Maybe<Int>(3)));
  expectReads<Maybe<Int>>({"Nothing", "(Nothing)"}, Maybe<Int>());
  expectNoReading<Maybe<Maybe<Int>>>({"Just Just 3"});
  expectReads<std::vector<Int>>({"[1,2,3]", " [ 1 , 2 , 3 ] ", "([1,(2),3])"}, std::vector<Int>{1, 2, 3});
  expectReads<std::vector<Int>>({"[]", "( [ ] )"}, std::vector<Int>{});
  expectNoReading<std::vector<Int>>({"[1,]", "[,1]", "[1 2]", "[1"});
  expectReads<List<Int>>({"[4,5]"}, List<Int>{4, 5});
  expectReads<Either<Int, Bool>>({"Left 3", "(Left (3))"}, Either<Int, Bool>(Left(Int(3))));
  expectReads<Either<Int, Bool>>({"Right True"}, Either<Int, Bool>(Right(true)));
}

TEST(ReadInstances, DerivedForms) {
  expectReads<Point>({"Point {x = 1, y = Just 2}", " ( Point{x=1,y=Just (2)} ) "}, Point{1, Maybe<Int>(2)});
  // A record field accepts a bare negative number, while a prefix constructor's argument does not:
  // "Line -3" is rejected below.
  expectReads<Point>({"Point {x = -1, y = Nothing}"}, Point{-1, Nothing});
  expectNoReading<Point>({"Point {y = Nothing, x = 1}", "Point {x = 1}", "Point 1 Nothing"});
  expectReads<Shape>({"Dot", "(Dot)"}, Shape{0});
  expectReads<Shape>({"Line 3", "(Line (3))", " ( Line 3 ) "}, Shape{1, 3});
  expectReads<Shape>({"Box 2 Point {x = 1, y = Nothing}", "Box 2 (Point {x = 1, y = Nothing})"},
                     Shape{2, 2, Point{1, Nothing}});
  expectNoReading<Shape>({"Line", "Line -3", "Dot 1", "line 3"});
  // Fields are read at precedence 11: a constructor with fields needs parentheses.
  expectReads<Maybe<Shape>>({"Just (Line 3)"}, Maybe<Shape>(Shape{1, 3}));
  expectNoReading<Maybe<Shape>>({"Just Line 3"});
  expectReads<Maybe<Shape>>({"Just Dot"}, Maybe<Shape>(Shape{0}));
  expectReads<std::vector<Colour>>({"[Red,Green]", "[ (Red) , Green ]"},
                                   std::vector<Colour>{Colour::Red, Colour::Green});
}

TEST(ReadEntryPoints, ResultsAndFailureTexts) {
  // reads does not require the whole input: it returns the value together with the unread rest,
  // leading space included.
  auto rs = reads<Int>("12 rest");
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_EQ(rs[0].first, 12);
  EXPECT_EQ(rs[0].second, " rest");
  // A reading and the same reading in parentheses both come back from reads.
  EXPECT_EQ(reads<Int>("(1)").size(), 1u);

  EXPECT_EQ(read<Int>("  42  "), 42);
  // After 4 the text still holds a 2, so no reading reaches the end of the input. FAIL leaves the
  // test if nothing is thrown.
  try {
    read<Int>("4 2");
    FAIL();
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "Prelude.read: no parse");
  }
  // Endlessly many complete readings: reported after the second.
  try {
    read<Endless>("");
    FAIL();
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "Prelude.read: ambiguous parse");
  }
  auto e1 = readEither<Int>("x");
  ASSERT_TRUE(e1.isLeft());
  EXPECT_EQ(e1.left(), "Prelude.read: no parse");
  auto e2 = readEither<Endless>("");
  ASSERT_TRUE(e2.isLeft());
  EXPECT_EQ(e2.left(), "Prelude.read: ambiguous parse");
  auto e3 = readEither<Int>("7");
  ASSERT_TRUE(e3.isRight());
  EXPECT_EQ(e3.right(), 7);
  // readMaybe drops the reason: an ambiguous text is as empty as one that does not parse.
  EXPECT_FALSE(readMaybe<Endless>(""));
}

TEST(ReadScale, LongList) {
  String text = "[";
  for (int i = 0; i < 20000; ++i) text += (i ? "," : "") + std::to_string(i);
  text += "]";
  // read throws when the text does not parse, so reaching the size check means all 20000 elements
  // were consumed up to the closing bracket.
  auto v = read<std::vector<Int>>(text);
  ASSERT_EQ(v.size(), 20000u);
  EXPECT_EQ(v[19999], 19999);
}
