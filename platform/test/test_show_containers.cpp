// Text forms of the platform's lists, non-empty lists and either values.
#include <gtest/gtest.h>

#include "strata/Data/Either.hpp"
#include "strata/Lazy.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/List/NonEmpty.hpp"
#include "strata/Text/Show.hpp"

namespace strata {
namespace test_show_containers {

// Checks the exact text that show and showsPrec give for containers. showAt renders a value at a
// chosen precedence into an empty string, which lets the tests find the level at which parentheses
// appear. The expectations run from plain and character lists through non-empty lists and eithers
// to deferred elements and one very long list.
template <class T>
String showAt(Int d, const T& x) {
  String out;
  showsPrec(d, x, out);
  return out;
}

TEST(ShowContainers, Lists) {
  EXPECT_EQ(show(List<Int>{1, -2, 3}), "[1,-2,3]");
  EXPECT_EQ(show(List<Int>{}), "[]");
  // Brackets already delimit the elements, so neither the list nor -1 gains parentheses even at
  // 11.
  EXPECT_EQ(showAt(11, List<Int>{-1}), "[-1]");
  EXPECT_EQ(show(List<List<Int>>{{1}, {}}), "[[1],[]]");
  EXPECT_EQ(show(List<Maybe<Int>>{Just(Int(-1)), Nothing}), "[Just (-1),Nothing]");
}

TEST(ShowContainers, CharListsShowAsStrings) {
  List<Char> cs{U'a', 0xE9, U'1', U'"', U'\n'};
  // The 1 after \233 would read as another digit of the escape, so \& separates them.
  EXPECT_EQ(show(cs), "\"a\\233\\&1\\\"\\n\"");
  // The literal is split because a hex escape takes in every hex digit after it, and \xA9 would
  // swallow the 1.
  EXPECT_EQ(show(cs), show(String("a\xC3\xA9" "1\"\n")));
  EXPECT_EQ(show(List<Char>{}), "\"\"");
  EXPECT_EQ(show(List<List<Char>>{{U'a'}, {U'b'}}), "[\"a\",\"b\"]");
}

TEST(ShowContainers, NonEmptyIsInfixAtFive) {
  NonEmpty<Int> ne(1, List<Int>{2, 3});
  EXPECT_EQ(show(ne), "1 :| [2,3]");
  EXPECT_EQ(showAt(5, ne), "1 :| [2,3]");
  EXPECT_EQ(showAt(6, ne), "(1 :| [2,3])");
  EXPECT_EQ(show(NonEmpty<Int>(-1, List<Int>{})), "-1 :| []");  // the head at 6
  EXPECT_EQ(show(NonEmpty<Char>(U'x', List<Char>{U'y'})), "'x' :| \"y\"");
  EXPECT_EQ(show(Just(ne)), "Just (1 :| [2,3])");
}

TEST(ShowContainers, Either) {
  Either<String, Int> l = Left(String("no"));
  Either<String, Int> r = Right(Int(-3));
  EXPECT_EQ(show(l), "Left \"no\"");
  EXPECT_EQ(show(r), "Right (-3)");
  EXPECT_EQ(showAt(10, r), "Right (-3)");
  EXPECT_EQ(showAt(11, r), "(Right (-3))");
  EXPECT_EQ(show(List<Either<Int, Int>>{Left(Int(1)), Right(Int(2))}), "[Left 1,Right 2]");
  EXPECT_EQ(show(Just(Either<Int, Int>(Left(Int(1))))), "Just (Left 1)");
}

TEST(ShowContainers, DeferredValuesShowAsTheirValues) {
  Lazy<Int> n = Lazy<Int>::ready(-4);
  EXPECT_EQ(show(n), "-4");
  EXPECT_EQ(show(Just(n)), "Just (-4)");
  List<Lazy<Char>> cs{Lazy<Char>::ready(U'h'), Lazy<Char>::ready(U'i')};
  EXPECT_EQ(show(cs), "\"hi\"");
  EXPECT_EQ(show(List<Lazy<Int>>{Lazy<Int>::ready(1), Lazy<Int>::ready(2)}), "[1,2]");
}

TEST(ShowContainers, LongListsNeitherRecurseNorCopy) {
  std::vector<Int> v(200000, 7);
  List<Int> xs(v);
  String s = show(xs);
  // Two brackets, 200000 digits and 199999 commas make 400001 characters.
  EXPECT_EQ(s.size(), 2 + 200000 * 2 - 1);
}

}  // namespace test_show_containers
}  // namespace strata
