// Sequences: every positional operation against std::vector, with sizes and
// balance checked after each step; long sequences built from both ends and
// by concatenation; text form and interfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <thread>

#include "strata/Data/Sequence.hpp"
#include "strata_test/SmallStack.hpp"

namespace strata {
namespace test_seq {

std::vector<Int> elemsOf(const Seq<Int>& s) { return {s.begin(), s.end()}; }

TEST(Seq, RandomOperationsAgreeWithVector) {
  std::mt19937_64 rng(99);
  Seq<Int> s;
  std::vector<Int> ref;
  for (int step = 0; step < 4000; ++step) {
    Int n = s.length();
    Int i = n ? static_cast<Int>(rng() % static_cast<Word>(n + 1)) : 0;
    Int x = step;
    switch (rng() % 9) {
      case 0:
        s = seq::cons(x, s);
        ref.insert(ref.begin(), x);
        break;
      case 1:
        s = seq::snoc(s, x);
        ref.push_back(x);
        break;
      case 2:
        s = seq::insertAt(i, x, s);
        ref.insert(ref.begin() + i, x);
        break;
      case 3:
        if (i < n) {
          s = seq::deleteAt(i, s);
          ref.erase(ref.begin() + i);
        }
        break;
      case 4:
        if (i < n) {
          s = seq::update(i, x, s);
          ref[static_cast<std::size_t>(i)] = x;
        }
        break;
      case 5: {
        auto [a, b] = seq::splitAt(i, s);
        ASSERT_TRUE(seq::valid(a) && seq::valid(b));
        ASSERT_EQ(a.length(), i);
        s = seq::append(b, a);  // rotate
        std::rotate(ref.begin(), ref.begin() + i, ref.end());
        break;
      }
      case 6: {
        Seq<Int> t = seq::take(static_cast<Int>(rng() % 5), s);
        s = seq::append(s, t);
        std::vector<Int> tv(ref.begin(), ref.begin() + std::min<std::size_t>(ref.size(), elemsOf(t).size()));
        ref.insert(ref.end(), tv.begin(), tv.end());
        break;
      }
      case 7:
        if (n > 3) {
          s = seq::drop(2, s);
          ref.erase(ref.begin(), ref.begin() + 2);
        }
        break;
      case 8:
        s = seq::reverse(s);
        std::reverse(ref.begin(), ref.end());
        break;
    }
    ASSERT_TRUE(seq::valid(s)) << step;
    ASSERT_EQ(s.length(), static_cast<Int>(ref.size()));
    if (!ref.empty()) {
      std::size_t j = rng() % ref.size();
      ASSERT_EQ(seq::index(s, static_cast<Int>(j)), ref[j]);
    }
  }
  EXPECT_EQ(elemsOf(s), ref);
}

// Each step's full end chunk goes into a tree the kept versions still
// hold: the versions must read as they did, past the points where the
// bottom branch fills (every 2,048 elements) and a level is added.
TEST(Seq, VersionsKeptWhileTheirCopiesGrowAtBothEnds) {
  Seq<Int> s;
  std::vector<std::pair<Seq<Int>, Int>> kept;  // a version and its count of steps
  for (Int i = 0; i < 70000; ++i) {
    s = seq::snoc(seq::cons(-i - 1, s), i);
    if (i % 997 == 0) kept.emplace_back(s, i + 1);
  }
  for (const auto& [v, n] : kept) {
    ASSERT_TRUE(seq::valid(v)) << n;
    ASSERT_EQ(v.length(), 2 * n);
    // -n .. -1 from the fronts, then 0 .. n - 1 from the backs
    for (Int j = 0; j < 2 * n; j += 61) ASSERT_EQ(seq::index(v, j), j - n) << n << " " << j;
    ASSERT_EQ(seq::index(v, 2 * n - 1), n - 1) << n;
  }
}

// Grown persistently from one end past two filled levels (the root's
// first child fills at 131,072 elements, its second at 262,144): the full
// runs of end leaves go into a tree the kept versions hold, so each such
// step copies the edge down to the node with room, through new
// single-child branches.
TEST(Seq, VersionsKeptWhileOneEndGrowsPastTwoLevels) {
  constexpr Int n = 300000;
  for (bool atFront : {false, true}) {
    Seq<Int> s;
    std::vector<std::pair<Seq<Int>, Int>> kept;
    for (Int i = 0; i < n; ++i) {
      s = atFront ? seq::cons(i, s) : seq::snoc(s, i);
      if (i % 9973 == 0 || i + 1 == n) kept.emplace_back(s, i + 1);
    }
    for (const auto& [v, len] : kept) {
      ASSERT_TRUE(seq::valid(v)) << atFront << " " << len;
      ASSERT_EQ(v.length(), len);
      for (Int j = 0; j < len; j += 257) ASSERT_EQ(seq::index(v, j), atFront ? len - 1 - j : j) << len << " " << j;
      ASSERT_EQ(seq::index(v, len - 1), atFront ? 0 : len - 1);
    }
  }
}

TEST(Seq, LongSequencesFromBothEndsAndConcatenation) {
  Seq<Int> front, back;
  for (Int i = 0; i < 20000; ++i) {
    back = seq::snoc(back, i);
    front = seq::cons(i, front);
  }
  EXPECT_TRUE(seq::valid(back) && seq::valid(front));
  EXPECT_EQ(seq::reverse(front), back);
  // Built at the back, from a vector, and both: positions read by digits.
  Seq<Int> grown = seq::fromFunction(1000, [](Int i) { return i; });
  for (Int i = 1000; i < 20000; ++i) grown = seq::snoc(grown, i);
  for (Int i = 0; i < 20000; i += 7) {
    ASSERT_EQ(seq::index(back, i), i);
    ASSERT_EQ(seq::index(front, i), 19999 - i);
    ASSERT_EQ(seq::index(grown, i), i);
  }
  EXPECT_TRUE(seq::valid(grown));
  Seq<Int> both = seq::append(seq::singleton(Int(-1)), back);
  EXPECT_TRUE(seq::valid(both));
  EXPECT_EQ(seq::index(both, 0), -1);
  EXPECT_EQ(seq::index(both, 20000), 19999);
  // Concatenating very unequal sizes keeps the balance.
  Seq<Int> acc;
  for (int i = 0; i < 200; ++i) acc = (i % 2) ? seq::append(acc, back) : seq::append(seq::singleton(Int(i)), acc);
  EXPECT_TRUE(seq::valid(acc));
  EXPECT_EQ(acc.length(), 100 * 20000 + 100);
}

// index and lookup over every part of a sequence: the end views, the runs
// of full leaves on both sides of the tree, regular and irregular trees,
// and no middle at all; and the positions just outside each.
TEST(Seq, PositionsInEveryPart) {
  struct Case {
    Int fronts, backs;  // elements consed, then snoced
    bool viaVector;
  };
  for (Case c : {Case{0, 0, false}, Case{3, 0, false}, Case{0, 40, false}, Case{40, 40, false},
                 Case{1500, 1500, false}, Case{0, 70000, false}, Case{70000, 3, false}, Case{0, 5000, true}}) {
    Seq<Int> s;
    std::vector<Int> ref;
    if (c.viaVector) {
      for (Int i = 0; i < c.backs; ++i) ref.push_back(i);
      s = seq::fromList(ref);
    } else {
      for (Int i = 0; i < c.fronts; ++i) s = seq::cons(-i - 1, std::move(s));
      for (Int i = 0; i < c.backs; ++i) s = seq::snoc(std::move(s), i);
      for (Int i = c.fronts; i > 0; --i) ref.push_back(-i);
      for (Int i = 0; i < c.backs; ++i) ref.push_back(i);
    }
    const Int n = static_cast<Int>(ref.size());
    ASSERT_TRUE(seq::valid(s));
    const Int step = n > 5000 ? 7 : 1;
    for (Int i = 0; i < n; i += step) {
      ASSERT_EQ(seq::index(s, i), ref[static_cast<std::size_t>(i)]) << c.fronts << " " << c.backs << " " << i;
      ASSERT_EQ(seq::lookup(i, s), Just(ref[static_cast<std::size_t>(i)]));
    }
    for (Int out : {Int(-1), n, n + 1, Int(-n - 1), std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()}) {
      EXPECT_EQ(seq::lookup(out, s), Nothing) << n << " " << out;
      EXPECT_THROW(seq::index(s, out), ErrorCall) << n << " " << out;
    }
  }
}

TEST(Seq, EdgesOfPositions) {
  Seq<Int> s{1, 2, 3};
  EXPECT_EQ(seq::lookup(3, s), Nothing);
  EXPECT_EQ(seq::lookup(-1, s), Nothing);
  EXPECT_EQ(seq::lookup(2, s), Just(Int(3)));
  EXPECT_EQ(seq::update(5, Int(9), s), s);
  EXPECT_EQ(seq::deleteAt(-1, s), s);
  EXPECT_EQ(seq::insertAt(-4, Int(0), s), (Seq<Int>{0, 1, 2, 3}));
  EXPECT_EQ(seq::insertAt(99, Int(4), s), (Seq<Int>{1, 2, 3, 4}));
  EXPECT_EQ(seq::take(-1, s), Seq<Int>());
  EXPECT_EQ(seq::drop(7, s), Seq<Int>());
  EXPECT_EQ(seq::adjust([](Int x) { return x * 10; }, 1, s), (Seq<Int>{1, 20, 3}));
  EXPECT_THROW(seq::index(s, 3), ErrorCall);
  EXPECT_THROW(seq::fromFunction(-1, [](Int i) { return i; }), ErrorCall);
  EXPECT_EQ(seq::fromFunction(3, [](Int i) { return i * i; }), (Seq<Int>{0, 1, 4}));
  EXPECT_EQ(seq::replicate(2, Int(7)), (Seq<Int>{7, 7}));
  auto l = seq::viewl(s);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->first, 1);
  EXPECT_EQ(l->second, (Seq<Int>{2, 3}));
  auto r = seq::viewr(s);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->second, 3);
  EXPECT_EQ(seq::viewl(Seq<Int>()), Nothing);
}

