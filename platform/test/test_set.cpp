// Ordered sets and integer sets: operations against std::set, balance after
// every step, the signed order of IntSet, text forms and Foldable.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "strata/Data/IntSet.hpp"
#include "strata/Data/Set.hpp"

namespace strata {
namespace test_set {

// Applies random operations to a tree-based Set<Int> and the same changes to a std::set, then
// compares the two as sorted vectors through the elemsOf overloads. Set operations return a new
// set, so each branch must assign the result back to s and change ref to match, or the comparison
// after the switch fails. The generators have fixed seeds, so a failing step number can be
// reproduced. Fixed examples then pin down the builders, queries, text forms and ordering, and the
// signed order of IntSet.
std::vector<Int> elemsOf(const Set<Int>& s) { return {s.begin(), s.end()}; }
std::vector<Int> elemsOf(const std::set<Int>& s) { return {s.begin(), s.end()}; }

TEST(Set, RandomOperationsAgreeWithModel) {
  std::mt19937_64 rng(7);
  // The cast comes before the subtraction to keep the arithmetic signed: keys run from -150 to
  // 149, few enough that random sets often overlap.
  auto key = [&] { return static_cast<Int>(rng() % 300) - 150; };
  // n counts draws, not elements: a key drawn twice is inserted twice and must be kept once.
  auto make = [&](int n) {
    Set<Int> s;
    std::set<Int> ref;
    for (int i = 0; i < n; ++i) {
      Int k = key();
      s = set::insert(k, s);
      ref.insert(k);
    }
    return std::pair(s, ref);
  };
  auto [s, ref] = make(40);
  for (int step = 0; step < 2000; ++step) {
    // Zero draws are possible, so the empty set also occurs as the second operand.
    auto [o, oref] = make(static_cast<int>(rng() % 30));
    switch (rng() % 5) {
      case 0:
        s = set::union_(s, o);
        ref.insert(oref.begin(), oref.end());
        break;
      case 1:
        s = set::difference(s, o);
        for (Int x : oref) ref.erase(x);
        break;
      case 2: {
        // (s ∪ o) ∩ s is s again, so ref stays as it is: {1,2} with {2,3} gives {1,2,3}, then
        // {1,2}.
        s = set::intersection(set::union_(s, o), s);
        break;
      }
      case 3: {
        Int k = key();
        s = set::delete_(k, s);
        ref.erase(k);
        break;
      }
      case 4: {
        Int k = key();
        s = set::insert(k, s);
        ref.insert(k);
        break;
      }
    }
    // The assertions stop at the first bad step, because later steps build on s.
    ASSERT_TRUE(set::valid(s)) << step;
    ASSERT_EQ(elemsOf(s), elemsOf(ref)) << step;
  }
  Int k = 3;
  auto [lo, found, hi] = set::splitMember(k, s);
  EXPECT_EQ(found, ref.count(k) == 1);
  // lower_bound stops before k and upper_bound starts after it, so k belongs to neither half,
  // whether or not it was found.
  EXPECT_EQ(elemsOf(lo), (std::vector<Int>(ref.begin(), ref.lower_bound(k))));
  EXPECT_EQ(elemsOf(hi), (std::vector<Int>(ref.upper_bound(k), ref.end())));
}

// The one-pass test and insertion against std::set, both forms, balance
// kept; a present element or an unchanged membership shares the old tree.
TEST(Set, InsertMemberAndAlterF) {
  std::mt19937_64 rng(11);
  Set<Int> s;
  std::set<Int> ref;
  for (int step = 0; step < 3000; ++step) {
    Int k = static_cast<Int>(rng() % 200) - 100;
    // Read before either branch changes ref.
    const bool had = ref.count(k) == 1;
    if (rng() % 2) {
      auto [was, next] = set::insertMember(k, s);
      ASSERT_EQ(was, had) << step;
      if (was) {
        // Compares root addresses, so an equal but rebuilt tree fails.
        ASSERT_EQ(next.tree().get(), s.tree().get());
      }
      s = next;
      ref.insert(k);
    } else {
      const bool want = rng() % 3 != 0;
      // The callback's pair holds the result to hand out and the new membership; seen therefore
      // reports what the callback was told.
      auto [seen, next] = set::alterF([want](Bool here) { return std::pair<Bool, Bool>(here, want); }, k, s);
      ASSERT_EQ(seen, had) << step;
      if (want == had) {
        ASSERT_EQ(next.tree().get(), s.tree().get());
      }
      s = next;
      if (want) {
        ref.insert(k);
      } else {
        ref.erase(k);
      }
    }
    ASSERT_TRUE(set::valid(s)) << step;
    ASSERT_EQ(elemsOf(s), elemsOf(ref)) << step;
  }
}

TEST(Set, BuildersAndQueries) {
  Set<Int> s = set::fromList(List<Int>{3, 1, 2, 1});
  EXPECT_EQ(elemsOf(s), (std::vector<Int>{1, 2, 3}));
  // Equal neighbours collapse here. The extra parentheses keep the macro from splitting its
  // arguments at the commas inside the braces.
  EXPECT_EQ(set::fromAscList(List<Int>{1, 1, 2, 5, 5}), (Set<Int>{1, 2, 5}));
  EXPECT_TRUE(set::valid(set::fromDistinctAscList(List<Int>{-3, 0, 9})));
  // This builder accepts the repeated 5 without complaint; it is valid that reports the broken
  // strict order.
  EXPECT_FALSE(set::valid(set::fromDistinctAscList(List<Int>{5, 5})));
  EXPECT_TRUE(set::member(Int(2), s));
  EXPECT_TRUE(set::notMember(Int(4), s));
  EXPECT_EQ(set::elemAt(1, s), 2);
  EXPECT_EQ(set::lookupIndex(Int(3), s), Just(Int(2)));
  EXPECT_EQ(set::lookupIndex(Int(4), s), Nothing);
  EXPECT_EQ(set::findMax(s), 3);
  EXPECT_THROW(set::findMin(Set<Int>()), ErrorCall);
  EXPECT_TRUE(set::isSubsetOf(Set<Int>{1, 3}, s));
  EXPECT_FALSE(set::isSubsetOf(Set<Int>{1, 4}, s));
  EXPECT_EQ(set::toDescList(s), (List<Int>{3, 2, 1}));
  // 1, 2 and 3 map to 0, 1 and 1, so the result has one element fewer.
  EXPECT_EQ(set::map([](Int x) { return x / 2; }, s), (Set<Int>{0, 1}));
  auto [even, odd] = set::partition([](Int x) { return x % 2 == 0; }, s);
  EXPECT_EQ(even, Set<Int>{2});
  EXPECT_EQ(odd, (Set<Int>{1, 3}));
  EXPECT_EQ(set::foldr([](Int x, String acc) { return std::to_string(x) + acc; }, String(), s), "123");
  EXPECT_EQ(set::unions(List<Set<Int>>{{1}, {2}, {1, 3}}), s);
}

TEST(Set, TextFormsAndOrdering) {
  EXPECT_EQ(show(Set<Int>{2, -1}), "fromList [-1,2]");
  EXPECT_EQ(show(Set<Char>{U'b', U'a'}), "fromList \"ab\"");
  EXPECT_EQ(show(Just(Set<Int>{})), "Just (fromList [])");
  EXPECT_LT((Set<Int>{1, 2}), (Set<Int>{1, 3}));
  EXPECT_GT((Set<Int>{1}), (Set<Int>{1, 0}));  // [1] against [0,1]
  EXPECT_EQ(strata::length(Set<Int>{4, 5}), 2);
  EXPECT_EQ(strata::sum(Set<Int>{4, 5}), 9);
  EXPECT_TRUE(strata::elem(4, Set<Int>{4, 5}));
  EXPECT_EQ(strata::minimum(Set<Int>{4, 5}), 4);
}

TEST(IntSet, SignedOrderAndOperations) {
  IntSet s = intset::fromList(List<Int>{64, 0, -1, 63, 3, -5, 3});
  EXPECT_EQ((std::vector<Int>(s.begin(), s.end())), (std::vector<Int>{-5, -1, 0, 3, 63, 64}));
  EXPECT_EQ(show(s), "fromList [-5,-1,0,3,63,64]");
  EXPECT_EQ(intset::size(s), 6);
  EXPECT_EQ(intset::findMin(s), -5);
  EXPECT_EQ(intset::findMax(s), 64);
  EXPECT_EQ(intset::delete_(0, s), intset::fromList(List<Int>{-5, -1, 3, 63, 64}));
  // -1 must come first; compared as unsigned words it would come last.
  EXPECT_EQ(intset::union_(IntSet{1}, IntSet{-1}), (IntSet{-1, 1}));
  EXPECT_EQ(intset::toDescList(IntSet{1, -1}), (List<Int>{1, -1}));
  // Visits in ascending order, whatever the order given: 0, 1, 12, 123.
  EXPECT_EQ(intset::foldl([](Int a, Int x) { return a * 10 + x; }, Int(0), IntSet{3, 1, 2}), 123);
  auto [lo, hi] = intset::split(0, s);
  EXPECT_EQ(lo, (IntSet{-5, -1}));
  EXPECT_EQ(hi, (IntSet{3, 63, 64}));
  EXPECT_TRUE(intset::valid(s));
  EXPECT_EQ(s.asSet(), (Set<Int>{-5, -1, 0, 3, 63, 64}));
  EXPECT_THROW(intset::findMax(IntSet()), ErrorCall);
}

}  // namespace test_set
}  // namespace strata
