// HashMap against the ordered Map over random operations, for keys of
// ordinary hashes and for keys whose hashes collide wholly, in groups, or in
// all but the highest bits: after every step the contents agree, the trie's
// layout holds, and the versions kept from earlier steps are unchanged.
#include <gtest/gtest.h>

#include <algorithm>

#include "hashmap_model.hpp"

namespace strata::hashmap_test {
namespace test_hashmap_model {


template <class K>
void mapAgreesWithModel(std::uint64_t seed, Int range) {
  using HM = HashMap<K, Int>;
  using M = Map<K, Int>;
  Rng rng(seed);
  auto k = [&] { return key<K>(Int(rng() % static_cast<std::uint64_t>(range)) - range / 4); };
  auto v = [&] { return Int(rng() % 1000); };
  auto make = [&](int n) {
    HM h;
    M ref;
    for (int i = 0; i < n; ++i) {
      K x = k();
      Int y = v();
      h = hashmap::insert(x, y, std::move(h));
      ref = map::insert(x, y, ref);
    }
    return std::pair(h, ref);
  };
  auto [m, ref] = make(static_cast<int>(range / 2));
  std::vector<std::pair<HM, M>> kept;
  // The map given up or kept by the caller: updates of a map given up change
  // the nodes it alone holds in place, which the kept versions must not see.
  auto given = [&]() -> HM { return rng() % 2 ? HM(std::move(m)) : HM(m); };
  auto minus = [](Int a, Int b) { return a * 3 - b; };  // shows which argument came first
  for (int step = 0; step < 1000; ++step) {
    const unsigned op = static_cast<unsigned>(rng() % 12);
    switch (op) {
      case 0: {
        K x = k();
        Int y = v();
        m = hashmap::insert(x, y, m);
        ref = map::insert(x, y, ref);
        break;
      }
      case 1: {
        K x = k();
        Int y = v();
        m = hashmap::insertWith(minus, x, y, std::move(m));
        ref = map::insertWith(minus, x, y, ref);
        break;
      }
      case 2: {
        K x = k();
        m = hashmap::delete_(x, given());
        ref = map::delete_(x, ref);
        break;
      }
      case 3: {
        K x = k();
        auto inc = [](Int a) { return a + 100; };
        m = hashmap::adjust(inc, x, given());
        ref = map::adjust(inc, x, ref);
        break;
      }
      case 4: {
        K x = k();
        const unsigned what = static_cast<unsigned>(rng() % 3);
        Int y = v();
        auto f = [&](Maybe<Int> old) -> Maybe<Int> {
          if (what == 0) return Nothing;
          if (what == 1) return y;
          return old ? Maybe<Int>(*old * 2) : Maybe<Int>();
        };
        m = hashmap::alter(f, x, given());
        ref = map::alter(f, x, ref);
        break;
      }
      case 5: {  // alterF in the pair functor: the old entry reported, a new one chosen
        K x = k();
        Int y = v();
        const bool drop = rng() % 2 == 0;
        auto f = [&](Maybe<Int> old) { return std::pair<Maybe<Int>, Maybe<Int>>(old, drop ? Maybe<Int>() : Just(y)); };
        auto [seen, next] = hashmap::alterF(f, x, m);
        ASSERT_EQ(seen, map::lookup(x, ref)) << step;
        m = next;
        ref = drop ? map::delete_(x, ref) : map::insert(x, y, ref);
        break;
      }
      case 6: {
        auto [o, oref] = make(static_cast<int>(rng() % static_cast<std::uint64_t>(range / 2)));
        if (rng() % 2) {
          m = hashmap::unionWith(minus, m, o);
          ref = map::unionWith(minus, ref, oref);
        } else {
          m = hashmap::unionWith(minus, o, m);
          ref = map::unionWith(minus, oref, ref);
        }
        break;
      }
      case 7: {
        auto [o, oref] = make(static_cast<int>(range));
        auto f = [](const K& x, Int a, Int b) { return hashable::hash(x) % 7 + a * 3 - b; };
        auto expect = map::mapWithKey([&](const K& x, Int a) { return f(x, a, *map::lookup(x, oref)); },
                                      map::intersection(ref, oref));
        HM both = hashmap::intersectionWithKey(f, m, o);
        ASSERT_TRUE(hashmap::valid(both)) << step;
        ASSERT_EQ(sorted(both), sorted(expect)) << step;
        ASSERT_EQ(sorted(hashmap::intersection(m, o)), sorted(map::intersection(ref, oref))) << step;
        // Grow the map back with the other's keys so that it does not shrink away.
        m = hashmap::union_(both, hashmap::union_(m, o));
        ref = map::union_(expect, map::union_(ref, oref));
        break;
      }
      case 8: {
        const Int mod = Int(rng() % 5) + 2;
        auto p = [mod](const K& x, Int a) { return (static_cast<Word>(hashable::hash(x)) + Word(a)) % Word(mod) != 0; };
        m = hashmap::filterWithKey(p, m);
        ref = map::filterWithKey(p, ref);
        break;
      }
      case 9: {
        auto f = [](const K&, Int a) { return a % 4 == 0 ? Maybe<Int>() : Just(a + 1); };
        m = hashmap::mapMaybeWithKey(f, m);
        std::vector<std::pair<K, Int>> es;
        for (const auto& [x, a] : ref)
          if (auto r = f(x, a)) es.emplace_back(x, *r);
        ref = map::fromList(es);
        break;
      }
      case 10: {
        auto f = [](const K&, Int a) { return a % 1000; };
        m = hashmap::mapWithKey(f, m);
        ref = map::mapWithKey(f, ref);
        break;
      }
      default:
        if (kept.size() < 40) kept.emplace_back(m, ref);
        break;
    }
    ASSERT_TRUE(hashmap::valid(m)) << "step " << step << " op " << op;
    ASSERT_EQ(sorted(m), sorted(ref)) << "step " << step << " op " << op;
    ASSERT_EQ(hashmap::size(m), map::size(ref));
    for (int i = 0; i < 4; ++i) {
      K x = k();
      ASSERT_EQ(hashmap::lookup(x, m), map::lookup(x, ref));
      ASSERT_EQ(hashmap::member(x, m), map::member(x, ref));
    }
  }
  for (const auto& [h, r] : kept) {
    ASSERT_TRUE(hashmap::valid(h));
    ASSERT_EQ(sorted(h), sorted(r));
  }
  // The layout follows the keys: the same entries inserted in another order
  // give an equal map; a changed value does not.
  std::vector<std::pair<K, Int>> es(ref.begin(), ref.end());
  std::shuffle(es.begin(), es.end(), rng);
  HM again = hashmap::fromList(es);
  ASSERT_TRUE(again == m);
  if (!es.empty()) {
    ASSERT_FALSE(hashmap::insert(es[0].first, es[0].second + 1, again) == m);
    ASSERT_FALSE(hashmap::delete_(es[0].first, again) == m);
  }
}

TEST(HashMapModel, OrdinaryKeys) { mapAgreesWithModel<Int>(1, 400); }
TEST(HashMapModel, AllHashesEqual) { mapAgreesWithModel<Clash>(2, 40); }
TEST(HashMapModel, HashesEqualInGroups) { mapAgreesWithModel<Group3>(3, 300); }
TEST(HashMapModel, HashesDifferingInTheTopBits) { mapAgreesWithModel<Deep>(4, 200); }
TEST(HashMapModel, HashesAlikeInTheLowBits) { mapAgreesWithModel<Alike>(5, 300); }
TEST(HashMapModel, KeysOwningMemoryAlikeInTheLowBits) { mapAgreesWithModel<AlikeOwning>(6, 300); }

}  // namespace test_hashmap_model
}  // namespace strata::hashmap_test