TEST(Seq, TextFormOrderingAndInterfaces) {
  EXPECT_EQ(show(Seq<Int>{1, -2}), "fromList [1,-2]");
  EXPECT_EQ(show(Seq<Char>{U'h', U'i'}), "fromList \"hi\"");
  EXPECT_EQ(show(Just(Seq<Int>())), "Just (fromList [])");
  EXPECT_LT((Seq<Int>{1, 2}), (Seq<Int>{1, 2, 0}));
  EXPECT_GT((Seq<Int>{2}), (Seq<Int>{1, 9}));
  Seq<Int> s{1, 2, 3};
  EXPECT_EQ(fmap([](Int x) { return x * 2; }, s), (Seq<Int>{2, 4, 6}));
  EXPECT_EQ(strata::sum(s), 6);
  EXPECT_EQ(strata::toList(s), (List<Int>{1, 2, 3}));
  EXPECT_EQ(seq::foldlWithIndex([](Int acc, Int i, Int x) { return acc + i * x; }, Int(0), s), 8);
  EXPECT_EQ(seq::foldrWithIndex([](Int i, Int x, String acc) { return std::to_string(i * x) + acc; }, String(), s),
            "026");
  EXPECT_EQ(seq::mapWithIndex([](Int i, Int x) { return i + x; }, s), (Seq<Int>{1, 3, 5}));
  EXPECT_EQ(seq::filter([](Int x) { return x != 2; }, s), (Seq<Int>{1, 3}));
  // Effects run front to back.
  String order;
  auto t = traverse([&](Int x) { order += std::to_string(x); return Just(x); }, s);
  EXPECT_EQ(order, "123");
  EXPECT_EQ(t, Just(s));
  EXPECT_EQ(traverse([](Int x) { return x < 3 ? Just(x) : Maybe<Int>(); }, s), Nothing);
}


