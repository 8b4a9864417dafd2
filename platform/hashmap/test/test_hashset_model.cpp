// HashSet against the ordered Set over random operations, with the key
// shapes of the map's model test.
#include <gtest/gtest.h>

#include <algorithm>

#include "hashmap_model.hpp"

namespace strata::hashmap_test {
namespace test_hashset_model {

// Applies each random operation to a HashSet and to a Set, and compares them after each step. The
// seed fixes the whole sequence, so a reported step can be reproduced.
template <class A>
void setAgreesWithModel(std::uint64_t seed, Int range) {
  using HS = HashSet<A>;
  Rng rng(seed);
  // With range 400 this draws from -100 to 299: negative values are included, and the small range
  // makes operations often hit present elements.
  auto x = [&] { return key<A>(Int(rng() % static_cast<std::uint64_t>(range)) - range / 4); };
  // Repeated draws insert nothing new, so the pair may hold fewer than n elements.
  auto make = [&](int n) {
    HS h;
    Set<A> ref;
    for (int i = 0; i < n; ++i) {
      A a = x();
      h = hashset::insert(a, std::move(h));
      ref = set::insert(a, ref);
    }
    return std::pair(h, ref);
  };
  auto [s, ref] = make(static_cast<int>(range / 2));
  // Earlier versions, which may share nodes with s, kept to show that later updates do not reach
  // them.
  std::vector<std::pair<HS, Set<A>>> kept;
  // s may be moved from afterwards, so the caller must assign the result back to s at once.
  auto given = [&]() -> HS { return rng() % 2 ? HS(std::move(s)) : HS(s); };  // as in the map's test
  for (int step = 0; step < 1000; ++step) {
    switch (rng() % 8) {
      case 0: {
        A a = x();
        s = hashset::insert(a, s);
        ref = set::insert(a, ref);
        break;
      }
      case 1: {
        A a = x();
        auto [was, next] = hashset::insertMember(a, s);
        ASSERT_EQ(was, set::member(a, ref)) << step;
        if (was) {
          ASSERT_EQ(next.root().get(), s.root().get()) << "a present element leaves the set as it is";
        }
        s = next;
        ref = set::insert(a, ref);
        break;
      }
      case 2: {
        A a = x();
        const bool want = rng() % 2 == 0;
        // The pair reports whether the element was there and carries the wanted state, so random
        // draws cover adding, removing, and both cases that change nothing.
        auto [seen, next] = hashset::alterF([want](Bool here) { return std::pair<Bool, Bool>(here, want); }, a, s);
        ASSERT_EQ(seen, set::member(a, ref)) << step;
        s = next;
        ref = want ? set::insert(a, ref) : set::delete_(a, ref);
        break;
      }
      case 3: {
        A a = x();
        s = hashset::delete_(a, given());
        ref = set::delete_(a, ref);
        break;
      }
      case 4: {
        auto [o, oref] = make(static_cast<int>(rng() % static_cast<std::uint64_t>(range / 2)));
        // Unions put elements back that deletions and filters took out.
        s = hashset::union_(o, s);
        ref = set::union_(oref, ref);
        break;
      }
      case 5: {
        auto [o, oref] = make(static_cast<int>(range));
        ASSERT_EQ(sorted(hashset::intersection(s, o)), sorted(set::intersection(ref, oref))) << step;
        // Checks the layout with the arguments swapped too; s itself stays unchanged.
        ASSERT_TRUE(hashset::valid(hashset::intersection(o, s)));
        break;
      }
      case 6: {
        const Int mod = Int(rng() % 4) + 2;
        // The unsigned Word keeps the remainder from being negative. When all hashes are equal,
        // the filter keeps either everything or nothing.
        auto p = [mod](const A& a) { return static_cast<Word>(hashable::hash(a)) % Word(mod) != 0; };
        s = hashset::filter(p, s);
        ref = set::filter(p, ref);
        break;
      }
      default:
        if (kept.size() < 40) kept.emplace_back(s, ref);
        break;
    }
    ASSERT_TRUE(hashset::valid(s)) << step;
    ASSERT_EQ(sorted(s), sorted(ref)) << step;
    // A random probe can also ask for an absent element, which comparing the contents does not do.
    A a = x();
    ASSERT_EQ(hashset::member(a, s), set::member(a, ref));
  }
  for (const auto& [h, r] : kept) ASSERT_EQ(sorted(h), sorted(r));
  std::vector<A> es(ref.begin(), ref.end());
  std::shuffle(es.begin(), es.end(), rng);
  // The same elements inserted in a shuffled order must give an equal set.
  ASSERT_TRUE(hashset::fromList(es) == s);
}

TEST(HashSetModel, OrdinaryElements) { setAgreesWithModel<Int>(11, 400); }
// The 40 possible elements, -10 to 29, all have one hash, so this run exercises the collision
// nodes.
TEST(HashSetModel, AllHashesEqual) { setAgreesWithModel<Clash>(12, 40); }
TEST(HashSetModel, HashesEqualInGroups) { setAgreesWithModel<Group3>(13, 300); }
TEST(HashSetModel, HashesDifferingInTheTopBits) { setAgreesWithModel<Deep>(14, 200); }
TEST(HashSetModel, HashesAlikeInTheLowBits) { setAgreesWithModel<Alike>(15, 300); }
TEST(HashSetModel, ElementsOwningMemoryAlikeInTheLowBits) { setAgreesWithModel<AlikeOwning>(16, 300); }

}  // namespace test_hashset_model
}  // namespace strata::hashmap_test

