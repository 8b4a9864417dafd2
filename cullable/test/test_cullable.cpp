// Filtering laws over the platform containers, effect order and count,
// and indices that survive dropping.
#include <gtest/gtest.h>

#include "laws.hpp"

namespace strata::cullable {
namespace test_cullable {

using namespace test;

// The empty List, the empty Maybe and the Left have no elements, so their laws hold with the
// element functions not run; the others cover kept and dropped elements.
TEST(FilterLaws, OverEachContainer) {
  List<Int> xs{6, 3, -4, 9, 12, 1, 0, 8};
  checkLaws(xs, [](const auto& c) { return elems(c); });
  checkLaws(List<Int>(), [](const auto& c) { return elems(c); });
  checkLaws(seq::fromList(xs), [](const auto& c) { return elems(c); });
  checkLaws(vector::fromList(xs), [](const auto& c) { return elems(c); });
  checkLaws(Just(Int(4)), [](const auto& c) { return elems(c); });
  checkLaws(Maybe<Int>(), [](const auto& c) { return elems(c); });
  checkLaws(Either<String, Int>(Right(Int(4))), [](const auto& c) { return elems(c); });
  checkLaws(Either<String, Int>(Left(String("no"))), [](const auto& c) { return elems(c); });
}

TEST(FilterEffects, WitherMStopsAtTheFirstFailure) {
  int calls = 0;
  // Two ways to say Nothing: a negative x fails the run, while an odd x gives Just(Nothing) and is
  // merely dropped.
  auto f = [&calls](Int x) -> Maybe<Maybe<Int>> {
    ++calls;
    if (x < 0) return Nothing;
    return Just(halfEven(x));
  };
  EXPECT_EQ(cullable::witherM(f, List<Int>{2, 3, -1, 4, 5}), Maybe<List<Int>>());
  // 2 and the dropped 3 both count as calls, then -1 ends the loop before 4 and 5.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(cullable::witherM(f, List<Int>{2, 3, 4}), Just(List<Int>{1, 2}));
}

TEST(FilterIndices, SurviveDropping) {
  List<Int> xs{10, 20, 30, 40, 50};
  auto even = [](Int i, Int) { return i % 2 == 0; };
  // The predicate sees positions in the input: 10, 30 and 50 sit at 0, 2 and 4. Renumbering after
  // a drop would break this.
  EXPECT_EQ(cullable::ifilter(even, xs), (List<Int>{10, 30, 50}));
  EXPECT_EQ(elems(cullable::ifilter(even, seq::fromList(xs))), (std::vector<Int>{10, 30, 50}));
  EXPECT_EQ(elems(cullable::ifilter(even, vector::fromList(xs))), (std::vector<Int>{10, 30, 50}));
  EXPECT_EQ(cullable::ifilter([](Int i, Int) { return i % 2 == 1; }, List<Int>{10, 20, 30, 40}), (List<Int>{20, 40}));
  // Dropping index 0 leaves index 1 for the next element.
  auto pairs = cullable::imapMaybe([](Int i, Int x) { return i == 0 ? Maybe<Log>() : Just(Log(std::to_string(i), x)); }, xs);
  EXPECT_EQ(head(pairs), Log("1", 20));
  // Lazy on an endless list.
  EXPECT_EQ(take(3, cullable::ifilter(even, rangeFrom(Int(0)))), (List<Int>{0, 2, 4}));
  // 2, 4 and 6 are halved and the odd numbers between them skipped. The test ends only because
  // elements are produced on demand.
  EXPECT_EQ(take(3, cullable::mapMaybe(halfEven, rangeFrom(Int(1)))), (List<Int>{1, 2, 3}));
  auto iw = cullable::iwither([](Int i, Int x) { return W<Maybe<Int>>(std::to_string(i), i == 1 ? Maybe<Int>() : Just(x)); }, xs);
  // The log has index 1 although its element, 20, is dropped: the effect runs either way.
  EXPECT_EQ(iw, W<List<Int>>("01234", (List<Int>{10, 30, 40, 50})));
  // A Maybe has a single position, so its index is Unit.
  EXPECT_EQ(cullable::imapMaybe([](Unit, Int x) { return Just(x + 1); }, Just(Int(1))), Just(Int(2)));
}

TEST(FilterSmall, MaybeEitherProxyConst) {
  Maybe<Int> j = Just(Int(5));
  EXPECT_EQ(cullable::mapMaybe([](Int) { return Maybe<Int>(); }, j), Maybe<Int>());
  EXPECT_EQ(cullable::filter([](Int) { return true; }, j), j);
  // wither on Just x is exactly f x.
  EXPECT_EQ(cullable::wither([](Int x) { return W<Maybe<Int>>("e", Just(x * 2)); }, j), W<Maybe<Int>>("e", Just(Int(10))));
  using E = Either<List<Int>, Int>;
  // A dropped Right needs some Left to become, and takes the empty list.
  EXPECT_EQ(cullable::mapMaybe([](Int) { return Maybe<Int>(); }, E(Right(Int(1)))), E(Left(List<Int>())));
  bool called = false;
  auto spy = [&called](Int x) { called = true; return Just(x); };
  // A Left has no element to offer, so it passes through with its own value and spy is not called.
  EXPECT_EQ(cullable::mapMaybe(spy, E(Left(List<Int>{7}))), E(Left(List<Int>{7})));
  EXPECT_EQ(cullable::wither([&called](Int x) { called = true; return W<Maybe<Int>>("x", Just(x)); }, E(Left(List<Int>{7}))),
            (W<E>("", E(Left(List<Int>{7})))));
  EXPECT_FALSE(called);
  auto failing = [](Int) -> Maybe<Maybe<Int>> { return Nothing; };
  // With no element to visit, even an action that always fails is not run, and the result is a
  // success.
  EXPECT_EQ(cullable::wither(failing, Proxy<Int>()), Just(Proxy<Int>()));
  Const<String, Int> c(String("kept"));
  // Const carries no Int, so a predicate that rejects everything has nothing to remove.
  EXPECT_EQ(cullable::filter([](Int) { return false; }, c).getConst, "kept");
  EXPECT_EQ(cullable::wither(failing, c)->getConst, "kept");
}

TEST(Aliases, FlippedFormsAgree) {
  List<Int> xs{1, 2, 3, 4};
  EXPECT_EQ(mapMaybeFlipped(xs, halfEven), mapMaybeOp(halfEven, xs));
  auto f = [](Int x) { return W<Maybe<Int>>("s", halfEven(x)); };
  EXPECT_EQ(forMaybe(xs, f), cullable::wither(f, xs));
  // Only the value is mapped and the flag is carried over. The value is a Lazy, so reading it
  // below takes a dereference, giving 1 + 1.
  auto mapped = fmap([](Int x) { return x + 1; }, BoolPair<Int>(true, Lazy<Int>::ready(Int(1))));
  EXPECT_TRUE(mapped.flag);
  EXPECT_EQ(*mapped.value, 2);
}

}  // namespace test_cullable
}  // namespace strata::cullable
