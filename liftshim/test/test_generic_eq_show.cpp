// Generic equality, ordering and text forms over the sample types.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "sample_values.hpp"

namespace test_generic_eq_show {

using namespace samples;
using namespace sample_values;

// Checks generic equality, ordering and text forms against fixed expected results. Equality and
// ordering run on pairs of sample values, first with each field's own comparison and then with a
// caller's function lifted over the elements. The text tests render values through showAt, through
// the wrapper's show and through lifted showers, and compare whole strings. Each test builds its
// own values and output buffers, so no order between tests is needed.
TEST(GenericEqOrd, ConstructorPositionDecidesBeforeFields) {
  // Must stay strictly ascending, since the expected result is computed from the indices alone. A
  // new value belongs at its sorted place: plus(0, 0) follows preOp(-5, 0) because of its
  // constructor, not its fields.
  std::vector<M> ascending{foo(), tup(9, 9), tup(10, 0), preOp(-5, 0), plus(0, 0), many(0, {}, Nothing),
                           many(0, {1}, Nothing), many(0, {1}, Just(List<Int>{}))};
  for (std::size_t i = 0; i < ascending.size(); ++i)
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      Ordering want = i < j ? LT : i > j ? GT : EQ;
      EXPECT_EQ((ls::compareDefault<Tag<MiscRT>, Int>(ascending[i], ascending[j])), want) << i << " " << j;
      EXPECT_EQ((ls::eqDefault<Tag<MiscRT>, Int>(ascending[i], ascending[j])), i == j) << i << " " << j;
    }
}

TEST(GenericEqOrd, UnboxedFields) {
  const Double nan = std::numeric_limits<Double>::quiet_NaN();
  auto cmp = [](const U& a, const U& b) { return ls::compareDefault<Tag<UnboxedRT>, Int>(a, b); };
  auto eq = [](const U& a, const U& b) { return ls::eqDefault<Tag<UnboxedRT>, Int>(a, b); };
  U withNaN = unboxed(0, nan, 'x', 0, 0);
  // A value holding NaN is not equal even to itself, so equality cannot take a shortcut through
  // object identity.
  EXPECT_FALSE(eq(withNaN, withNaN));
  EXPECT_EQ(cmp(withNaN, withNaN), GT);
  EXPECT_EQ(cmp(withNaN, unboxed(0, 1, 'x', 0, 0)), GT);
  // With withNaN on the right the result is still GT, so swapping the sides does not flip the
  // answer as it does for ordinary numbers.
  EXPECT_EQ(cmp(unboxed(0, 1, 'x', 0, 0), withNaN), GT);
  EXPECT_TRUE(eq(unboxed(0, 0.0, 'x', 0, 0), unboxed(0, -0.0, 'x', 0, 0)));
  EXPECT_EQ(cmp(unboxed(0, 0, 'x', Word(1) << 63, 0), unboxed(0, 0, 'x', 1, 0)), GT);
  // Pins a signed comparison: as an unsigned number, -1 would be the largest value and give GT.
  EXPECT_EQ(cmp(unboxed(-1, 0, 'x', 0, 0), unboxed(0, 0, 'x', 0, 0)), LT);
  EXPECT_EQ(cmp(unboxed(0, 0, 'a', 0, 0), unboxed(0, 0, 0x10000, 0, 0)), LT);
  // The two zeros differ in their sign bit but compare equal as numbers, so a bytewise comparison
  // would fail here.
  EXPECT_EQ(cmp(unboxed(0, 0, 'x', 0, -0.0f), unboxed(0, 0, 'x', 0, 0.0f)), EQ);
}

TEST(GenericEqOrd, EmptyTypeIsEqual) {
  // Values of an empty type exist only as placeholders; nothing is examined.
  const auto& v = placeholder();
  // The placeholder has the representation type itself, so the representation-level functions are
  // called directly instead of the defaults that take a tag.
  EXPECT_TRUE(ls::GEq<EmptyRT::type<Int>>::geq(v, v));
  EXPECT_EQ(ls::GOrd<EmptyRT::type<Int>>::gcompare(v, v), EQ);
}

