// Deep and endless structures on a host thread's 8 MiB stack. Walks that are
// loops take a million elements; those that nest one evaluation per level
// (a right fold whose step forces the rest, a chain of continuations in a
// strict monad, a tree a hundred thousand levels deep) take 10^5, since
// under the sanitizers each nested level costs one to two kilobytes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "strata/Control/Monad/Trans/State/Lazy.hpp"
#include "strata/Data/Foldable/WithIndex.hpp"
#include "strata/Data/Traversable/WithIndex.hpp"
#include "strata_test/DeepCases.hpp"

namespace strata::keywalk {
namespace test_deep {

constexpr Int kLoop = 1000000;
constexpr Int kNested = 100000;

// Each element equals its own index, so a test can check one against the other. A count of zero or
// less gives an empty list.
List<Int> upTo(Int n) {
  std::vector<Int> v;
  for (Int i = 0; i < n; ++i) v.push_back(i);
  return List<Int>(std::move(v));
}
// The sum of 0 to n - 1: triangle(4) is 4 * 3 / 2 = 6. For kLoop the product reaches
// 999,999,000,000 before it is halved, so Int must be wider than 32 bits.
Int triangle(Int n) { return n * (n - 1) / 2; }
// Walks the whole list from the front, so it ends only on a finite one. An empty list gives -1,
// which no case here expects.
Int lastOf(const List<Int>& xs) {
  Int r = -1;
  for (Int x : xs) r = x;
  return r;
}

// A chain of n nodes, each the only child of the one above.
tree::Tree<Int> chain(Int n) {
  // Built from the deepest node upwards in a loop, so making the chain does not recurse. chain(3)
  // starts as 2, becomes 1 over 2, then 0 over 1 over 2. n must be at least 1, as the first node
  // is made regardless.
  tree::Tree<Int> t(n - 1);
  for (Int i = n - 2; i >= 0; --i) t = tree::Tree<Int>(i, List<tree::Tree<Int>>{t});
  return t;
}

// The index and a running total of the elements before it, in lazy State.
auto totalBefore() {
  // Both halves of the pair are deferred and hold their own s, so a step can return before the
  // incoming state is known, and reading a result does not require the state that follows it.
  return [](Int i, Int x) {
    return State<Int, Int>{[i, x](Lazy<Int> s) {
      return Identity<LazyPair<Int, Int>>(LazyPair<Int, Int>(lazy([i, s] { return Int(i * 1000 + s.force()); }),
                                                             lazy([s, x] { return Int(s.force() + x); })));
    }};
  };
}


TEST(DeepWalks, EachFinishesOnAHostStackWithItsResult) {
  using P = functor::Product<TyCon<List>, TyCon<List>, Int>;
  using R = Reverse<TyCon<List>, Int>;
  // The index is taken as auto, so one lambda serves the zip list and the product whatever their
  // index types are.
  auto count = [](auto, Int acc, Int) { return acc + 1; };
  strata_test::onHostStackEach({
      {"list ifoldr forcing the rest",
       [] { EXPECT_EQ(keywalk::ifoldr([](Int i, Int, const Lazy<Int>& r) { return i + *r; }, Int(0), upTo(kNested)), triangle(kNested)); }},
      {"map ifoldr forcing the rest",
       [] {
         // Keys are added in ascending order without repeats, which fromDistinctAscList relies on.
         // Every value is 1, so the sum of k * v is the sum of the keys.
         std::vector<std::pair<Int, Int>> es;
         for (Int i = 0; i < kNested; ++i) es.emplace_back(i, 1);
         auto m = map::fromDistinctAscList(List<std::pair<Int, Int>>(std::move(es)));
         EXPECT_EQ(keywalk::ifoldr([](Int k, Int v, const Lazy<Int>& r) { return k * v + *r; }, Int(0), m), triangle(kNested));
       }},
      {"imapAccumL",
       [] {
         // The state sums the elements while the output keeps only the index, so the two checks
         // cover the accumulator and the numbering separately.
         auto [s, ys] = imapAccumL([](Int i, Int s, Int x) { return std::pair<Int, Int>(s + x, i); }, Int(0), upTo(kLoop));
         EXPECT_EQ(s, triangle(kLoop));
         EXPECT_EQ(lastOf(ys), kLoop - 1);
       }},
      {"imapAccumL over a sequence",
       [] {
         // The sequence's own traversal nests its combinations as a balanced
         // tree; 10^5 keeps the case short under the sanitizers.
         auto [s, ys] = imapAccumL([](Int i, Int s, Int x) { return std::pair<Int, Int>(s + x, i); }, Int(0), seq::fromList(upTo(kNested)));
         EXPECT_EQ(s, triangle(kNested));
         EXPECT_EQ(seq::index(ys, kNested - 1), kNested - 1);
       }},
      {"imapAccumR",
       [] {
         // From the right, s counts the elements already passed, so at element x it is kLoop - 1 -
         // x and each output is kLoop - 1. The head is reached last, with s = 999999 and x = 0; a
         // walk from the left would put 0 there.
         auto [s, ys] = imapAccumR([](Int, Int s, Int x) { return std::pair<Int, Int>(s + 1, s + x); }, Int(0), upTo(kLoop));
         EXPECT_EQ(s, kLoop);
         EXPECT_EQ(ys.head(), kLoop - 1);
       }},
      {"ifoldlM in Maybe",
       [] {
         auto r = ifoldlM([](Int i, Int acc, Int) { return Just(acc + i); }, Int(0), upTo(kLoop));
         EXPECT_EQ(r, Just(triangle(kLoop)));
       }},
      {"ifoldrM in Maybe",
       [] {
         auto r = ifoldrM([](Int i, Int, Int acc) { return Just(acc + i); }, Int(0), upTo(kLoop));
         EXPECT_EQ(r, Just(triangle(kLoop)));
       }},
      {"itraverse in Maybe",
       [] {
         auto r = keywalk::itraverse([](Int i, Int x) { return Just(i + x); }, upTo(kLoop));
         ASSERT_TRUE(r.has_value());
         // Index and element are equal, so the last sum is 999999 + 999999 = 1999998.
         EXPECT_EQ(lastOf(*r), 2 * (kLoop - 1));
       }},
      {"zip list ifoldrStrict",
       [] { EXPECT_EQ(keywalk::ifoldrStrict([](Int i, Int, Int acc) { return acc + i; }, Int(0), ZipList<Int>(upTo(kLoop))), triangle(kLoop)); }},
      {"zip list ifoldl", [count] { EXPECT_EQ(keywalk::ifoldl(count, Int(0), ZipList<Int>(upTo(kLoop))), kLoop); }},
      {"zip list ifoldr forcing the rest",
       [] { EXPECT_EQ(keywalk::ifoldr([](Int i, Int, const Lazy<Int>& r) { return i + *r; }, Int(0), ZipList<Int>(upTo(kNested))), triangle(kNested)); }},
      {"product ifoldl",
       [count] { EXPECT_EQ(keywalk::ifoldl(count, Int(0), P(upTo(kLoop / 2), upTo(kLoop / 2))), kLoop); }},
      {"product ifoldlStrict",
       [count] { EXPECT_EQ(keywalk::ifoldlStrict(count, Int(0), P(upTo(kLoop / 2), upTo(kLoop / 2))), kLoop); }},
      {"reverse ifoldl",
       [] {
         // Keeps the first index it meets and ignores later ones. The answer kLoop - 1 shows that
         // Reverse changes the visiting order while each element keeps its index in the underlying
         // list.
         auto firstIndex = [](Int i, Maybe<Int> acc, Int) { return acc ? acc : Just(i); };
         EXPECT_EQ(keywalk::ifoldl(firstIndex, Maybe<Int>(), R(upTo(kLoop))), Just(kLoop - 1));
       }},
      {"reverse ifoldrStrict",
       [] { EXPECT_EQ(keywalk::ifoldrStrict([](Int i, Int, Int acc) { return acc + i; }, Int(0), R(upTo(kLoop))), triangle(kLoop)); }},
      {"flat tree ifoldlStrict",
       [] {
         // The root holds 0 and each child 1, so the total equals the number of children. The tree
         // is wide, not deep, which is why it can use the larger size.
         std::vector<tree::Tree<Int>> kids;
         for (Int i = 0; i < kLoop; ++i) kids.emplace_back(1);
         tree::Tree<Int> t(0, List<tree::Tree<Int>>(std::move(kids)));
         EXPECT_EQ(keywalk::ifoldlStrict([](const List<Int>&, Int acc, Int x) { return acc + x; }, Int(0), t), kLoop);
         EXPECT_EQ(keywalk::ifoldl([](const List<Int>&, Int acc, Int x) { return acc + x; }, Int(0), t), kLoop);
       }},
      {"tree chain ifoldMap",
       [] { EXPECT_EQ(keywalk::ifoldMap([](const List<Int>&, Int x) { return Sum<Int>(x); }, chain(kNested)).getSum, triangle(kNested)); }},
      {"tree chain itraverse",
       [] {
         auto r = keywalk::itraverse([](const List<Int>&, Int x) { return Just(x + 1); }, chain(kNested));
         ASSERT_TRUE(r.has_value());
         // Each of the kNested labels grew by one, hence the extra kNested on top of the original
         // sum.
         EXPECT_EQ(keywalk::ifoldlStrict([](const List<Int>&, Int acc, Int x) { return acc + x; }, Int(0), *r), triangle(kNested) + kNested);
       }},
      {"ifoldMap into a list",
       [] { EXPECT_EQ(lastOf(keywalk::ifoldMap([](Int i, Int x) { return List<Int>{i + x}; }, upTo(kLoop))), 2 * (kLoop - 1)); }},
      {"itraverse in lazy state, results then final state",
       [] {
         auto r = runState(keywalk::itraverse(totalBefore(), upTo(kLoop)), Int(0));
         // The last result is its index times 1000 plus the elements before it: 999,999,000 +
         // 499,998,500,001. The results are read front to back before the final state is forced.
         EXPECT_EQ(lastOf(r.first.force()), (kLoop - 1) * 1000 + triangle(kLoop - 1));
         EXPECT_EQ(r.second.force(), triangle(kLoop));
       }},
      {"compose itoList and ifoldlStrict",
       [] {
         // A thousand rows of a thousand elements, indexed by the pair of row and column. Each row
         // number is met 1000 times, so the sum of k.first is 1000 * 499500.
         Compose<TyCon<List>, TyCon<List>, Int> c(list::map([](Int) { return upTo(1000); }, upTo(1000)));
         EXPECT_EQ(length(itoList(c)), kLoop);
         EXPECT_EQ(keywalk::ifoldlStrict([](const std::pair<Int, Int>& k, Int acc, Int) { return acc + k.first; }, Int(0), c), 1000 * triangle(1000));
       }},
      {"lazy-accumulator ifoldl",
       [] { EXPECT_EQ(keywalk::ifoldl([](Int i, const Lazy<Int>& acc, Int) { return i + *acc; }, Int(0), upTo(kNested)), triangle(kNested)); }},
  });
}

// Endless inputs: the walks that can stop give their result.
TEST(EndlessWalks, StopWhereTheResultIsKnown) {
  // Fails by index, not by element. A walk that went on after the Nothing at index 3 would not
  // return, so merely finishing is part of the check.
  auto failAt3 = [](Int i, Int x) { return i == 3 ? Maybe<Int>() : Just(x); };
  EXPECT_EQ(keywalk::itraverse(failAt3, rangeFrom(Int(0))), Maybe<List<Int>>());
  EXPECT_EQ(imapM(failAt3, rangeFrom(Int(0))), Maybe<List<Int>>());
  auto leftAt3 = [](Int i, Int x) { return i == 3 ? Either<String, Int>(Left(String("at 3"))) : Either<String, Int>(Right(x)); };
  // The outer parentheses keep the commas between template arguments from splitting the macro's
  // argument. Braces give no such protection, so the list literals below are wrapped too.
  EXPECT_EQ(keywalk::itraverse(leftAt3, rangeFrom(Int(0))), (Either<String, List<Int>>(Left(String("at 3")))));
  EXPECT_EQ(keywalk::itraverse(failAt3, ZipList<Int>(rangeFrom(Int(0)))), Maybe<ZipList<Int>>());
  // The head takes index 0 and the tail continues from 1, so the failure falls inside the endless
  // tail.
  EXPECT_EQ(keywalk::itraverse(failAt3, NonEmpty<Int>(0, rangeFrom(Int(1)))), Maybe<NonEmpty<Int>>());

  // Leaving r unforced at index 3 is what ends the fold. Over 10, 11, 12, 13 the answer is 13, and
  // the initial -1 is not reached.
  auto stopAt3 = [](Int i, Int x, const Lazy<Int>& r) { return i == 3 ? x : *r; };
  EXPECT_EQ(keywalk::ifoldr(stopAt3, Int(-1), ZipList<Int>(rangeFrom(Int(10)))), 13);
  // The pieces are {0, 10} and {1, 11}; taking three cuts the second one in half.
  EXPECT_EQ(take(3, iconcatMap([](Int i, Int x) { return List<Int>{i, x}; }, rangeFrom(Int(10)))), (List<Int>{0, 10, 1}));
  EXPECT_EQ(take(4, itoList(ZipList<Int>(rangeFrom(Int(10))))).toVector(),
            (std::vector<std::pair<Int, Int>>{{0, 10}, {1, 11}, {2, 12}, {3, 13}}));
  EXPECT_EQ(ifoldlM([](Int i, Int acc, Int) { return i == 3 ? Maybe<Int>() : Just(acc + 1); }, Int(0), rangeFrom(Int(0))), Maybe<Int>());
}

// The list-like walks are made as they are read: a prefix of each over an
// endless list, a non-empty list and a composition endless in either layer.
TEST(EndlessWalks, ListWalksGiveTheirPrefixes) {
  auto pair = [](Int i, Int x) { return List<Int>{i, x}; };
  EXPECT_EQ(take(4, keywalk::ifoldMap(pair, rangeFrom(Int(10)))), (List<Int>{0, 10, 1, 11}));
  EXPECT_EQ(take(4, keywalk::ifoldMap(pair, NonEmpty<Int>(5, rangeFrom(Int(10))))), (List<Int>{0, 5, 1, 10}));
  // The elements are 1, 2, 3 and the totals before them 0, 1, 3, which gives 0, 1000 + 1 and 2000
  // + 3. An endless list has no final state, so only the result is asked for.
  EXPECT_EQ(take(3, evalState(keywalk::itraverse(totalBefore(), rangeFrom(Int(1))), Int(0))), (List<Int>{0, 1001, 2003}));
  EXPECT_EQ(take(3, evalState(imapM(totalBefore(), rangeFrom(Int(1))), Int(0))), (List<Int>{0, 1001, 2003}));
  // The same elements as above, now split into head and tail. The tail must go on from index 1 and
  // from the total the head left, which is 1.
  NonEmpty<Int> ne = evalState(keywalk::itraverse(totalBefore(), NonEmpty<Int>(1, rangeFrom(Int(2)))), Int(0));
  EXPECT_EQ(ne.head(), 0);
  EXPECT_EQ(take(2, ne.tail()), (List<Int>{1001, 2003}));

  using C = Compose<TyCon<List>, TyCon<List>, Int>;
  using IP = std::pair<std::pair<Int, Int>, Int>;
  // Endless rows {1, -1}, {2, -2} and so on. The column restarts at 0 in each row, so the third
  // pair has index {1, 0}.
  C outer(list::map([](Int n) { return List<Int>{n, -n}; }, rangeFrom(Int(1))));
  EXPECT_EQ(take(3, itoList(outer)).toVector(), (std::vector<IP>{{{0, 0}, 1}, {{0, 1}, -1}, {{1, 0}, 2}}));
  // A single row without end: the row index stays 0 while the column grows.
  C inner(List<List<Int>>{rangeFrom(Int(7))});
  EXPECT_EQ(take(2, itoList(inner)).toVector(), (std::vector<IP>{{{0, 0}, 7}, {{0, 1}, 8}}));
  auto firstOver = [](const std::pair<Int, Int>& k, Int x, const Lazy<Int>& r) { return x > 2 ? k.first : *r; };
  // The elements run 1, -1, 2, -2, 3. The first above 2 is in the third row, whose index is 2.
  EXPECT_EQ(keywalk::ifoldr(firstOver, Int(-1), outer), 2);
  EXPECT_EQ(take(3, keywalk::ifoldMap([](const std::pair<Int, Int>& k, Int) { return List<Int>{k.first}; }, outer)), (List<Int>{0, 0, 1}));
}

// A step that ignores its deferred accumulator never demands the earlier
// steps, so their failures stay unraised; a plain accumulator is computed.
TEST(LazyLeftFold, EarlierFailuresStayUnraisedWhenIgnored) {
  // Index 1 throws and index 2 returns x without touching acc. Over 10, 20, 30 the outermost step
  // is index 2, so the failing step is not demanded and the answer is 30.
  auto step = [](Int i, const Lazy<Int>& acc, Int x) -> Int {
    if (i == 1) throw ErrorCall("step 1");
    return i == 2 ? x : *acc + x;
  };
  List<Int> xs{10, 20, 30};
  EXPECT_EQ(keywalk::ifoldl(step, Int(0), xs), 30);
  EXPECT_EQ(keywalk::ifoldl(step, Int(0), ZipList<Int>(xs)), 30);
  EXPECT_EQ(keywalk::ifoldl(step, Int(0), seq::fromList(xs)), 30);
  EXPECT_EQ(keywalk::ifoldl(step, Int(0), NonEmpty<Int>(10, List<Int>{20, 30})), 30);
  // With two elements the failing step is the outermost one, so asking for the result raises its
  // error.
  EXPECT_THROW(keywalk::ifoldl(step, Int(0), List<Int>{10, 20}), ErrorCall);
  // The same step with acc as a plain Int. The value must exist before the call for index 2, so
  // step 1 runs and its error escapes.
  auto plain = [](Int i, Int acc, Int x) -> Int {
    if (i == 1) throw ErrorCall("step 1");
    return i == 2 ? x : acc + x;
  };
  EXPECT_THROW(keywalk::ifoldl(plain, Int(0), xs), ErrorCall);
  // The strict fold forces every accumulator, deferred or not.
  EXPECT_THROW(keywalk::ifoldlStrict(plain, Int(0), xs), ErrorCall);
}

}  // namespace test_deep
}  // namespace strata::keywalk
