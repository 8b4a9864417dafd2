// Filtering laws over the platform containers, effect order and count,
// indices that survive dropping, and duplicate removal.
#include <gtest/gtest.h>

#include "Data/Cullable.hpp"
#include "laws.hpp"

namespace strata::cullable {
namespace {

using namespace test;

// Keys whose hashes are all equal.
struct Clash {
  Int v;
  friend bool operator==(const Clash&, const Clash&) = default;
  friend auto operator<=>(const Clash&, const Clash&) = default;
  friend std::ostream& operator<<(std::ostream& o, const Clash& c) { return o << c.v; }
};
}  // namespace
}  // namespace strata::cullable

template <>
struct strata::hashable::Hashable<strata::cullable::Clash>
    : strata::hashable::HashableDefaults<strata::hashable::Hashable<strata::cullable::Clash>, strata::cullable::Clash> {
  static Int hashWithSalt(Int s, const cullable::Clash&) { return s; }
  static Int hash(const cullable::Clash&) { return 7; }
};

namespace strata::cullable {
namespace {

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
  auto f = [&calls](Int x) -> Maybe<Maybe<Int>> {
    ++calls;
    if (x < 0) return Nothing;
    return Just(halfEven(x));
  };
  EXPECT_EQ(cullable::witherM(f, List<Int>{2, 3, -1, 4, 5}), Maybe<List<Int>>());
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(cullable::witherM(f, List<Int>{2, 3, 4}), Just(List<Int>{1, 2}));
}

TEST(FilterEffects, EndlessListsUnderLazyActionTypes) {
  auto keepOdd = [](Int x) { return x % 2 != 0 ? Just(x) : Maybe<Int>(); };
  auto inId = cullable::wither([&](Int x) { return Identity(keepOdd(x)); }, rangeFrom(Int(0)));
  EXPECT_EQ(take(3, inId.runIdentity), (List<Int>{1, 3, 5}));
  auto idM = cullable::witherM([&](Int x) { return Identity(keepOdd(x)); }, rangeFrom(Int(0)));
  EXPECT_EQ(take(2, idM.runIdentity), (List<Int>{1, 3}));
  // A counter in the lazy state: each action sees the count the ones before it left.
  using St = TyCon<StateT, Int, TyIdentity>;
  auto counted = [](Int x) {
    return state<Int>([x](Int n) { return std::pair<Maybe<Int>, Int>(n % 3 == 0 ? Just(x * 10 + n) : Maybe<Int>(), n + 1); });
  };
  auto tests = [](Int x) { return state<Int>([x](Int n) { return std::pair<bool, Int>(x > 2, n + 1); }); };
  EXPECT_EQ(take(3, evalState(cullable::wither<St>(counted, rangeFrom(Int(1))), Int(0))), (List<Int>{10, 43, 76}));
  EXPECT_EQ(take(3, evalState(cullable::witherM<St>(counted, rangeFrom(Int(1))), Int(0))), (List<Int>{10, 43, 76}));
  EXPECT_EQ(take(2, evalState(cullable::filterA<St>(tests, rangeFrom(Int(1))), Int(0))), (List<Int>{3, 4}));
  // Finite containers through the same loop, and the final state.
  List<Int> xs{1, 2, 3, 4, 5};
  auto both = runState(cullable::wither<St>(counted, xs), Int(0));
  EXPECT_EQ(both.first.force(), (List<Int>{10, 43}));
  EXPECT_EQ(both.second.force(), 5);
  EXPECT_EQ(elems(evalState(cullable::wither<St>(counted, seq::fromList(xs)), Int(0))), (std::vector<Int>{10, 43}));
  EXPECT_EQ(elems(evalState(cullable::filterA<St>(tests, vector::fromList(xs)), Int(0))), (std::vector<Int>{3, 4, 5}));
  EXPECT_EQ(take(2, ordNubOf(withered, cycle(List<Int>{7, 8})) ), (List<Int>{7, 8}));
}

TEST(FilterIndices, SurviveDropping) {
  List<Int> xs{10, 20, 30, 40, 50};
  auto even = [](Int i, Int) { return i % 2 == 0; };
  EXPECT_EQ(cullable::ifilter(even, xs), (List<Int>{10, 30, 50}));
  EXPECT_EQ(elems(cullable::ifilter(even, seq::fromList(xs))), (std::vector<Int>{10, 30, 50}));
  EXPECT_EQ(elems(cullable::ifilter(even, vector::fromList(xs))), (std::vector<Int>{10, 30, 50}));
  EXPECT_EQ(cullable::ifilter([](Int i, Int) { return i % 2 == 1; }, List<Int>{10, 20, 30, 40}), (List<Int>{20, 40}));
  // Dropping index 0 leaves index 1 for the next element.
  auto pairs = cullable::imapMaybe([](Int i, Int x) { return i == 0 ? Maybe<Log>() : Just(Log(std::to_string(i), x)); }, xs);
  EXPECT_EQ(head(pairs), Log("1", 20));
  // Lazy on an endless list.
  EXPECT_EQ(take(3, cullable::ifilter(even, rangeFrom(Int(0)))), (List<Int>{0, 2, 4}));
  EXPECT_EQ(take(3, cullable::mapMaybe(halfEven, rangeFrom(Int(1)))), (List<Int>{1, 2, 3}));
  auto iw = cullable::iwither([](Int i, Int x) { return W<Maybe<Int>>(std::to_string(i), i == 1 ? Maybe<Int>() : Just(x)); }, xs);
  EXPECT_EQ(iw, W<List<Int>>("01234", (List<Int>{10, 30, 40, 50})));
  EXPECT_EQ(cullable::imapMaybe([](Unit, Int x) { return Just(x + 1); }, Just(Int(1))), Just(Int(2)));
}

TEST(FilterSmall, MaybeEitherProxyConst) {
  Maybe<Int> j = Just(Int(5));
  EXPECT_EQ(cullable::mapMaybe([](Int) { return Maybe<Int>(); }, j), Maybe<Int>());
  EXPECT_EQ(cullable::filter([](Int) { return true; }, j), j);
  // wither on Just x is exactly f x.
  EXPECT_EQ(cullable::wither([](Int x) { return W<Maybe<Int>>("e", Just(x * 2)); }, j), W<Maybe<Int>>("e", Just(Int(10))));
  using E = Either<List<Int>, Int>;
  EXPECT_EQ(cullable::mapMaybe([](Int) { return Maybe<Int>(); }, E(Right(Int(1)))), E(Left(List<Int>())));
  bool called = false;
  auto spy = [&called](Int x) { called = true; return Just(x); };
  EXPECT_EQ(cullable::mapMaybe(spy, E(Left(List<Int>{7}))), E(Left(List<Int>{7})));
  EXPECT_EQ(cullable::wither([&called](Int x) { called = true; return W<Maybe<Int>>("x", Just(x)); }, E(Left(List<Int>{7}))),
            (W<E>("", E(Left(List<Int>{7})))));
  EXPECT_FALSE(called);
  auto failing = [](Int) -> Maybe<Maybe<Int>> { return Nothing; };
  EXPECT_EQ(cullable::wither(failing, Proxy<Int>()), Just(Proxy<Int>()));
  Const<String, Int> c(String("kept"));
  EXPECT_EQ(cullable::filter([](Int) { return false; }, c).getConst, "kept");
  EXPECT_EQ(cullable::wither(failing, c)->getConst, "kept");
}

TEST(Nub, KeepsFirstOccurrencesLazily) {
  List<Int> xs{3, 1, 3, 2, 1};
  EXPECT_EQ(ordNub(xs), (List<Int>{3, 1, 2}));
  EXPECT_EQ(hashNub(xs), (List<Int>{3, 1, 2}));
  EXPECT_TRUE(ordNub(List<Int>()).null());
  EXPECT_EQ(ordNub(Just(Int(4))), Just(Int(4)));
  using P = std::pair<Int, String>;
  List<P> ps{{1, "apple"}, {2, "pear"}, {1, "plum"}};
  EXPECT_EQ(ordNubOn([](const P& p) { return p.first; }, ps), (List<P>{{1, "apple"}, {2, "pear"}}));
  EXPECT_EQ(hashNubOn([](const P&) { return Int(0); }, ps), (List<P>{{1, "apple"}}));
  EXPECT_EQ(take(4, ordNub(rangeFrom(Int(0)))), (List<Int>{0, 1, 2, 3}));
  EXPECT_EQ(take(2, hashNub(cycle(List<Int>{1, 2}))), (List<Int>{1, 2}));
  EXPECT_EQ(elems(ordNub(vector::fromList(xs))), (std::vector<Int>{3, 1, 2}));
  // Equality decides, not the hash: keys that all hash alike stay apart,
  // through the list walk and through the hash set of the other containers.
  List<Clash> clashes{{1}, {2}, {1}, {3}, {2}};
  EXPECT_EQ(hashNub(clashes), (List<Clash>{{1}, {2}, {3}}));
  EXPECT_EQ(hashNub(Reverse<TyCon<List>, Clash>{clashes}).getReverse, (List<Clash>{{1}, {3}, {2}}));
  // Past many table growths, keys far apart and keys next to each other.
  auto spread = take(6000, cycle(fmap([](Int i) { return i * (Int(1) << 40) + i % 7; }, rangeFromTo(Int(0), Int(2999)))));
  EXPECT_EQ(hashNub(spread), take(3000, spread));
  // A million elements: no C++ frame per element.
  auto big = take(1000000, cycle(List<Int>{5, 4, 5, 3}));
  EXPECT_EQ(hashNub(big), (List<Int>{5, 4, 3}));
  EXPECT_EQ(ordNub(big), (List<Int>{5, 4, 3}));
}

TEST(Aliases, FlippedFormsAgree) {
  List<Int> xs{1, 2, 3, 4};
  EXPECT_EQ(mapMaybeFlipped(xs, halfEven), mapMaybeOp(halfEven, xs));
  auto f = [](Int x) { return W<Maybe<Int>>("s", halfEven(x)); };
  EXPECT_EQ(forMaybe(xs, f), cullable::wither(f, xs));
  auto mapped = fmap([](Int x) { return x + 1; }, BoolPair<Int>(true, Lazy<Int>::ready(Int(1))));
  EXPECT_TRUE(mapped.flag);
  EXPECT_EQ(*mapped.value, 2);
}

}  // namespace
}  // namespace strata::cullable