TEST(GenericEqOrd, LiftedFormsUseTheElementFunctionLeftToRight) {
  std::vector<std::pair<Int, Int>> calls;
  auto eq = [&](Int a, Int b) {
    calls.emplace_back(a, b);
    return a == b;
  };
  EXPECT_FALSE(ls::liftEqDefault<Tag<MiscRT>>(eq, many(1, {5}, Nothing), many(2, {5}, Nothing)));
  EXPECT_EQ(calls, (std::vector<std::pair<Int, Int>>{{1, 2}}));  // the list is never compared
  calls.clear();
  EXPECT_TRUE(ls::liftEqDefault<Tag<MiscRT>>(eq, many(1, {5}, Just(List<Int>{7})), many(1, {5}, Just(List<Int>{7}))));
  // One call for each element in field order: the direct field, the list, then the list inside
  // Just.
  EXPECT_EQ(calls, (std::vector<std::pair<Int, Int>>{{1, 1}, {5, 5}, {7, 7}}));
  // Swapping the arguments reverses the element order, so a result that ignored the caller's
  // function would show up as LT.
  auto rev = [](Int a, Int b) { return strata::compare(b, a); };
  for (const ls::Options& o : {ls::defaultOptions, ls::latestKilnOptions, ls::Options{false}}) {
    EXPECT_EQ(ls::liftCompareOptions<Tag<MiscRT>>(o, rev, many(1, {5}, Nothing), many(1, {6}, Nothing)), GT);
    // The first fields decide: rev(1, 2) is compare(2, 1), hence GT. The constants 5 and 0 are not
    // reached.
    EXPECT_EQ(ls::liftCompareOptions<Tag<MiscRT>>(o, rev, tup(1, 5), tup(2, 0)), GT);
    EXPECT_TRUE(ls::liftEqOptions<Tag<MiscRT>>(o, [](Int a, Int b) { return a % 2 == b % 2; }, tup(1, 5), tup(3, 5)));
  }
  // Different element types on the two sides.
  EXPECT_TRUE(ls::liftEqDefault<TyExpr>([](Int a, const String& b) { return show(a) == b; },
                                        plusExpr(cExpr<Int>(1, 2), nExpr<Int>()),
                                        plusExpr(cExpr<String>("1", 2), nExpr<String>())));
}

TEST(GenericEqOrd, WrapperOrderingReturnsTheCallersValues) {
  using W = ls::FunctorClassesDefault<Tag<MiscRT>, Int>;
  W a{tup(1, 2)}, b{tup(1, 2)}, c{plus(0, 0)};
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_TRUE(a != c);
  // c is the greater one by constructor position, although its fields 0, 0 are smaller than 1, 2.
  EXPECT_TRUE(a < c && a <= c && c > a && c >= a && !(c < a));
  EXPECT_EQ(&max(a, b), &b);
  EXPECT_EQ(&min(a, b), &a);
  // With unequal values the result depends on the order, not on the argument position: c is the
  // larger although it comes first.
  EXPECT_EQ(&max(c, a), &c);
  EXPECT_EQ(&min(c, a), &a);
  EXPECT_TRUE(liftEq([](Int x, Int y) { return x == y; }, a, b));
  EXPECT_EQ(liftCompare([](Int x, Int y) { return strata::compare(x, y); }, a, c), LT);
}

struct ShowCase {
  // Already rendered when the table is built, so the loop below only compares strings.
  String text;
  Int prec;
  String want;
};

