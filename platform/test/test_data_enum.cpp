/*
 * Checks enumeration, index ranges and derived text, on built-in types and on sample enumerations,
 * against expected values and error texts. Lists that may be endless are cut to a prefix before
 * they are compared, and expectError compares a whole message. The last part gives a weekday type
 * a cyclic Enum in place of the derived one; that specialisation has to stand at a scope enclosing
 * strata and before its first use, so the test namespace is closed and opened again around it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "strata/Data/Enum.hpp"
#include "strata/Data/Ix.hpp"
#include "strata_test/ExpectError.hpp"
#include "test_data_linkage.hpp"
#include "test_data_samples.hpp"

using namespace strata;
using sample::Color;
using strata_test::expectError;

namespace test_data_enum {

// At most n leading elements as a vector, which makes an endless list comparable. A shorter list
// comes back whole, so an n above the expected length also checks that the list ends.
template <class T>
std::vector<T> firsts(List<T> xs, Int n) {
  return take(n, std::move(xs)).toVector();
}

TEST(DataEnum, EnumFromThenToTable) {
  struct Case {
    Int a, b, e;
    // The first four elements at most, since the loop cuts the list there: the endless case lists
    // four ones.
    std::vector<Int> want;
    bool endless;
  };
  const Case cases[] = {
      {3, 1, 0, {3, 1}, false},       // downward, stops above the limit
      {1, 5, 3, {1}, false},          // first step overshoots: x alone
      {4, 5, 3, {}, false},           // x already past the limit
      {1, 1, 3, {1, 1, 1, 1}, true},  // zero step repeats while x <= limit
      {4, 4, 3, {}, false},           // zero step with x above the limit
      {5, 3, 6, {}, false},           // downward, x below the limit
      {0, 3, 9, {0, 3, 6, 9}, false},
  };
  for (const auto& c : cases) {
    auto xs = enumFromThenTo(c.a, c.b, c.e);
    EXPECT_EQ(firsts(xs, 4), c.want) << c.a << "," << c.b << ".." << c.e;
    // The same row runs again on unbounded integers, which must agree with Int on these small
    // values.
    auto big = enumFromThenTo(Integer(c.a), Integer(c.b), Integer(c.e));
    std::vector<Integer> want(c.want.begin(), c.want.end());
    EXPECT_EQ(firsts(big, 4), want) << "Integer " << c.a << "," << c.b << ".." << c.e;
    if (c.endless) {
      // Four elements cannot tell an endless list from one that stops soon after, so a longer
      // prefix is counted.
      EXPECT_EQ(Int(take(1000, xs).toVector().size()), 1000);
    }
  }
}

TEST(DataEnum, BoundedIntegralsStopAtTheirBounds) {
  EXPECT_EQ(firsts(enumFrom(Int8(126)), 5), (std::vector<Int8>{126, 127}));
  // The next step would be 256, past the Word8 maximum of 255; the list must end there and not
  // wrap round to 0.
  EXPECT_EQ(firsts(enumFromThen(Word8(250), Word8(253)), 5), (std::vector<Word8>{250, 253}));
  EXPECT_EQ(firsts(enumFromThen(Int(-9), Int(-10)), 2), (std::vector<Int>{-9, -10}));
  // Unbounded integers never stop, also with a zero or negative step.
  EXPECT_EQ(firsts(enumFromThen(Integer(2), Integer(2)), 3), (std::vector<Integer>{2, 2, 2}));
  EXPECT_EQ(firsts(enumFrom(Integer(std::numeric_limits<Int>::max())), 2)[1],
            Integer(std::numeric_limits<Int>::max()) + 1);
  // An Integer beyond the Int range raises no error here but keeps its low 64 bits: 2^64 + 5 gives
  // 5. The Word64 case in the next test does raise.
  EXPECT_EQ(fromEnum(power(Integer(2), 64) + 5), 5);
}

TEST(DataEnum, ErrorTextsOfTheStandardTypes) {
  expectError("Prelude.Enum.succ{Int}: tried to take `succ' of maxBound",
              [] { succ(std::numeric_limits<Int>::max()); });
  expectError("Enum.toEnum{Int8}: tag (300) is outside of bounds (-128,127)", [] { toEnum<Int8>(300); });
  expectError("Enum.toEnum{Word}: tag (-1) is outside of bounds (0,18446744073709551615)", [] { toEnum<Word>(-1); });
  expectError("Enum.fromEnum{Word64}: value (18446744073709551615) is outside of Int's bounds "
              "(-9223372036854775808,9223372036854775807)",
              [] { fromEnum(std::numeric_limits<Word64>::max()); });
  expectError("Prelude.Enum.Bool.succ: bad argument", [] { succ(true); });
  expectError("Prelude.Enum.Ordering.pred: bad argument", [] { pred(LT); });
  expectError("Prelude.Enum.().toEnum: bad argument", [] { toEnum<Unit>(1); });
  // 0x110000 is 1114112, one past the last code point 0x10FFFF. A negative argument is shown in
  // parentheses, as the next case expects.
  expectError("Prelude.chr: bad argument: 1114112", [] { toEnum<Char>(0x110000); });
  expectError("Prelude.chr: bad argument: (-1)", [] { toEnum<Char>(-1); });
  EXPECT_EQ(succ(U'a'), U'b');
  EXPECT_EQ(firsts(enumFrom(LT), 5), (std::vector<Ordering>{LT, EQ, GT}));
}

TEST(DataEnum, DerivedEnumerationNumbersConstructorsFromZero) {
  EXPECT_EQ(fromEnum(Color::Red), 1);
  EXPECT_EQ(toEnum<Color>(7), Color::White);
  EXPECT_EQ(minBound<Color>(), Color::Black);
  EXPECT_EQ(maxBound<Color>(), Color::White);
  EXPECT_EQ(succ(Color::Black), Color::Red);
  // The open stepped forms run to the last constructor upward, the first downward.
  using enum Color;
  // The constructors count Black 0, Red 1, Green 2, Yellow 3, Blue 4, Magenta 5, Cyan 6, White 7.
  // White to Magenta is a step of -2, so the tags run 7, 5, 3, 1 and stop before -1.
  EXPECT_EQ(firsts(enumFromThen(White, Magenta), 9), (std::vector<Color>{White, Magenta, Yellow, Red}));
  EXPECT_EQ(firsts(enumFromThen(Black, Green), 9), (std::vector<Color>{Black, Green, Blue, Cyan}));
  // A step of -7 reaches 0 at once, and the next tag would be below the first constructor.
  EXPECT_EQ(firsts(enumFromThen(White, Black), 9), (std::vector<Color>{White, Black}));
  // A zero step repeats without end, so the full 50 asked for must come back.
  EXPECT_EQ(firsts(enumFromThen(Red, Red), 50).size(), 50u);
  EXPECT_EQ(firsts(enumFromTo(Cyan, White), 9), (std::vector<Color>{Cyan, White}));
}

TEST(DataEnum, DerivedEnumerationErrors) {
  expectError("toEnum{Color}: tag (9) is outside of enumeration's range (0,7)", [] { toEnum<Color>(9); });
  expectError("toEnum{Color}: tag (-1) is outside of enumeration's range (0,7)", [] { toEnum<Color>(-1); });
  expectError("succ{Color}: tried to take `succ' of last tag in enumeration", [] { succ(Color::White); });
  expectError("pred{Color}: tried to take `pred' of first tag in enumeration", [] { pred(Color::Black); });
  // Written out and not left to expectError, which compares the text alone, because the call stack
  // is checked too.
  try {
    succ(sample::Layer::Background);
    FAIL();
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "succ{Layer}: tried to take `succ' of last tag in enumeration");
    // Stops the test when there is no call stack, as the next line dereferences it.
    ASSERT_TRUE(e.callStack());
    EXPECT_EQ(e.callStack()->front().second.srcLocStartLine, 65);
  }
}

TEST(DataIx, IndexErrorNamesTypeIndexAndBounds) {
  expectError("Ix{Integer}.index: Index (5) out of range ((0,3))", [] { index(Bounds<Integer>{0, 3}, Integer(5)); });
  expectError("Ix{Int}.index: Index (-5) out of range ((-10,-6))", [] { index(Bounds<Int>{-10, -6}, -5); });
  expectError("Ix{Word8}.index: Index (0) out of range ((1,2))", [] { index(Bounds<Word8>{1, 2}, 0); });
  expectError("Ix{Char}.index: Index ('x') out of range (('a','c'))", [] { index(Bounds<Char>{U'a', U'c'}, U'x'); });
  // Enumerations and pairs raise a general text that names neither the index nor the bounds,
  // unlike the number and character types above.
  expectError("Error in array index", [] { index(Bounds<Color>{Color::Red, Color::Blue}, Color::White); });
  expectError("Error in array index", [] { index(Bounds<std::pair<Int, Int>>{{0, 0}, {1, 1}}, {2, 0}); });
}

TEST(DataIx, SizesAndUncheckedForms) {
  // Integer: rangeSize of reversed bounds is 0, unsafeRangeSize raises.
  EXPECT_EQ(rangeSize(Bounds<Integer>{5, 4}), 0);
  EXPECT_EQ(rangeSize(Bounds<Integer>{5, 5}), 1);
  EXPECT_THROW(unsafeRangeSize(Bounds<Integer>{5, 4}), ErrorCall);
  // Despite its name the unchecked form still raises for Integer when the index lies outside the
  // bounds; the Color case below returns a plain difference.
  EXPECT_THROW(unsafeIndex(Bounds<Integer>{10, 20}, Integer(25)), ErrorCall);
  // Sizes past the Int range wrap modulo 2^64 (and are no undefined behaviour).
  constexpr Int top = std::numeric_limits<Int>::max();
  // The true size is 2^63, one more than Int holds, and wraps to the minimum. In the pair below it
  // is doubled to 2^64, which wraps to 0.
  EXPECT_EQ(rangeSize(Bounds<Int>{0, top}), std::numeric_limits<Int>::min());
  EXPECT_EQ(rangeSize(Bounds<std::pair<Int, Int>>{{0, 0}, {top, 1}}), 0);
  // Derived enumerations: plain differences without a test.
  EXPECT_EQ(unsafeIndex(Bounds<Color>{Color::Green, Color::White}, Color::Red), -1);
  // Black is 0 and Green 2, so 0 - 2 + 1 gives -1; rangeSize tests for reversed bounds first and
  // gives 0 for the same pair.
  EXPECT_EQ(unsafeRangeSize(Bounds<Color>{Color::Green, Color::Black}), -1);
  EXPECT_EQ(rangeSize(Bounds<Color>{Color::Green, Color::Black}), 0);
  EXPECT_EQ(index(Bounds<Color>{Color::Red, Color::White}, Color::White), 6);
  EXPECT_EQ(range(Bounds<Color>{Color::Blue, Color::White}).toVector(),
            (std::vector<Color>{Color::Blue, Color::Magenta, Color::Cyan, Color::White}));
  EXPECT_EQ(rangeSize(Bounds<Bool>{false, true}), 2);
  EXPECT_EQ(index(Bounds<Unit>{unit, unit}, unit), 0);
  EXPECT_EQ(rangeSize(Bounds<Int>{3, 2}), 0);
}

TEST(DataIx, TuplesAreRowMajor) {
  Bounds<std::pair<Int, Char>> b{{0, U'a'}, {1, U'c'}};
  auto cells = range(b).toVector();
  // Two Ints by three Chars make six cells. The loop indexes up to 5, so a wrong size has to end
  // the test here.
  ASSERT_EQ(cells.size(), 6u);
  for (Int k = 0; k < 6; ++k) {
    EXPECT_EQ(index(b, cells[k]), k);
    EXPECT_TRUE(inRange(b, cells[k]));
  }
  EXPECT_EQ(cells[1], (std::pair<Int, Char>{0, U'b'}));
  using T3 = std::tuple<Int, Int, Int>;
  Bounds<T3> b3{{0, 0, 0}, {1, 2, 3}};
  EXPECT_EQ(rangeSize(b3), 24);
  // The extents are 2, 3 and 4, so a step in the first component skips 3 * 4 = 12 cells, one in
  // the second 4, one in the last 1. Position 5 is therefore 4 + 1, the cell (0,1,1) checked
  // below.
  EXPECT_EQ(index(b3, T3{1, 1, 1}), 12 + 4 + 1);
  auto all = range(b3).toVector();
  EXPECT_EQ(all[5], (T3{0, 1, 1}));
  // Membership is tested by component: 3 exceeds the middle bound of 2, although the tuple sorts
  // between the two corners.
  EXPECT_FALSE(inRange(b3, T3{0, 3, 0}));
}

TEST(DataText, DerivedShowAndRead) {
  using sample::A;
  using sample::B;
  using sample::E;
  using sample::Shape;
  using sample::TimeZone;
  EXPECT_EQ(show(Color::Magenta), "Magenta");
  EXPECT_EQ(show(Just(Color::Red)), "Just Red");
  // A record field shows its negative number bare, while the argument of B below needs parentheses
  // around it.
  EXPECT_EQ(show(TimeZone{-60, false, "X"}), "TimeZone {timeZoneMinutes = -60, timeZoneSummerOnly = False, timeZoneName = \"X\"}");
  EXPECT_EQ(show(Just(TimeZone{1, true, ""})), "Just (TimeZone {timeZoneMinutes = 1, timeZoneSummerOnly = True, timeZoneName = \"\"})");
  EXPECT_EQ(show(Shape(B{-3})), "B (-3)");
  EXPECT_EQ(show(Just(Shape(B{3}))), "Just (B 3)");
  EXPECT_EQ(show(Shape(E{1, -2})), "1 :| -2");  // both sides at precedence 6
  EXPECT_EQ(show(Just(Shape(E{1, 2}))), "Just (1 :| 2)");
  EXPECT_EQ(show(sample::Token{}), "Token");

  EXPECT_EQ(read<Color>(" ( Cyan ) "), Color::Cyan);
  EXPECT_FALSE(readMaybe<Color>("Purple"));
  // What show writes must read back to the same value, including the parenthesised -3 and the bare
  // -2 after the infix constructor.
  for (const Shape& s : {Shape(A{}), Shape(B{-3}), Shape(E{1, -2})}) EXPECT_EQ(read<Shape>(show(s)), s) << show(s);
  EXPECT_EQ(read<Shape>("((B 4))"), Shape(B{4}));
  TimeZone tz{-300, true, "EST"};
  EXPECT_EQ(read<TimeZone>(show(tz)), tz);
  EXPECT_EQ(read<Maybe<TimeZone>>("Just " + show(tz)), Just(tz));
  EXPECT_EQ(read<std::vector<Color>>("[Red,Black]"), (std::vector<Color>{Color::Red, Color::Black}));
}

}  // namespace test_data_enum

// A type replacing a derived implementation (a cyclic Enum) and leaving one
// out (no bounds).
namespace sample {
STRATA_ENUM(Weekday, "strata", "Sample.Week.Weekday", Mon, Tue, Wed, Thu, Fri, Sat, Sun)
STRATA_OMIT(Weekday, strata::Bounded)
}  // namespace sample

template <>
struct strata::Enum<sample::Weekday> : strata::EnumDefaults<strata::Enum<sample::Weekday>, sample::Weekday> {
  static sample::Weekday toEnum(Int n) {
    // The remainder of a negative n is negative in C++, so 7 is added before the second one: -1
    // gives 6, not -1.
    Int m = ((n % 7) + 7) % 7;
    // Days count from Mon = 1 here but the enumerators from 0, so m shifts back by one, with + 6
    // in place of - 1 to stay non-negative: 0 gives 6, Sun, and 8 gives m = 1 and so 0, Mon.
    return static_cast<sample::Weekday>((m + 6) % 7);
  }
  // Yields 1 to 7, which toEnum maps back to the same day; Sun is 7 and its successor 8 wraps to
  // Mon.
  static Int fromEnum(sample::Weekday d) { return static_cast<Int>(d) + 1; }
};

namespace test_data_enum {

TEST(DataText, ATypeReplacesOrOmitsDerivedImplementations) {
  using sample::Weekday;
  static_assert(!IsBounded<Weekday>);
  static_assert(IsBounded<Color> && IsIx<Weekday>);
  EXPECT_EQ(succ(Weekday::Sun), Weekday::Mon);  // through the replaced toEnum/fromEnum
  EXPECT_EQ(toEnum<Weekday>(0), Weekday::Sun);
  EXPECT_EQ(show(Weekday::Sat), "Sat");  // the other derivations stay
  // The cyclic Enum does not make ranges wrap: Fri comes after Mon in declaration order, so these
  // bounds are reversed and empty.
  EXPECT_EQ(rangeSize(Bounds<Weekday>{Weekday::Fri, Weekday::Mon}), 0);
}

}  // namespace test_data_enum

// The qualified name requires an earlier declaration in namespace sample, and taken() is looked up
// there first.
sample::DerivedMembers sample::derivedMembersOfEnumTests() { return taken(); }
