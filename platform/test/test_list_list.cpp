/*
 * Tests the lazy linked List and the operations on it, mostly by comparing a finite result with an
 * expected vector. Cells are produced on demand and shared between copies, and much of the code
 * checks what follows from that: memory stays bounded when nobody holds the front, endless lists
 * can be cut to a prefix, and a failure appears when the failing part is examined. Two helpers
 * recur: vec turns a finite list into a vector, and failing gives a list that throws on
 * examination. Later tests go through tables of edge cases, sorting, integer ranges, comparison
 * and use with the standard library.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <functional>
#include <ranges>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "strata_test/Counted.hpp"
#include "strata_test/ExpectError.hpp"
#include "strata/Data/List.hpp"
#include "strata/Function.hpp"

namespace test_list_list {

using namespace strata;

using V = std::vector<Int>;

// Walks the whole list, so endless lists have to go through take or takeWhile before they get
// here.
V vec(const List<Int>& xs) { return xs.toVector(); }

using strata_test::Counted;

// Building this list is harmless; the exception comes when its first cell is asked for. A test
// that passes with it as input therefore shows that the operation did not look.
List<Int> failing() {
  return List<Int>::lazy([]() -> List<Int> { throw std::runtime_error("examined"); });
}

using strata_test::expectError;

TEST(ListLong, WalkingAnUnheldListFreesTheCellsBehindIt) {
  // Returns a fresh list on each call, so that no variable keeps the first cell alive during the
  // walk.
  auto counted = [] {
    return list::map([](Int x) { return Counted(x); }, rangeFromTo(Int(1), Int(100'000)));
  };
  Counted::reset();
  Int base = Counted::live;
  EXPECT_EQ(length(counted()), 100'000);
  // Peak minus base is the largest number of elements alive at once. Under 10 out of 100,000 means
  // that cells are freed as the walk leaves them.
  EXPECT_LT(Counted::peak - base, 10);

  Counted::reset();
  Int s = 0;
  // The temporary list dies at the end of the loop's init statement, leaving the iterator as sole
  // holder. A range-for would keep the list, and with it all cells, until the loop ended.
  for (auto it = counted().begin(); it != List<Counted>::iterator(); ++it) s += it->v;
  EXPECT_EQ(s, Int(100'000) * 100'001 / 2);
  EXPECT_LT(Counted::peak - base, 10);

  // An iterator whose list is dropped while it walks lets go as well.
  Counted::reset();
  List<Counted> xs = counted();
  auto it = xs.begin();
  ++it;
  // From here the iterator alone keeps the remaining list alive. It stands on element 2, so 50,000
  // more steps bring it to 50,002.
  xs = List<Counted>();
  for (Int i = 0; i < 50'000; ++i) ++it;
  EXPECT_EQ(it->v, 50'002);
  EXPECT_LT(Counted::peak - base, 10);
  // The one survivor is the element under the iterator; those behind it are freed and those ahead
  // are not yet produced.
  EXPECT_EQ(Counted::live - base, 1);
}

TEST(ListLong, HeldListsKeepTheirCells) {
  Int base = Counted::live;
  {
    List<Counted> xs = list::map([](Int x) { return Counted(x); }, rangeFromTo(Int(1), Int(1000)));
    EXPECT_EQ(length(xs), 1000);
    // The held front keeps the whole chain reachable, so the elements made by length all stay
    // alive.
    EXPECT_EQ(Counted::live - base, 1000);
    EXPECT_EQ(length(xs), 1000);  // memoised: no new elements
    EXPECT_EQ(Counted::live - base, 1000);
  }
  EXPECT_EQ(Counted::live, base);
}

TEST(ListEndless, PrefixesOfEndlessLists) {
  EXPECT_EQ(vec(take(4, rangeFrom(Int(7)))), (V{7, 8, 9, 10}));
  EXPECT_EQ(vec(take(5, iterate([](Int x) { return 2 * x; }, Int(1)))), (V{1, 2, 4, 8, 16}));
  EXPECT_EQ(vec(take(3, repeat(Int(9)))), (V{9, 9, 9}));
  EXPECT_EQ(vec(take(7, cycle(List<Int>{1, 2, 3}))), (V{1, 2, 3, 1, 2, 3, 1}));
  // The filter runs through 1 to 15 to find three multiples of 5, and nothing asks for more.
  EXPECT_EQ(vec(take(3, filter([](Int x) { return x % 5 == 0; }, rangeFrom(Int(1))))), (V{5, 10, 15}));
  EXPECT_EQ(vec(takeWhile([](Int x) { return x < 4; }, rangeFrom(Int(0)))), (V{0, 1, 2, 3}));
  // Dropping 2 skips exactly one round of the cycle, so the prefix starts again at 1.
  EXPECT_EQ(vec(take(3, drop(2, cycle(List<Int>{1, 2})))), (V{1, 2, 1}));
  EXPECT_EQ(vec(take(4, zipWith(std::plus<>(), rangeFrom(Int(0)), repeat(Int(1))))), (V{1, 2, 3, 4}));
}

TEST(ListEndless, CycleIsItsOwnNodeAndLeaksNothing) {
  Int base = Counted::live;
  {
    List<Counted> c = cycle(List<Counted>{Counted(1), Counted(2), Counted(3)});
    Int s = 0;
    for (auto x : take(300, c)) s += x.v;
    // 300 elements are 100 rounds of 1 + 2 + 3, which makes 600.
    EXPECT_EQ(s, 600);
    // 1000 % 3 is 1, and position 1 of the round holds 2.
    EXPECT_EQ(index(c, 1000).v, 2);
    EXPECT_EQ(Counted::live - base, 3);  // the three cells, reused every round
    List<Counted> t = drop(4, c);        // a position inside the repetition
    List<Counted> u = cons(Counted(0), t);
    // t and u now hold the repetition from its middle, since 4 % 3 is 1 and t starts at 2. All
    // three cells must survive the loss of c, or the walk past 3 back to 1 would fail.
    c = List<Counted>();
    EXPECT_EQ(index(u, 0).v, 0);
    EXPECT_EQ(index(u, 1).v, 2);
    EXPECT_EQ(index(u, 5).v, 3);
    EXPECT_EQ(head(tail(tail(t))).v, 1);
  }
  // A ring whose last cell owned its first would keep itself alive by reference counting, so a
  // return to base shows that the cycle is released with its last handle.
  EXPECT_EQ(Counted::live, base);
  // cycle of an endless list is that list; of a deferred list, its cells
  EXPECT_EQ(vec(take(4, cycle(rangeFrom(Int(5))))), (V{5, 6, 7, 8}));
  EXPECT_EQ(vec(take(5, cycle(list::map([](Int x) { return -x; }, List<Int>{1, 2})))),
            (V{-1, -2, -1, -2, -1}));
  // The cycled list does not end, so its second round is never reached and the 0 appears once.
  EXPECT_EQ(vec(take(5, cycle(append(List<Int>{0}, repeat(Int(7)))))), (V{0, 7, 7, 7, 7}));
}

TEST(ListEndless, CycleOfEmptyFailsWhenExamined) {
  List<Int> c = cycle(List<Int>());  // building examines nothing
  try {
    (void)c.null();
    FAIL();
  } catch (const ErrorCall& e) {
    EXPECT_EQ(e.message(), "Prelude.cycle: empty list");
  }
}

TEST(ListEndless, LazyRightFoldStopsEarly) {
  auto firstOver = [](Int limit) {
    // The folding function gets the rest as a Lazy and may leave it unforced. With limit 10 it
    // forces from 0 to 10 and returns 11 without asking for more, so the seed -1 is never needed.
    return foldr([limit](Int x, const Lazy<Int>& rest) { return x > limit ? x : rest.force(); },
                 Int(-1), rangeFrom(Int(0)));
  };
  EXPECT_EQ(firstOver(10), 11);
  // Grouped from the right: 1 - (2 - (3 - 0)) = 2.
  EXPECT_EQ(foldr([](Int x, const Lazy<Int>& r) { return x - r.force(); }, Int(0), List<Int>{1, 2, 3}), 2);
  EXPECT_TRUE(any([](Int x) { return x > 100; }, rangeFrom(Int(0))));
  EXPECT_FALSE(all([](Int x) { return x < 100; }, rangeFrom(Int(0))));
  EXPECT_TRUE(elem(Int(500), rangeFrom(Int(0))));
  // 7 * 7 is 49 and still too small, so 8 with 64 is the first match.
  EXPECT_EQ(find([](Int x) { return x * x > 50; }, rangeFrom(Int(0))), Just(Int(8)));
}

TEST(ListDeferred, NothingIsExaminedUntilUsed) {
  // none of these looks at the failing list on construction
  auto m = list::map([](Int x) { return x; }, failing());
  auto f = filter([](Int) { return true; }, failing());
  auto r = reverse(failing());
  auto d = drop(3, failing());
  auto a = append(failing(), List<Int>{1});
  auto c = cycle(failing());
  auto z = zip(failing(), failing());
  // null asks for the first cell, which is the point where each deferred operation must meet the
  // failure. The zip is checked apart because its elements are pairs and its type differs.
  for (auto* l : {&m, &f, &r, &d, &a, &c}) EXPECT_THROW((void)l->null(), std::runtime_error);
  EXPECT_THROW((void)z.null(), std::runtime_error);
  // and only as far as needed
  EXPECT_TRUE(take(0, failing()).null());
  EXPECT_EQ(vec(take(2, append(List<Int>{1, 2}, failing()))), (V{1, 2}));
  // The left list is examined first, and when it is empty the right one is left alone.
  EXPECT_TRUE(zip(List<Int>(), failing()).null());
  EXPECT_EQ(head(cons(Int(1), failing())), 1);
  EXPECT_EQ(vec(take(1, consLazy(Int(5), [] { return failing(); }))), (V{5}));
}

TEST(ListDeferred, ADeferredTailRunsOnceAndKeepsItsFailure) {
  int calls = 0;
  List<Int> xs = consLazy(Int(1), [&]() -> List<Int> {
    ++calls;
    throw std::runtime_error("tail");
  });
  // The walk reaches the failing tail three times, but the exception of the first run is stored
  // and raised again, so calls stays at 1.
  for (int i = 0; i < 3; ++i) EXPECT_THROW(length(xs), std::runtime_error);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(head(xs), 1);

  const List<Int>* self = nullptr;
  // cons needs its tail argument before it can build a cell, and self->tail() needs the very cell
  // being computed. The list therefore depends on itself and must report a loop.
  List<Int> loop = List<Int>::lazy([&] { return cons(Int(0), self->tail()); });
  self = &loop;
  try {
    (void)loop.null();
    FAIL();
  } catch (const ErrorCall& e) {
    EXPECT_EQ(e.message(), "<<loop>>");
  }
}

TEST(ListDeferred, EightThreadsShareOneSpine) {
  std::atomic<int> produced{0};
  List<Int> xs = take(2000, iterate(
                                [&](Int x) {
                                  produced.fetch_add(1);
                                  return x + 1;
                                },
                                Int(0)));
  std::barrier start(8);
  std::vector<Int> sums(8);
  std::vector<std::thread> ts;
  for (int t = 0; t < 8; ++t)
    ts.emplace_back([&, t, mine = xs] {
      start.arrive_and_wait();
      sums[t] = sum(mine);
    });
  for (auto& t : ts) t.join();
  // The elements are 0 to 1999, with the sum 1999 * 2000 / 2 = 1,999,000.
  for (Int s : sums) EXPECT_EQ(s, Int(1999) * 2000 / 2);
  // The seed 0 needs no call, so 2000 elements take 1999. More would mean that a cell was computed
  // twice or that take looked past its end.
  EXPECT_EQ(produced.load(), 1999);
}

TEST(ListErrors, EmptyAndOutOfRange) {
  struct Case {
    const char* message;
    std::function<void()> run;
  };
  const List<Int> e;
  const List<Int> three = {1, 2, 3};
  // A negative index is refused before the list is examined, which the row with failing() shows.
  // init is deferred, so its row has to call null to bring the error out.
  const Case cases[] = {
      {"Prelude.head: empty list", [&] { (void)head(e); }},
      {"Prelude.tail: empty list", [&] { (void)tail(e); }},
      {"Prelude.!!: index too large", [&] { (void)index(three, 3); }},
      {"Prelude.!!: index too large", [&] { (void)index(e, 0); }},
      {"Prelude.!!: negative index", [&] { (void)index(three, -1); }},
      {"Prelude.!!: negative index", [&] { (void)index(failing(), -1); }},
      {"Prelude.last: empty list", [&] { (void)last(e); }},
      {"Prelude.init: empty list", [&] { (void)init(e).null(); }},
      {"Prelude.maximum: empty list", [&] { (void)maximum(e); }},
      {"Prelude.minimum: empty list", [&] { (void)minimum(e); }},
      {"Prelude.foldl1: empty list", [&] { (void)foldl1(std::plus<>(), e); }},
      {"Prelude.foldr1: empty list", [&] { (void)foldr1(std::plus<>(), e); }},
  };
  for (const Case& c : cases) expectError(c.message, c.run);
}

TEST(ListOps, CountsOnEdges) {
  const List<Int> xs = {1, 2, 3};
  struct Case {
    Int n;
    V take, drop;
  };
  // A negative count acts like 0 and a count beyond the length like the length; 4 and 1 << 62 give
  // the same result for three elements.
  const Case cases[] = {
      {-5, {}, {1, 2, 3}}, {0, {}, {1, 2, 3}}, {1, {1}, {2, 3}},
      {3, {1, 2, 3}, {}},  {4, {1, 2, 3}, {}}, {1LL << 62, {1, 2, 3}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vec(take(c.n, xs)), c.take) << c.n;
    EXPECT_EQ(vec(drop(c.n, xs)), c.drop) << c.n;
    // splitAt must give the same two parts as take and drop with the same count.
    auto [a, b] = splitAt(c.n, xs);
    EXPECT_EQ(vec(a), c.take);
    EXPECT_EQ(vec(b), c.drop);
  }
  EXPECT_TRUE(replicate(-1, Int(3)).null());
  EXPECT_EQ(vec(replicate(3, Int(4))), (V{4, 4, 4}));
  EXPECT_EQ(index(xs, 2), 3);
}

TEST(ListOps, OnEmptyLists) {
  const List<Int> e;
  auto id = [](Int x) { return x; };
  auto yes = [](Int) { return true; };
  EXPECT_TRUE(e.null());
  EXPECT_EQ(e.uncons(), Nothing);
  EXPECT_TRUE(list::map(id, e).null());
  EXPECT_TRUE(filter(yes, e).null());
  EXPECT_TRUE(reverse(e).null());
  EXPECT_TRUE(append(e, e).null());
  EXPECT_TRUE(concat(List<List<Int>>{e, e}).null());
  EXPECT_TRUE(intersperse(Int(0), e).null());
  EXPECT_TRUE(zip(e, List<Int>{1}).null());
  EXPECT_EQ(length(e), 0);
  // Folds over an empty list give their neutral value: 0 for sum, 1 for product, true for all and
  // and_, false for any and or_.
  EXPECT_EQ(sum(e), 0);
  EXPECT_EQ(product(e), 1);
  EXPECT_TRUE(all(yes, e));
  EXPECT_FALSE(any(yes, e));
  EXPECT_FALSE(elem(Int(1), e));
  EXPECT_EQ(foldl(std::minus<>(), Int(5), e), 5);
  // scanl puts out the seed before any step, so its result has one element more than the input.
  EXPECT_EQ(vec(scanl(std::plus<>(), Int(5), e)), (V{5}));
  EXPECT_TRUE(init(List<Int>{1}).null());
  EXPECT_TRUE(sort(e).null());
  EXPECT_TRUE(and_(List<Bool>()));
  EXPECT_FALSE(or_(List<Bool>()));
}

TEST(ListOps, StandardFunctions) {
  const List<Int> xs = {3, 1, 4, 1, 5, 9, 2, 6};
  auto odd = [](Int x) { return x % 2 != 0; };
  EXPECT_EQ(vec(list::map([](Int x) { return x * 10; }, List<Int>{1, 2})), (V{10, 20}));
  EXPECT_EQ(vec(filter(odd, xs)), (V{3, 1, 1, 5, 9}));
  auto [ev, od] = partition([](Int x) { return x % 2 == 0; }, xs);
  EXPECT_EQ(vec(ev), (V{4, 2, 6}));
  EXPECT_EQ(vec(od), (V{3, 1, 1, 5, 9}));
  // span stops at the first element that fails, here 4. The odd numbers after it stay in the
  // second part, unlike with filter or partition.
  auto [s1, s2] = span(odd, xs);
  EXPECT_EQ(vec(s1), (V{3, 1}));
  EXPECT_EQ(vec(s2), (V{4, 1, 5, 9, 2, 6}));
  auto [b1, b2] = break_([](Int x) { return x > 4; }, xs);
  EXPECT_EQ(vec(b1), (V{3, 1, 4, 1}));
  EXPECT_EQ(vec(b2), (V{5, 9, 2, 6}));
  EXPECT_EQ(vec(dropWhile(odd, xs)), (V{4, 1, 5, 9, 2, 6}));
  EXPECT_EQ(vec(reverse(List<Int>{1, 2, 3})), (V{3, 2, 1}));
  EXPECT_EQ(vec(append(List<Int>{1}, List<Int>{2, 3})), (V{1, 2, 3}));
  EXPECT_EQ(vec(concat(List<List<Int>>{{}, {1}, {}, {2, 3}, {}})), (V{1, 2, 3}));
  EXPECT_EQ(vec(concatMap([](Int x) { return List<Int>{x, -x}; }, List<Int>{1, 2})), (V{1, -1, 2, -2}));
  EXPECT_EQ(vec(intersperse(Int(0), List<Int>{1, 2, 3})), (V{1, 0, 2, 0, 3}));
  // The separator goes around the empty inner list as well, so {0, 0} appears twice in a row
  // between 1 and 2.
  EXPECT_EQ(vec(intercalate(List<Int>{0, 0}, List<List<Int>>{{1}, {}, {2}})), (V{1, 0, 0, 0, 0, 2}));
  EXPECT_EQ(vec(init(List<Int>{1, 2, 3})), (V{1, 2}));
  EXPECT_EQ(last(xs), 6);
  EXPECT_EQ(length(xs), 8);
  EXPECT_EQ(sum(xs), 31);
  EXPECT_EQ(product(List<Int>{2, 3, 4}), 24);
  EXPECT_EQ(maximum(xs), 9);
  EXPECT_EQ(minimum(xs), 1);
  // Grouped from the left: ((0 - 1) - 2) - 3 = -6. The right fold below gives 1 - (2 - (3 - 0)) =
  // 2, so subtraction tells the two directions apart.
  EXPECT_EQ(foldl(std::minus<>(), Int(0), List<Int>{1, 2, 3}), -6);
  EXPECT_EQ(foldlStrict(std::minus<>(), Int(0), List<Int>{1, 2, 3}), -6);
  EXPECT_EQ(foldrStrict(std::minus<>(), Int(0), List<Int>{1, 2, 3}), 2);
  // Without a seed the first element starts the fold: (1 - 2) - 3 = -4.
  EXPECT_EQ(foldl1(std::minus<>(), List<Int>{1, 2, 3}), -4);
  EXPECT_EQ(foldr1(std::minus<>(), List<Int>{1, 2, 3}), 2);
  EXPECT_EQ(vec(scanl(std::plus<>(), Int(0), List<Int>{1, 2, 3})), (V{0, 1, 3, 6}));
  // The first occurrence stays in place and later repeats are left out.
  EXPECT_EQ(vec(nub(xs)), (V{3, 1, 4, 5, 9, 2, 6}));
  EXPECT_EQ(vec(sort(xs)), (V{1, 1, 2, 3, 4, 5, 6, 9}));
  // sortBy keeps equal elements in their order
  List<std::pair<Int, Int>> ps = {{1, 0}, {0, 1}, {1, 2}, {0, 3}};
  auto byFirst = [](const auto& a, const auto& b) { return compare(a.first, b.first); };
  EXPECT_EQ(sortBy(byFirst, ps), (List<std::pair<Int, Int>>{{0, 1}, {0, 3}, {1, 0}, {1, 2}}));
  // The shorter list decides the length, so 3 has no partner and is dropped.
  EXPECT_EQ(vec(zipWith(std::plus<>(), List<Int>{1, 2, 3}, List<Int>{10, 20})), (V{11, 22}));
  auto [us, vs] = unzip(zip(List<Int>{1, 2}, List<String>{"a", "b", "c"}));
  EXPECT_EQ(vec(us), (V{1, 2}));
  EXPECT_EQ(vs, (List<String>{"a", "b"}));
  EXPECT_EQ(length(zip3(xs, xs, List<Int>{1})), 1);
  // Key 2 occurs twice, and the first entry wins.
  EXPECT_EQ(lookup(Int(2), List<std::pair<Int, String>>{{1, "a"}, {2, "b"}, {2, "c"}}), Just(String("b")));
  EXPECT_EQ(lookup(Int(3), List<std::pair<Int, String>>{{1, "a"}}), Nothing);
  EXPECT_TRUE(notElem(Int(7), xs));
  // The pair holds the element to put out and the next state. From 20 the states are 10, 5, 2, 1
  // and 0, and at 0 Nothing ends the list.
  EXPECT_EQ(vec(unfoldr([](const Int& n) -> Maybe<std::pair<Int, Int>> {
                  if (n == 0) return Nothing;
                  return std::pair<Int, Int>(n, n / 2);
                },
                Int(20))),
            (V{20, 10, 5, 2, 1}));
  EXPECT_EQ(xs.uncons()->first, 3);
  EXPECT_EQ(vec(xs.uncons()->second), (V{1, 4, 1, 5, 9, 2, 6}));
  EXPECT_EQ(vec(singleton(Int(4))), (V{4}));
  EXPECT_FALSE(and_(List<Bool>{true, false}));
  // The leading true settles the result, so the throwing tail must not be examined.
  EXPECT_TRUE(or_(cons(true, List<Bool>::lazy([]() -> List<Bool> { throw std::runtime_error("x"); }))));
}

// Sizes on both sides of the sort's insertion runs and merge widths, keys
// with many ties (ascending, descending and scrambled), against the
// standard stable sort.
TEST(ListOps, SortIsStableAcrossRunsAndMerges) {
  using P = std::pair<Int, Int>;
  auto byFirst = [](const P& a, const P& b) { return compare(a.first, b.first); };
  for (size_t n : {size_t(0), size_t(1), size_t(2), size_t(15), size_t(16), size_t(17), size_t(31), size_t(32),
                   size_t(33), size_t(48), size_t(100), size_t(1000), size_t(4097)}) {
    for (int shape = 0; shape < 3; ++shape) {
      std::vector<P> v;
      for (size_t i = 0; i < n; ++i) {
        // Shape 0 gives rising keys in groups of three, shape 1 falling ones, and shape 2 spreads
        // the positions over 13 keys.
        const Int k = shape == 0 ? Int(i / 3) : shape == 1 ? Int((n - i) / 3) : Int((i * 7919) % 13);
        // The second field records the original position. Comparing whole pairs with the expected
        // vector thus exposes any swap among equal keys, which the keys alone would hide.
        v.emplace_back(k, Int(i));
      }
      std::vector<P> want = v;
      std::stable_sort(want.begin(), want.end(), [](const P& a, const P& b) { return a.first < b.first; });
      EXPECT_EQ(sortBy(byFirst, List<P>(v)).toVector(), want) << n << " " << shape;
      EXPECT_EQ(sortOn([](const P& p) { return p.first; }, List<P>(v)).toVector(), want) << n << " " << shape;
    }
  }
}

TEST(ListOps, SearchingAndGrouping) {
  const List<Int> xs = {1, 1, 2, 3, 3, 3, 1};
  using VV = std::vector<V>;
  auto vv = [](const List<List<Int>>& l) {
    VV out;
    for (const auto& x : l) out.push_back(x.toVector());
    return out;
  };
  // Only neighbours are joined, so the final 1 forms a group of its own.
  EXPECT_EQ(vv(group(xs)), (VV{{1, 1}, {2}, {3, 3, 3}, {1}}));
  // Elements are compared with the first of their group, not with the one before. The last 1 stays
  // with 0 because 0 <= 1, though 5 <= 1 is false.
  EXPECT_EQ(vv(groupBy([](Int a, Int b) { return a <= b; }, List<Int>{1, 2, 0, 5, 1})), (VV{{1, 2}, {0, 5, 1}}));
  // Groups of an endless list come on demand, as long as each run of equal elements ends.
  EXPECT_EQ(vv(take(2, group(cycle(List<Int>{1, 2}))))[1], (V{2}));
  // The list itself comes first and the empty list last, so two elements give three tails.
  EXPECT_EQ(vv(tails(List<Int>{1, 2})), (VV{{1, 2}, {2}, {}}));
  EXPECT_EQ(vec(sortOn([](Int x) { return -x; }, xs)), (V{3, 3, 3, 2, 1, 1, 1}));
  EXPECT_EQ(vec(mapMaybe([](Int x) { return x > 1 ? Just(x * 10) : Nothing; }, xs)), (V{20, 30, 30, 30}));
  EXPECT_EQ(vec(catMaybes(List<Maybe<Int>>{Just(Int(1)), Nothing, Just(Int(2))})), (V{1, 2}));
  EXPECT_EQ(elemIndex(Int(3), xs), Just(Int(3)));
  EXPECT_EQ(elemIndex(Int(9), xs), Nothing);
  EXPECT_EQ(findIndex([](Int x) { return x > 100; }, rangeFrom(Int(0))), Just(Int(101)));
  struct Case {
    List<Int> a, b;
    bool prefix, suffix, infix;
  };
  // The rows separate the three relations: {1, 1} begins xs, {3, 1} ends it, and {2, 3, 3} occurs
  // just inside. {2, 2} fails throughout because xs has a single 2.
  const Case cases[] = {
      {{}, {}, true, true, true},          {{}, {1}, true, true, true},
      {{1}, {}, false, false, false},      {{1, 1}, xs, true, false, true},
      {{3, 1}, xs, false, true, true},     {{2, 3, 3}, xs, false, false, true},
      {{2, 2}, xs, false, false, false},   {xs, xs, true, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isPrefixOf(c.a, c.b), c.prefix) << ::testing::PrintToString(c.a.toVector());
    EXPECT_EQ(isSuffixOf(c.a, c.b), c.suffix) << ::testing::PrintToString(c.a.toVector());
    EXPECT_EQ(isInfixOf(c.a, c.b), c.infix) << ::testing::PrintToString(c.a.toVector());
  }
  // The search may stop at the first match, so an endless list works when the pattern does occur
  // in it.
  EXPECT_TRUE(isInfixOf(List<Int>{50, 51}, rangeFrom(Int(0))));
  EXPECT_TRUE(isPrefixOf(List<Int>{0, 1}, rangeFrom(Int(0))));
  EXPECT_EQ(vec(*stripPrefix(List<Int>{1, 1}, xs)), (V{2, 3, 3, 3, 1}));
  EXPECT_EQ(stripPrefix(List<Int>{2}, xs), Nothing);
}

TEST(ListOps, IntegerRanges) {
  const Int mx = std::numeric_limits<Int>::max(), mn = std::numeric_limits<Int>::min();
  EXPECT_EQ(vec(rangeFromTo(Int(1), Int(5))), (V{1, 2, 3, 4, 5}));
  EXPECT_TRUE(rangeFromTo(Int(5), Int(1)).null());
  EXPECT_EQ(vec(rangeFromThenTo(Int(1), Int(3), Int(10))), (V{1, 3, 5, 7, 9}));
  // The step is 4 less than nothing shown here: second minus first is -2, and after 4 the next
  // value 2 would pass the limit 3.
  EXPECT_EQ(vec(rangeFromThenTo(Int(10), Int(8), Int(3))), (V{10, 8, 6, 4}));
  EXPECT_TRUE(rangeFromThenTo(Int(1), Int(2), Int(0)).null());
  EXPECT_TRUE(rangeFromThenTo(Int(1), Int(0), Int(2)).null());
  // With equal first and second values the step is 0. The list is then empty when the start lies
  // above the limit and endless otherwise, as the next check shows.
  EXPECT_TRUE(rangeFromThenTo(Int(5), Int(5), Int(4)).null());
  EXPECT_EQ(vec(take(3, rangeFromThenTo(Int(5), Int(5), Int(5)))), (V{5, 5, 5}));
  // A range without an upper bound ends at the largest value of its type; adding 1 there would
  // overflow.
  EXPECT_EQ(vec(rangeFrom(mx - 1)), (V{mx - 1, mx}));
  EXPECT_EQ(vec(rangeFromTo(mx, mx)), (V{mx}));
  EXPECT_EQ(vec(rangeFromThen(mx - 2, mx)), (V{mx - 2, mx}));
  EXPECT_EQ(vec(rangeFromThen(mn + 1, mn)), (V{mn + 1, mn}));
  // The step from the smallest to the largest Int does not fit in an Int, yet both ends must come
  // out.
  EXPECT_EQ(vec(rangeFromThenTo(mn, mx, mx)), (V{mn, mx}));
  EXPECT_EQ(rangeFrom(Word8(254)), (List<Word8>{254, 255}));
  // All values from -128 to 127 are 256 elements, so the count has to be wider than the element
  // type.
  EXPECT_EQ(length(rangeFrom(Int8(-128))), 256);
}

// A list is a standard forward range whose begin and end have one type, so
// the standard algorithms and views take it.
static_assert(std::ranges::forward_range<List<Int>> && std::ranges::common_range<List<Int>>);
// The const form needs its own check, since begin and end must also work on a list that cannot be
// modified.
static_assert(std::ranges::forward_range<const List<Int>> && std::ranges::common_range<const List<Int>>);

// The operations call what they are given as std::invoke would: a pointer to
// a data member or to a member function, on the element or through a pointer.
TEST(ListValue, OperationsTakeMemberPointers) {
  struct Reading {
    Int at;
    Int value;
    Int scaled(Int k) const { return value * k; }
    Bool late() const { return at > 2; }
  };
  List<Reading> rs{{1, 10}, {2, 20}, {3, 30}};
  EXPECT_EQ(list::map(&Reading::at, rs), (List<Int>{1, 2, 3}));
  EXPECT_EQ(list::map(&Reading::late, rs), (List<Bool>{false, false, true}));
  EXPECT_EQ(length(filter(&Reading::late, rs)), 1);
  std::vector<Reading> store{{4, 40}};
  // The elements are pointers into store, so store must not grow or go away while ps is used.
  List<const Reading*> ps{&store[0]};
  EXPECT_EQ(list::map(&Reading::value, ps), List<Int>{40});
  // The object becomes the first parameter of the wrapped call, so scaled(store[0], 2) computes 40
  // * 2.
  Function<Int(const Reading&, Int)> scaled = &Reading::scaled;
  EXPECT_EQ(scaled(store[0], 2), 80);
  Function<Int(const Reading*)> at = &Reading::at;
  EXPECT_EQ(at(&store[0]), 4);
}

TEST(ListValue, ConversionsAndRanges) {
  std::vector<Int> v = {5, 6, 7};
  List<Int> a(v);
  EXPECT_EQ(static_cast<std::vector<Int>>(a), v);
  EXPECT_EQ(List<Int>(std::vector<Int>{5, 6, 7}), a);
  // iota leaves out its upper bound, so 5 to 8 gives 5, 6 and 7.
  EXPECT_EQ(List<Int>::fromRange(std::views::iota(5, 8)), a);
  EXPECT_EQ(std::ranges::count_if(a, [](Int x) { return x > 5; }), 2);
  EXPECT_EQ(*std::ranges::find(a, 6), 6);
  EXPECT_EQ(std::vector<Int>(a.begin(), a.end()), v);
  List<Int> b = nil;
  EXPECT_TRUE(b.null());
  List<String> s = {"x", "yz"};
  Int total = 0;
  for (const String& t : s) total += Int(t.size());
  EXPECT_EQ(total, 3);
  // copies share cells: the same element objects
  List<Int> c = a;
  // Equal addresses show shared cells, where equal values would also fit a deep copy. Putting 0 in
  // front in the next check leaves the old cells in use as the tail.
  EXPECT_EQ(&head(c), &head(a));
  EXPECT_EQ(&head(tail(cons(Int(0), a))), &head(a));
}

TEST(ListValue, EqualityAndOrderingAreLexicographic) {
  struct Case {
    List<Int> a, b;
    std::strong_ordering o;
  };
  // Comparison stops at the first difference or where one list ends, so an endless list is allowed
  // on one side if the other is finite. {1, 1, 2} against endless ones is settled at the third
  // element.
  const Case cases[] = {
      {{}, {}, std::strong_ordering::equal},
      {{}, {1}, std::strong_ordering::less},
      {{1, 2}, {1, 3}, std::strong_ordering::less},
      {{1}, {1, 0}, std::strong_ordering::less},
      {{2}, {1, 9, 9}, std::strong_ordering::greater},
      {{1, 2, 3}, {1, 2, 3}, std::strong_ordering::equal},
      {cycle(List<Int>{1}), {1, 1, 1}, std::strong_ordering::greater},
      {{1, 1, 2}, repeat(Int(1)), std::strong_ordering::greater},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a <=> c.b, c.o);
    EXPECT_EQ(c.a == c.b, c.o == 0);
    // Swapping the operands must mirror the result; 0 <=> c.o turns less into greater and keeps
    // equal.
    EXPECT_EQ(c.b <=> c.a, 0 <=> c.o);
  }
}

TEST(ListValue, LazyElements) {
  // an element that fails is only a problem when looked at
  List<Lazy<Int>> xs = {Lazy<Int>::ready(1), lazy([]() -> Int { strata::error("undefined"); }),
                        Lazy<Int>::ready(3)};
  // Counting goes over the cells and does not force the elements, so the failing one in the middle
  // does no harm.
  EXPECT_EQ(length(xs), 3);
  EXPECT_EQ(index(xs, 2).force(), 3);
  EXPECT_THROW(index(xs, 1).force(), ErrorCall);
}

}  // namespace test_list_list
