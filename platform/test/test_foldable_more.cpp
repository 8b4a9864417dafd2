// The folds that start from an element (foldr1, foldl1) and the strict
// foldMap: their defaults over every Foldable, the empty-structure errors,
// the order of the combinations and the right fold's unforced rest.
#include <gtest/gtest.h>

#include "strata/Data/Foldable.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Map.hpp"
#include "strata_test/ExpectError.hpp"

namespace strata {
namespace test_foldable_more {

using strata_test::expectError;

// A step that shows the nesting: "(x rest)".
String nestR(const String& x, const Lazy<String>& r) { return "(" + x + " " + *r + ")"; }
String nestL(const String& a, const String& x) { return "(" + a + " " + x + ")"; }

TEST(FoldableMore, Foldr1AndFoldl1NestAsTheirNamesSay) {
  NonEmpty<String> ne(String("u"), List<String>{"v", "w"});
  EXPECT_EQ(foldr1(nestR, ne), String("(u (v w))"));
  EXPECT_EQ(foldl1(nestL, ne), String("((u v) w)"));
  Map<Int, String> m = map::fromList(List<std::pair<Int, String>>{{3, "c"}, {1, "a"}, {2, "b"}});
  EXPECT_EQ(foldr1(nestR, m), String("(a (b c))"));
  EXPECT_EQ(foldl1(nestL, m), String("((a b) c)"));
  EXPECT_EQ(Foldable<TyCon<List>>::foldr1(nestR, List<String>{"p", "q"}), String("(p q)"));
  // One element: the function is never called.
  auto never = [](const String&, const auto&) -> String { throw ErrorCall("called"); };
  EXPECT_EQ(foldr1(never, Just(String("x"))), String("x"));
  EXPECT_EQ(foldl1(never, Identity<String>(String("y"))), String("y"));
  EXPECT_EQ(foldr1(never, (Either<Int, String>(Right(String("z"))))), String("z"));
}

TEST(FoldableMore, EmptyStructuresRaise) {
  auto add = [](Int a, const Lazy<Int>& r) { return a + *r; };
  auto addL = [](Int a, Int b) { return a + b; };
  expectError("foldr1: empty structure", [&] { (void)foldr1(add, Maybe<Int>()); });
  expectError("foldl1: empty structure", [&] { (void)foldl1(addL, Maybe<Int>()); });
  expectError("foldr1: empty structure", [&] { (void)foldr1(add, Either<String, Int>(Left(String("e")))); });
  expectError("foldl1: empty structure", [&] { (void)foldl1(addL, Map<Int, Int>()); });
  expectError("foldr1: empty structure", [&] { (void)Foldable<TyCon<List>>::foldr1(add, List<Int>()); });
}

// The rest of foldr1 is folded only when the step forces it, so a step that
// stops early works on an endless structure, and a step that forces it
// works on a long one.
TEST(FoldableMore, Foldr1LeavesTheRestUnforced) {
  NonEmpty<Int> endless(Int(1), rangeFrom(Int(2)));
  EXPECT_EQ(foldr1([](Int x, const Lazy<Int>& r) { return x >= 5 ? x : *r; }, endless), 5);
  NonEmpty<Int> longer(Int(1), rangeFromTo(Int(2), Int(20000)));
  EXPECT_EQ(foldr1([](Int x, const Lazy<Int>& r) { return x + *r; }, longer), Int(20000) * 20001 / 2);
}

TEST(FoldableMore, FoldMapStrictStartsFromMemptyOnTheLeft) {
  auto f = [](Int x) { return String(1, char('a' + x)); };
  EXPECT_EQ(foldMapStrict(f, NonEmpty<Int>(Int(0), List<Int>{1, 2})), String("abc"));
  EXPECT_EQ(foldMapStrict(f, Maybe<Int>()), String());
  EXPECT_EQ(foldMapStrict([](Int x) { return Sum<Int>(x); }, std::pair<String, Int>("k", 4)), Sum<Int>(4));
  // mempty <> f x through the monoid's own mappend.
  EXPECT_EQ(foldMapStrict([](Int x) { return monoid::First<Int>(Just(x)); }, Just(Int(7))).getFirst, Just(Int(7)));
}

}  // namespace test_foldable_more
}  // namespace strata