// Every operation applied to randomly chosen earlier versions, all of which
// must keep their contents: versions share end chunks and tree nodes, and
// an extension of one version must never write into another's slots.
// Heap-held strings make a slot written twice or never freed visible to the
// sanitizers; repeated self-concatenation reaches trees three levels deep.
TEST(Seq, EarlierVersionsKeepTheirContents) {
  using V = std::vector<String>;
  std::mt19937_64 rng(5);
  auto str = [](int k) { return "element number " + std::to_string(k) + " of the versions"; };
  std::vector<std::pair<Seq<String>, V>> pool{{Seq<String>(), V()}};
  for (int step = 0; step < 3000; ++step) {
    auto [s, ref] = pool[rng() % pool.size()];
    Int n = s.length();
    Int i = n ? static_cast<Int>(rng() % static_cast<Word>(n + 1)) : 0;
    String x = str(step);
    switch (rng() % 10) {
      case 0:
      case 1:
        s = seq::cons(x, s);
        ref.insert(ref.begin(), x);
        break;
      case 2:
      case 3:
        s = seq::snoc(s, x);
        ref.push_back(x);
        break;
      case 4: {
        auto [a, b] = seq::splitAt(i, s);
        // Both halves extended at the cut: the halves share the leaf cut.
        pool.emplace_back(seq::snoc(a, x), V(ref.begin(), ref.begin() + i));
        pool.back().second.push_back(x);
        s = seq::cons(x, b);
        ref = V(ref.begin() + i, ref.end());
        ref.insert(ref.begin(), x);
        break;
      }
      case 5:
        if (n < 40000) {
          auto& [t, tref] = pool[rng() % pool.size()];
          s = seq::append(s, t);
          ref.insert(ref.end(), tref.begin(), tref.end());
        }
        break;
      case 6:
        if (n) {
          auto l = seq::viewl(s);
          ASSERT_EQ(l->first, ref.front());
          s = l->second;
          ref.erase(ref.begin());
        }
        break;
      case 7:
        if (n) {
          auto r = seq::viewr(s);
          ASSERT_EQ(r->second, ref.back());
          s = r->first;
          ref.pop_back();
        }
        break;
      case 8:
        if (i < n) {
          s = (rng() % 2) ? seq::deleteAt(i, s) : seq::update(i, x, s);
          if (s.length() < n) ref.erase(ref.begin() + i);
          else ref[static_cast<std::size_t>(i)] = x;
        }
        break;
      case 9:
        s = seq::insertAt(i, x, s);
        ref.insert(ref.begin() + i, x);
        break;
    }
    ASSERT_TRUE(seq::valid(s)) << step;
    ASSERT_EQ(s.length(), static_cast<Int>(ref.size())) << step;
    pool.emplace_back(std::move(s), std::move(ref));
    if (pool.size() > 60) pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(rng() % pool.size()));
  }
  for (auto& [s, ref] : pool) {
    ASSERT_EQ(V(s.begin(), s.end()), ref);
    for (std::size_t j = 0; j < ref.size(); j += 97) ASSERT_EQ(seq::index(s, static_cast<Int>(j)), ref[j]);
  }
}

