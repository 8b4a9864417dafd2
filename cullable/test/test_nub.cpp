// Duplicate removal, and the effectful filters on endless lists under the
// action types that run on demand.
#include "strata/Data/Cullable.hpp"
#include "laws.hpp"

namespace strata::cullable {
namespace test_nub {

using namespace test;
using TL = TyCon<List>;

// Keys whose hashes are all equal.
struct Clash {
  Int v;
  friend bool operator==(const Clash&, const Clash&) = default;
  friend auto operator<=>(const Clash&, const Clash&) = default;
  friend std::ostream& operator<<(std::ostream& o, const Clash& c) { return o << c.v; }
};
}  // namespace test_nub
using namespace test_nub;
}  // namespace strata::cullable

template <>
struct strata::hashable::Hashable<strata::cullable::Clash>
    : strata::hashable::HashableDefaults<strata::hashable::Hashable<strata::cullable::Clash>, strata::cullable::Clash> {
  static Int hashWithSalt(Int s, const cullable::Clash&) { return s; }
  static Int hash(const cullable::Clash&) { return 7; }
};

namespace strata::cullable {
namespace test_nub {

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
  // A hundred keys sharing one slot and one tag byte fill several probe
  // groups in turn and wrap past the table's end; texts (keys with a
  // destructor) go through the table's growths too.
  std::vector<Clash> sameSlot, sameSlotTwice;
  std::vector<String> words, wordsTwice;
  for (Int i = 0; i < 2000; ++i) {
    if (i < 100) sameSlot.push_back({i});
    words.push_back("w" + std::to_string(i * 7919 % 2000));
  }
  for (int round = 0; round < 2; ++round) {
    sameSlotTwice.insert(sameSlotTwice.end(), sameSlot.rbegin(), sameSlot.rend());
    wordsTwice.insert(wordsTwice.end(), words.begin(), words.end());
  }
  EXPECT_EQ(hashNub(List<Clash>(sameSlotTwice)), List<Clash>(std::vector<Clash>(sameSlot.rbegin(), sameSlot.rend())));
  EXPECT_EQ(hashNub(List<String>(wordsTwice)), List<String>(words));
  // Past many table growths, keys far apart and keys next to each other.
  auto spread = take(6000, cycle(fmap([](Int i) { return i * (Int(1) << 40) + i % 7; }, rangeFromTo(Int(0), Int(2999)))));
  EXPECT_EQ(hashNub(spread), take(3000, spread));
  // A million elements: no C++ frame per element.
  auto big = take(1000000, cycle(List<Int>{5, 4, 5, 3}));
  EXPECT_EQ(hashNub(big), (List<Int>{5, 4, 3}));
  EXPECT_EQ(ordNub(big), (List<Int>{5, 4, 3}));
}

TEST(Nub, ChosenIntKeysSpreadAsOrdinaryOnes) {
  // Keys whose product with the golden-ratio multiplier is 0, 1, 2, ...: under
  // that multiplier alone they all took the table's first slot.
  constexpr std::uint64_t c = 0x9E3779B97F4A7C15ull;
  std::uint64_t inv = c;
  for (int i = 0; i < 6; ++i) inv *= 2 - c * inv;  // c's inverse modulo 2^64
  ASSERT_EQ(c * inv, 1u);
  for (std::uint64_t n : {4096u, 16384u, 65536u}) {
    SCOPED_TRACE(n);
    detail::FlatSeen<Int> chosen, ordinary;
    std::vector<Int> keys;
    for (std::uint64_t i = 0; i < n; ++i) {
      keys.push_back(static_cast<Int>(i * inv));
      EXPECT_TRUE(chosen.add(keys.back()));
      EXPECT_TRUE(ordinary.add(static_cast<Int>(i)));
    }
    // Extra probes per key within twice those of ordinary keys.
    EXPECT_LE(chosen.displacement(), 2 * ordinary.displacement() + n / 16);
    EXPECT_LE(chosen.displacement(), n);
    EXPECT_EQ(hashNub(List<Int>(keys)), List<Int>(keys));
  }
}

TEST(Nub, FirstInTheOrderOfTheActions) {
  // Duplicate removal keeps the first key in the order of the actions: the
  // last occurrence under Reverse, the left part's under a Product.
  EXPECT_EQ(ordNub(Reverse<TL, Int>{List<Int>{1, 2, 1, 3}}).getReverse, (List<Int>{2, 1, 3}));
  EXPECT_EQ(hashNub(Reverse<TL, Int>{List<Int>{1, 2, 1, 3}}).getReverse, (List<Int>{2, 1, 3}));
  auto pr = ordNub(functor::Product<TL, TL, Int>{List<Int>{1, 2}, List<Int>{2, 3, 1}});
  EXPECT_EQ(pr.fst, (List<Int>{1, 2}));
  EXPECT_EQ(pr.snd, (List<Int>{3}));
  // Maps: the first in ascending key order, whatever the insertion order.
  auto m = map::fromList(std::vector<std::pair<Int, String>>{{3, "a"}, {1, "b"}, {2, "a"}, {0, "c"}});
  auto expected = map::fromList(std::vector<std::pair<Int, String>>{{0, "c"}, {1, "b"}, {2, "a"}});
  EXPECT_EQ(ordNub(m), expected);
  EXPECT_EQ(hashNub(m), expected);
  auto im = intmap::fromList(List<std::pair<Int, String>>{{3, "a"}, {-1, "b"}, {2, "a"}});
  EXPECT_EQ(intmap::toList(ordNub(im)), (List<std::pair<Int, String>>{{-1, "b"}, {2, "a"}}));
  // Reading the inner lists in another order does not change what stays.
  auto c = hashNub(Compose<TL, TL, Int>{List<List<Int>>{{1, 2}, {2, 1, 4}}});
  EXPECT_EQ(index(c.getCompose, 1), (List<Int>{4}));
  EXPECT_EQ(index(c.getCompose, 0), (List<Int>{1, 2}));
}

}  // namespace test_nub
}  // namespace strata::cullable
