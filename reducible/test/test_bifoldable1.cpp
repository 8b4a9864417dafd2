// Non-empty bifolds of the base types and the bifunctor wrappers, and the
// non-empty folds of the wrappers seen as functors of their last parameter.
#include <gtest/gtest.h>

#include "strata/Data/Bifoldable1.hpp"
#include "foldable1_check.hpp"

namespace strata::reducible::test {
namespace test_bifoldable1 {

// Turning each value into a one-element list makes the semigroup append a record: the result shows
// which values were folded, how often and in what order.
List<Int> single(Int x) { return List<Int>{x}; }
using L = List<Int>;

TEST(Bifoldable1, LeftValuesComeFirst) {
  auto s = [](Int x) { return single(x); };
  EXPECT_EQ(reducible::bifoldMap1(s, s, std::pair<Int, Int>(1, 2)), (L{1, 2}));
  EXPECT_EQ(reducible::bifoldMap1(s, s, std::tuple<Int, Int, Int>(0, 1, 2)), (L{1, 2}));
  // In a wider tuple only the last two components are folded. The leading ones are passed over,
  // whatever their type: here "a" and 0 leave no trace in the result.
  EXPECT_EQ(reducible::bifoldMap1(s, s, std::tuple<String, Int, Int, Int>("a", 0, 1, 2)), (L{1, 2}));
  EXPECT_EQ(reducible::bifoldMap1(s, s, std::tuple<Int, Int, Int, Int, Int>(9, 8, 0, 1, 2)), (L{1, 2}));
  EXPECT_EQ(reducible::bifoldMap1(s, s, Arg<Int, Int>(3, 4)), (L{3, 4}));
  EXPECT_EQ(reducible::bifold1(std::pair<L, L>(L{1}, L{2})), (L{1, 2}));
  // An Either holds one side only, so the held list comes back with nothing appended to it.
  EXPECT_EQ(reducible::bifold1(Either<L, L>(Left(L{1}))), (L{1}));
  EXPECT_EQ(reducible::bifold1(Either<L, L>(Right(L{2}))), (L{2}));
}

TEST(Bifoldable1, PhantomSidesAreNeverMapped) {
  // Throws if it is ever called, so each equality that passes also proves that this side's
  // function was not applied.
  auto never = [](Int) -> L { throw ErrorCall("never"); };
  EXPECT_EQ(reducible::bifoldMap1(single, never, Const<Int, Int>(3)), (L{3}));
  EXPECT_EQ(reducible::bifoldMap1(never, single, tagged::Tagged<Int, Int>(4)), (L{4}));
  EXPECT_EQ(reducible::bifold1(Const<L, Int>(L{5})), (L{5}));
  // A semigroup that keeps its left operand leaves the right value unmapped.
  auto first = [](Int x) { return First<Int>(x); };
  auto neverFirst = [](Int) -> First<Int> { throw ErrorCall("never"); };
  EXPECT_EQ(reducible::bifoldMap1(first, neverFirst, std::pair<Int, Int>(1, 2)).getFirst, 1);
}

TEST(Bifoldable1, WrappersFoldWhatTheyWrapInOrder) {
  using TyNE = TyCon<NonEmpty>;
  using TP = TyCon2<std::pair>;
  auto s = [](Int x) { return single(x); };
  // The sign of a result tells which function made it: positive values went through s on the left,
  // negative ones through neg on the right.
  auto neg = [](Int x) { return single(-x); };
  using NE = NonEmpty<Int>;
  EXPECT_EQ(reducible::bifoldMap1(s, neg, Biff<TP, TyNE, TyNE, Int, Int>{std::pair<NE, NE>(NE{1, 2}, NE{3})}), (L{1, 2, -3}));
  EXPECT_EQ(reducible::bifoldMap1(s, neg, Clown<TyNE, Int, Int>{NE{1, 2}}), (L{1, 2}));
  EXPECT_EQ(reducible::bifoldMap1(s, neg, Joker<TyNE, Int, Int>{NE{1, 2}}), (L{-1, -2}));
  // Flip swaps the functions but not the order of the wrapped pair: 1 now counts as a right value
  // and becomes -1, yet still comes first.
  EXPECT_EQ(reducible::bifoldMap1(s, neg, Flip<TP, Int, Int>{std::pair<Int, Int>(1, 2)}), (L{-1, 2}));
  // The first pair is folded completely before the second, which gives 1, -2, 3, -4 and not both
  // left values first.
  EXPECT_EQ(reducible::bifoldMap1(s, neg, bifunctor::Product<TP, TP, Int, Int>{{1, 2}, {3, 4}}), (L{1, -2, 3, -4}));
  EXPECT_EQ(reducible::bifoldMap1(
                s, neg, Tannen<TyNE, TP, Int, Int>{NonEmpty<std::pair<Int, Int>>{{1, 2}, {3, 4}}}),
            (L{1, -2, 3, -4}));
  EXPECT_EQ(reducible::bifoldMap1(s, neg, WrappedBifunctor<TP, Int, Int>{{1, 2}}), (L{1, -2}));
  auto j = Join<TP, Int>{{5, 6}};
  EXPECT_EQ(reducible::toNonEmpty(j).toList(), (L{5, 6}));
  EXPECT_EQ(reducible::last(j), 6);
  // The largest element sits in the middle, so a maximum that merely took the first or last
  // element would fail.
  checkAgainstFoldable<TyCon<Joker, TyNE, String>>("Joker", Joker<TyNE, String, Int>(NE{2, 9, 3}));
}

}  // namespace test_bifoldable1
}  // namespace strata::reducible::test