// Threads extending one shared sequence at both ends each get their own
// elements: the free slots next to the shared end chunks go to one of them.
TEST(Seq, ThreadsExtendingOneSequence) {
  Seq<Int> base = seq::fromFunction(40, [](Int i) { return i; });
  base = seq::cons(Int(-1), base);
  std::vector<Seq<Int>> out(4);
  std::vector<std::thread> ts;
  for (int t = 0; t < 4; ++t)
    ts.emplace_back([&, t] {
      for (int k = 0; k < 2000; ++k) out[static_cast<std::size_t>(t)] = seq::snoc(seq::cons(Int(t), base), Int(t));
    });
  for (auto& th : ts) th.join();
  for (Int t = 0; t < 4; ++t) {
    const Seq<Int>& s = out[static_cast<std::size_t>(t)];
    ASSERT_EQ(s.length(), 43);
    EXPECT_EQ(seq::index(s, 0), t);
    EXPECT_EQ(seq::index(s, 1), -1);
    EXPECT_EQ(seq::index(s, 42), t);
    EXPECT_EQ(seq::index(s, 41), 39);
  }
  EXPECT_EQ(base.length(), 41);
}

// Threads whose copies of one sequence move its full end chunks into the
// runs of leaves beside its tree, which they share: each free slot of a
// run goes to one of them, the others copy the run.
TEST(Seq, ThreadsFillingTheSharedRunsOfLeaves) {
  Seq<Int> base;
  for (Int i = 0; i < 128; ++i) base = seq::snoc(seq::cons(-i - 1, base), i);  // both end chunks full
  const std::vector<Int> was = elemsOf(base);
  std::vector<Seq<Int>> out(4);
  std::vector<std::thread> ts;
  for (int t = 0; t < 4; ++t)
    ts.emplace_back([&, t] {
      for (int k = 0; k < 300; ++k) {
        Seq<Int> s = base;
        for (int j = 0; j < 33; ++j) s = seq::snoc(seq::cons(Int(1000 + t), s), Int(2000 + t));
        out[static_cast<std::size_t>(t)] = s;
      }
    });
  for (auto& th : ts) th.join();
  for (Int t = 0; t < 4; ++t) {
    const Seq<Int>& s = out[static_cast<std::size_t>(t)];
    ASSERT_TRUE(seq::valid(s));
    std::vector<Int> want(33, 1000 + t);
    want.insert(want.end(), was.begin(), was.end());
    want.insert(want.end(), 33, 2000 + t);
    EXPECT_EQ(elemsOf(s), want) << t;
  }
  EXPECT_EQ(elemsOf(base), was);
}