TEST(GenericShow, LayoutsByPrecedence) {
  // Options matter only in the unboxed rows: by default the numbers carry # marks and -5# stands
  // bare, while Options{false} prints plain forms and brackets negatives, as in (-5). Both
  // operands of :+ are bracketed when they are :+ themselves, whichever side they are on.
  const std::vector<ShowCase> cases{
      {showAt(0, foo()), 0, "Foo#"},
      {showAt(11, foo()), 11, "Foo#"},
      {showAt(11, tup(1, -2)), 11, "(1,-2)"},
      {showAt(10, preOp(1, 2)), 10, "(:%) 1 2"},
      {showAt(11, preOp(1, 2)), 11, "((:%) 1 2)"},
      {showAt(9, plus(1, 2)), 9, "1 `Plus` 2"},
      {showAt(10, plus(1, 2)), 10, "(1 `Plus` 2)"},
      {showAt(0, many(-1, {1, 2}, Just(List<Int>{3}))), 0, "M (-1) [1,2] (Just [3])"},
      {showAt(11, many(1, {}, Nothing)), 11, "(M 1 [] Nothing)"},
      {showAt(0, rec(1, 2)), 0, "R {f = 1, (%%) = 2}"},
      {showAt(10, rec(-1, -2)), 10, "R {f = -1, (%%) = -2}"},
      {showAt(11, rec(1, 2)), 11, "(R {f = 1, (%%) = 2})"},
      {showAt(6, plusExpr(cExpr<Int>(-1, 2), nExpr<Int>())), 6, "C (-1) 2 :+ N"},
      {showAt(7, plusExpr(nExpr<Int>(), nExpr<Int>())), 7, "(N :+ N)"},
      {showAt(0, plusExpr(plusExpr(nExpr<Int>(), nExpr<Int>()), nExpr<Int>())), 0, "(N :+ N) :+ N"},
      {showAt(0, plusExpr(nExpr<Int>(), plusExpr(nExpr<Int>(), nExpr<Int>()))), 0, "N :+ (N :+ N)"},
      {showAt(0, unboxed(-5, 1.5, 'x', 3, -0.0f)), 0, "U 0 -5# 1.5## 'x'# 3## -0.0#"},
      {showAt(0, unboxed(-5, 1.5, '\'', 3, -0.0f), ls::Options{false}), 0, "U 0 (-5) 1.5 '\\'' 3 (-0.0)"},
      {showAt(0, unboxed(0, -1.0 / 0.0, 'x', 0, 2.0f), ls::Options{false}), 0, "U 0 0 (-Infinity) 'x' 0 2.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.want) << "at " << c.prec;
}

TEST(GenericShow, WrapperAndLiftedShowers) {
  using W = ls::FunctorClassesDefault<Tag<MiscRT>, Int>;
  EXPECT_EQ(show(W{many(1, {2}, Nothing)}), showAt(0, many(1, {2}, Nothing)));
  String out;
  auto sp = [](Int d, const Int& x, String& o) { o += "<" + show(d) + ":" + show(x) + ">"; };
  // Replaces the whole list text, so sp is not called for list elements; an empty list gives "L0".
  auto sl = [](const List<Int>& xs, String& o) { o += "L" + show(Int(length(xs))); };
  ls::liftShowsPrecDefault<Tag<MiscRT>>(sp, sl, 0, many(1, {2, 3}, Just(List<Int>{})), out);
  EXPECT_EQ(out, "M <11:1> L2 (Just L0)");
  out.clear();
  ls::liftShowsPrecDefault<Tag<RecordRT>>(sp, sl, 11, rec(1, 2), out);
  // The record field is shown at 0, so it needs no parentheses, while the outer 11 brackets the
  // record as a whole.
  EXPECT_EQ(out, "(R {f = 1, (%%) = <0:2>})");
  out.clear();
  ls::liftShowsPrecDefault<Tag<MiscRT>>(sp, sl, 0, tup(1, 2), out);
  EXPECT_EQ(out, "(<0:1>,2)");
}

TEST(GenericShow, SymbolicNames) {
  for (std::string_view n : {"!", "#x", "$", "%%", "&", "*", "+", ".", "/", "<", "=", ">", "?", "@", "\\", "^", "|",
                             "~", "-", "\xe2\x86\x92"})
    EXPECT_TRUE(ls::isSymVar(n)) << n;
  // The first character decides: "x!" is not symbolic although it ends in a symbol, while "#x"
  // above is. A leading colon and the empty name are refused too.
  for (std::string_view n : {"", "f", "_x", ":+", "x!", "\xc3\xa9t\xc3\xa9"}) EXPECT_FALSE(ls::isSymVar(n)) << n;
}

TEST(GenericShow, EmptyTypeRaisesWhenShown) {
  String out;
  EXPECT_THROW(ls::GShow<EmptyRT::type<Int>>::gshowsPrec(ls::defaultOptions, 0, placeholder(), out),
               PatternMatchFail);
}

}  // namespace test_generic_eq_show
