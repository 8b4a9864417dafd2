// The stepped enumerations, index ranges and readers of the worked cases of
// the six enumerations, as a table of (call, text of the result).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "strata/System/Console/ANSI/Types.hpp"

namespace test_style_enum_cases {

using namespace strata::consolestyle;
using strata::Int;
using strata::List;
using strata::show;

// The worked cases, endless results by a prefix of ten.
struct Case {
  // Label for the reader of a failure; it is not evaluated, so it has to be kept in step with run
  // by hand.
  const char* call;
  // Makes the actual text. It is called inside the test, not when the table is built.
  std::function<std::string()> run;
  const char* result;
};
// Shows at most ten elements. The cut is needed because a step of zero repeats its value without
// end, as in enumFromThen Red Red; shorter lists are shown whole.
template <class T>
std::string upToTen(const List<T>& xs) {
  return show(strata::take(10, xs));
}
// Position of i within (lo, hi). With safe set, index checks the bounds and raises outside them;
// without it, unsafeIndex gives the plain difference of the tags, which can be negative: Red in
// (Cyan, Black) is 1 - 6 = -5.
template <class T>
Int offset(const T& lo, const T& hi, const T& i, bool safe) {
  return safe ? strata::index(std::pair(lo, hi), i) : strata::unsafeIndex(std::pair(lo, hi), i);
}

// Stepped lists follow the difference of the first two tags: White, Magenta is 7, 5, so 3 and 1
// follow and the list ends at Red. With a limit, a start already past it gives an empty list, and
// a second value past it leaves the start alone: Green, Blue up to Yellow is "[Green]". A zero
// step is endless if the limit is not below the start and empty otherwise. For reversed bounds
// rangeSize is 0, while unsafeRangeSize still computes last - first + 1: (Blue, Red) is 1 - 4 + 1
// = -2.
const Case cases[] = {
    {"enumFromThen Red Red", [] { return upToTen(strata::enumFromThen(Red, Red)); },
     "[Red,Red,Red,Red,Red,Red,Red,Red,Red,Red]"},
    {"enumFromThen White Magenta", [] { return upToTen(strata::enumFromThen(White, Magenta)); },
     "[White,Magenta,Yellow,Red]"},
    {"enumFromThen Black Green", [] { return upToTen(strata::enumFromThen(Black, Green)); }, "[Black,Green,Blue,Cyan]"},
    {"enumFromThen White Black", [] { return upToTen(strata::enumFromThen(White, Black)); }, "[White,Black]"},
    {"enumFromThenTo Black Red Black", [] { return upToTen(strata::enumFromThenTo(Black, Red, Black)); }, "[Black]"},
    {"enumFromThenTo Red Black White", [] { return upToTen(strata::enumFromThenTo(Red, Black, White)); }, "[]"},
    {"enumFromThenTo Green Blue Yellow", [] { return upToTen(strata::enumFromThenTo(Green, Blue, Yellow)); },
     "[Green]"},
    {"enumFromThenTo Yellow Yellow Green", [] { return upToTen(strata::enumFromThenTo(Yellow, Yellow, Green)); }, "[]"},
    {"enumFromThenTo Yellow Yellow Blue", [] { return upToTen(strata::enumFromThenTo(Yellow, Yellow, Blue)); },
     "[Yellow,Yellow,Yellow,Yellow,Yellow,Yellow,Yellow,Yellow,Yellow,Yellow]"},
    {"enumFromTo White Black", [] { return upToTen(strata::enumFromTo(White, Black)); }, "[]"},
    {"range (Blue, Red)", [] { return upToTen(strata::range(std::pair(Blue, Red))); }, "[]"},
    {"rangeSize, unsafeRangeSize (Blue, Red)",
     [] { return show(std::pair(strata::rangeSize(std::pair(Blue, Red)), strata::unsafeRangeSize(std::pair(Blue, Red)))); },
     "(0,-2)"},
    {"rangeSize (Foreground, Background)", [] { return show(strata::rangeSize(std::pair(Foreground, Background))); },
     "2"},
    {"index (Red, Blue) Blue", [] { return show(offset(Red, Blue, Blue, true)); }, "3"},
    {"unsafeIndex (Cyan, Black) Red", [] { return show(offset(Cyan, Black, Red, false)); }, "-5"},
    {"succ Dull, pred Background", [] { return show(std::pair(strata::succ(Dull), strata::pred(Background))); },
     "(Vivid,Foreground)"},
    {"enumFrom RapidBlink", [] { return upToTen(strata::enumFrom(RapidBlink)); }, "[RapidBlink,NoBlink]"},
    {"toEnum 2 ConsoleIntensity", [] { return show(strata::toEnum<ConsoleIntensity>(2)); }, "NormalIntensity"},
    {"succ SlowBlink, pred NoUnderline", [] { return show(std::pair(strata::succ(SlowBlink), strata::pred(NoUnderline))); },
     "(RapidBlink,DoubleUnderline)"},
    {"enumFromThen NoUnderline DoubleUnderline",
     [] { return upToTen(strata::enumFromThen(NoUnderline, DoubleUnderline)); },
     "[NoUnderline,DoubleUnderline,SingleUnderline]"},
    {"enumFromThen SlowBlink NoBlink", [] { return upToTen(strata::enumFromThen(SlowBlink, NoBlink)); },
     "[SlowBlink,NoBlink]"},
    {"enumFromThen FaintIntensity FaintIntensity",
     [] { return upToTen(strata::enumFromThen(FaintIntensity, FaintIntensity)); },
     "[FaintIntensity,FaintIntensity,FaintIntensity,FaintIntensity,FaintIntensity,FaintIntensity,FaintIntensity,"
     "FaintIntensity,FaintIntensity,FaintIntensity]"},
    {"enumFromThenTo SlowBlink NoBlink RapidBlink",
     [] { return upToTen(strata::enumFromThenTo(SlowBlink, NoBlink, RapidBlink)); }, "[SlowBlink]"},
    {"enumFromThenTo NoBlink SlowBlink RapidBlink",
     [] { return upToTen(strata::enumFromThenTo(NoBlink, SlowBlink, RapidBlink)); }, "[NoBlink]"},
    {"enumFromThenTo RapidBlink RapidBlink SlowBlink",
     [] { return upToTen(strata::enumFromThenTo(RapidBlink, RapidBlink, SlowBlink)); }, "[]"},
    {"enumFromThenTo BoldIntensity FaintIntensity NormalIntensity",
     [] { return upToTen(strata::enumFromThenTo(BoldIntensity, FaintIntensity, NormalIntensity)); },
     "[BoldIntensity,FaintIntensity,NormalIntensity]"},
    {"enumFromTo NoBlink SlowBlink, range of the same", [] {
       // Both results are joined into one text, so "[][]" means that enumFromTo and range are each
       // empty for bounds in reverse order.
       return upToTen(strata::enumFromTo(NoBlink, SlowBlink)) + upToTen(strata::range(std::pair(NoBlink, SlowBlink)));
     }, "[][]"},
    {"rangeSize, unsafeRangeSize (NoBlink, SlowBlink)", [] {
       // NoBlink has tag 2 and SlowBlink tag 0, so the unchecked size is 0 - 2 + 1 = -1, while the
       // checked one stops at 0.
       return show(std::pair(strata::rangeSize(std::pair(NoBlink, SlowBlink)),
                             strata::unsafeRangeSize(std::pair(NoBlink, SlowBlink))));
     }, "(0,-1)"},
    {"rangeSize (SlowBlink, NoBlink)", [] { return show(strata::rangeSize(std::pair(SlowBlink, NoBlink))); }, "3"},
    {"index (SlowBlink, NoBlink) NoBlink", [] { return show(offset(SlowBlink, NoBlink, NoBlink, true)); }, "2"},
    {"unsafeIndex (RapidBlink, NoBlink) SlowBlink", [] { return show(offset(RapidBlink, NoBlink, SlowBlink, false)); },
     "-1"},
    {"inRange (RapidBlink, RapidBlink) RapidBlink",
     [] { return show(strata::inRange(std::pair(RapidBlink, RapidBlink), RapidBlink)); }, "True"},
    {"compare BoldIntensity NormalIntensity", [] { return show(strata::compare(BoldIntensity, NormalIntensity)); },
     "LT"},
    {"max SingleUnderline DoubleUnderline", [] { return show(std::max(SingleUnderline, DoubleUnderline)); },
     "DoubleUnderline"},
    {"readList SlowBlink, RapidBlink", [] { return show(strata::readList<BlinkSpeed>("[SlowBlink, RapidBlink]")); },
     R"([([SlowBlink,RapidBlink],"")])"},
    {"read NoBlink inside two pairs of parentheses", [] { return show(strata::readMaybe<BlinkSpeed>(" (( NoBlink ) ) ")); },
     "Just NoBlink"},
    {"read No Blink", [] { return show(strata::readMaybe<BlinkSpeed>("No Blink")); }, "Nothing"},
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of Case. Without it a failing row would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.call; }
// Carries no state; it only ties the table's row type to the parameterised test.
class StyleEnumCases : public ::testing::TestWithParam<Case> {};
// Compares a std::string with a C string, hence by content. The call is added to the message to
// name the row that failed.
TEST_P(StyleEnumCases, Result) { EXPECT_EQ(GetParam().run(), GetParam().result) << GetParam().call; }
// Each row becomes a test of its own, named by its position, so a row inserted in the middle
// renumbers the later ones.
INSTANTIATE_TEST_SUITE_P(All, StyleEnumCases, ::testing::ValuesIn(cases));

// Complements the unsafeIndex rows of the table: the checked form must raise instead of giving a
// negative offset.
TEST(StyleEnums, IndexOutsideTheBoundsRaisesTheGeneralError) {
  // Black has tag 0, just below the range 1 to 4 of Red to Blue.
  EXPECT_THROW((void)strata::index(std::pair(Red, Blue), Black), strata::ErrorCall);
  // SlowBlink has tag 0, just below the range 1 to 2; unsafeIndex gives -1 for these same
  // arguments in the table.
  EXPECT_THROW((void)strata::index(std::pair(RapidBlink, NoBlink), SlowBlink), strata::ErrorCall);
}

}  // namespace test_style_enum_cases