// A sequence handed over whole is extended where it lies; positions in a
// long sequence built that way, then cut and rejoined.
TEST(Seq, MovedSequencesAndLongTrees) {
  Seq<Int> q;
  constexpr Int n = 200000;
  for (Int i = 0; i < n; i += 2) q = seq::snoc(seq::cons(-i - 1, std::move(q)), i);
  ASSERT_TRUE(seq::valid(q));
  ASSERT_EQ(q.length(), n);
  auto at = [](Int j) { return j < n / 2 ? -(n - 2 * j) + 1 : 2 * (j - n / 2); };
  for (Int j = 0; j < n; j += 331) ASSERT_EQ(seq::index(q, j), at(j)) << j;
  for (Int cutAt : {Int(1), Int(31), Int(32), Int(1000), n / 2, n - 33, n - 1}) {
    auto [a, b] = seq::splitAt(cutAt, q);
    ASSERT_TRUE(seq::valid(a) && seq::valid(b));
    ASSERT_EQ(a.length(), cutAt);
    ASSERT_EQ(seq::index(b, 0), at(cutAt));
    Seq<Int> back = seq::append(a, b);
    ASSERT_TRUE(seq::valid(back));
    ASSERT_EQ(back, q);
  }
  Int sum = seq::foldl([](Int acc, Int x) { return acc + x; }, Int(0), q);
  EXPECT_EQ(sum, seq::foldr([](Int x, Int acc) { return acc + x; }, Int(0), q));
  EXPECT_EQ(sum, -n / 2);
  // The indexed walks pass the end chunks, the runs of full leaves on both
  // sides of the tree and the tree, in order and with the right positions.
  Int next = 0;
  EXPECT_EQ(seq::foldlWithIndex([&](Int acc, Int i, Int x) { return acc + (x != at(i)) + (i != next++); }, Int(0), q),
            0);
  EXPECT_EQ(seq::foldrWithIndex([&](Int i, Int x, Int acc) { return acc + (x != at(i)) + (i != --next); }, Int(0), q),
            0);
  Seq<Int> m = seq::mapWithIndex([&](Int i, Int x) { return x == at(i) ? i : -1; }, q);
  ASSERT_TRUE(seq::valid(m));
  std::vector<Int> v = seq::toVector(m);
  ASSERT_EQ(static_cast<Int>(v.size()), n);
  for (Int j = 0; j < n; ++j) ASSERT_EQ(v[static_cast<std::size_t>(j)], j);
}


// A million elements walked, compared, folded, mapped and released on a
// host thread's stack: every walk recurses per tree level only.
TEST(Seq, MillionElementWalksOnAHostStack) {
  strata_test::onHostStack([] {
    constexpr Int n = 1000000;
    Seq<Int> s = seq::fromFunction(n, [](Int i) { return i; });
    Seq<Int> t;
    for (Int i = 0; i < n; ++i) t = seq::snoc(std::move(t), i);
    EXPECT_EQ(s, t);
    EXPECT_EQ(seq::foldr([](Int x, Int acc) { return acc + x; }, Int(0), t), n * (n - 1) / 2);
    Seq<Int> d = fmap([](Int x) { return 2 * x; }, t);
    EXPECT_EQ(seq::index(d, n - 1), 2 * (n - 1));
    EXPECT_EQ(seq::reverse(seq::reverse(d)), d);
    EXPECT_EQ(seq::length(seq::filter([](Int x) { return x % 3 == 0; }, s)), (n + 2) / 3);
  });
}

}  // namespace test_seq
}  // namespace strata
