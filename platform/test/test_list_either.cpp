/*
 * Exercises two types that work alongside List: Either, a value held on one of two sides, and
 * NonEmpty, a first element joined to a rest that may be empty. The Either tests go from
 * construction and ordering to splitting a list by side, the NonEmpty tests from construction to
 * deferred evaluation. Endless or throwing lists are the input where a result must come from a
 * prefix alone.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "strata/Data/Either.hpp"
#include "strata/Data/List/NonEmpty.hpp"

namespace test_list_either {

using namespace strata;

using E = Either<String, Int>;

TEST(EitherValue, ConstructorsConvertToEitherSides) {
  E l = Left("bad");
  E r = Right(3);
  EXPECT_TRUE(l.isLeft());
  EXPECT_FALSE(isRight(l));
  EXPECT_TRUE(isRight(r));
  EXPECT_EQ(l.index(), 0u);
  EXPECT_EQ(r.index(), 1u);
  EXPECT_EQ(l.left(), "bad");
  EXPECT_EQ(r.right(), 3);
  EXPECT_THROW((void)l.right(), ErrorCall);
  EXPECT_THROW((void)r.left(), ErrorCall);
  // the same type on both sides stays apart
  Either<Int, Int> a = Left(1), b = Right(1);
  // Equality has to look at the side as well as the payload, since both hold 1 here.
  EXPECT_NE(a, b);
  // The first argument is the fallback: a holds Left(1), so 0 is ignored, while b is a Right and
  // yields 0.
  EXPECT_EQ(fromLeft(Int(0), a), 1);
  EXPECT_EQ(fromLeft(Int(0), b), 0);
  EXPECT_EQ(fromRight(Int(9), a), 9);
  EXPECT_EQ(fromRight(Int(9), b), 1);
  auto f = []() -> E { return Left(String("early")); };
  EXPECT_EQ(f().left(), "early");
}

TEST(EitherValue, OrderingIsLeftFirstThenPayload) {
  struct Case {
    Either<Int, Int> a, b;
    std::strong_ordering o;
  };
  const Case cases[] = {
      {Left(5), Right(0), std::strong_ordering::less},
      {Right(0), Left(5), std::strong_ordering::greater},
      {Left(1), Left(2), std::strong_ordering::less},
      {Right(3), Right(2), std::strong_ordering::greater},
      {Right(3), Right(3), std::strong_ordering::equal},
      {Left(-1), Left(-1), std::strong_ordering::equal},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a <=> c.b, c.o);
    // Equality must agree with the three-way result in every row, so the two operators cannot
    // drift apart.
    EXPECT_EQ(c.a == c.b, c.o == 0);
  }
}

TEST(EitherValue, TakingApart) {
  E l = Left("abc"), r = Right(4);
  auto size = [](const String& s) { return Int(s.size()); };
  auto twice = [](Int x) { return 2 * x; };
  EXPECT_EQ(either(size, twice, l), 3);
  EXPECT_EQ(either(size, twice, r), 8);
  EXPECT_EQ(match(r, size, twice), 8);
  List<E> xs = {Left("a"), Right(1), Left("b"), Right(2), Right(3)};
  EXPECT_EQ(lefts(xs), (List<String>{"a", "b"}));
  EXPECT_EQ(rights(xs), (List<Int>{1, 2, 3}));
  auto [ls, rs] = partitionEithers(xs);
  EXPECT_EQ(ls, (List<String>{"a", "b"}));
  EXPECT_EQ(rs, (List<Int>{1, 2, 3}));
  // on demand: the prefix of an endless list
  List<E> endless = cycle(List<E>{Left("x"), Right(7)});
  // Six cells of the cycle are enough for three rights; a version that split the whole list first
  // would not return.
  EXPECT_EQ(take(3, rights(endless)), (List<Int>{7, 7, 7}));
}

TEST(NonEmptyValue, BuildingAndTakingApart) {
  NonEmpty<Int> a(1, List<Int>{2, 3});
  NonEmpty<Int> b = {1, 2, 3};
  EXPECT_EQ(a, b);
  EXPECT_EQ(head(a), 1);
  EXPECT_EQ(tail(a), (List<Int>{2, 3}));
  EXPECT_EQ(toList(a), (List<Int>{1, 2, 3}));
  EXPECT_EQ(length(a), 3);
  EXPECT_EQ(length(NonEmpty<Int>{7}), 1);
  EXPECT_EQ(toList(nonempty::map([](Int x) { return x * x; }, a)), (List<Int>{1, 4, 9}));
  EXPECT_EQ(nonEmpty(List<Int>()), Nothing);
  EXPECT_EQ(nonEmpty(List<Int>{4, 5}), Just(NonEmpty<Int>(4, List<Int>{5})));
  EXPECT_EQ(nonempty::fromList(List<Int>{4}), NonEmpty<Int>{4});
  // A plain EXPECT_THROW would accept any message, so the exception is caught and its text
  // compared.
  try {
    (void)nonempty::fromList(List<Int>());
    FAIL();
  } catch (const ErrorCall& e) {
    EXPECT_EQ(e.message(), "NonEmpty.fromList: empty list");
  }
  // An empty initializer list compiles, so the constructor has to refuse it at run time to keep
  // the first element guaranteed.
  EXPECT_THROW((NonEmpty<Int>(std::initializer_list<Int>{})), ErrorCall);
  EXPECT_LT((NonEmpty<Int>{1, 2}), (NonEmpty<Int>{1, 3}));
  // A list that is a proper prefix of another orders before it.
  EXPECT_LT((NonEmpty<Int>{1}), (NonEmpty<Int>{1, 0}));
  EXPECT_GT((NonEmpty<Int>{2}), (NonEmpty<Int>{1, 9}));
}

TEST(NonEmptyValue, HeadNeedsNoRest) {
  // The rest throws once examined, so head and the head of a mapped value show that neither
  // touches it, while length must walk into it.
  NonEmpty<Int> x(5, List<Int>::lazy([]() -> List<Int> { throw std::runtime_error("rest"); }));
  EXPECT_EQ(head(x), 5);
  EXPECT_EQ(head(nonempty::map([](Int v) { return v + 1; }, x)), 6);
  EXPECT_THROW(length(x), std::runtime_error);
  NonEmpty<Int> endless(0, rangeFrom(Int(1)));
  EXPECT_EQ(take(3, toList(endless)), (List<Int>{0, 1, 2}));
}

}  // namespace test_list_either
