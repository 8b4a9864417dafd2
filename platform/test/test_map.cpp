// Ordered maps: every operation against std::map on random keys, with the
// tree's balance and sizes checked after each step; the text form, the
// interfaces and the errors.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "strata/Data/Map.hpp"
#include "strata/Data/Set.hpp"

namespace strata {
namespace test_map {

using M = Map<Int, Int>;
using Model = std::map<Int, Int>;

std::vector<std::pair<Int, Int>> pairsOf(const M& m) { return {m.begin(), m.end()}; }
std::vector<std::pair<Int, Int>> pairsOf(const Model& m) { return {m.begin(), m.end()}; }

struct RandomMaps {
  std::mt19937_64 rng{20261215};
  // Keys from a small range so that inserts, deletes and unions collide.
  Int key() { return static_cast<Int>(rng() % 200) - 100; }
  std::pair<M, Model> make(int n) {
    M m;
    Model ref;
    for (int i = 0; i < n; ++i) {
      Int k = key(), v = static_cast<Int>(rng() % 1000);
      m = map::insert(k, v, m);
      ref[k] = v;
    }
    return {m, ref};
  }
};

TEST(Map, RandomOperationsAgreeWithModel) {
  RandomMaps g;
  auto [m, ref] = g.make(50);
  for (int step = 0; step < 3000; ++step) {
    Int k = g.key();
    switch (g.rng() % 7) {
      case 0:
      case 1:
        m = map::insert(k, Int(step), m);
        ref[k] = step;
        break;
      case 2:
        m = map::delete_(k, m);
        ref.erase(k);
        break;
      case 3:
        m = map::insertWith([](Int n, Int o) { return n + o; }, k, Int(1), m);
        ref[k] += 1;
        break;
      case 4: {
        auto [o, oref] = g.make(static_cast<int>(g.rng() % 40));
        m = map::union_(m, o);
        for (auto& [ok, ov] : oref) ref.emplace(ok, ov);  // left-biased
        break;
      }
      case 5: {
        auto [o, oref] = g.make(static_cast<int>(g.rng() % 40));
        m = map::difference(m, o);
        for (auto& kv : oref) ref.erase(kv.first);
        break;
      }
      case 6:
        m = map::adjust([](Int v) { return v * 2; }, k, m);
        if (auto i = ref.find(k); i != ref.end()) i->second *= 2;
        break;
    }
    ASSERT_TRUE(map::valid(m)) << "step " << step;
    ASSERT_EQ(m.size(), static_cast<Int>(ref.size()));
    ASSERT_EQ(map::lookup(k, m), ref.count(k) ? Maybe<Int>(ref[k]) : Maybe<Int>());
  }
  EXPECT_EQ(pairsOf(m), pairsOf(ref));
}

TEST(Map, IntersectionSplitFilterAgreeWithModel) {
  RandomMaps g;
  for (int round = 0; round < 200; ++round) {
    auto [a, aref] = g.make(60);
    auto [b, bref] = g.make(60);
    M i = map::intersectionWith([](Int x, Int y) { return x - y; }, a, b);
    Model iref;
    for (auto& [k, v] : aref)
      if (bref.count(k)) iref[k] = v - bref[k];
    ASSERT_TRUE(map::valid(i));
    ASSERT_EQ(pairsOf(i), pairsOf(iref));

    Int k = g.key();
    auto [lo, v, hi] = map::splitLookup(k, a);
    ASSERT_TRUE(map::valid(lo) && map::valid(hi));
    ASSERT_EQ(v, aref.count(k) ? Maybe<Int>(aref[k]) : Maybe<Int>());
    ASSERT_EQ(pairsOf(lo), (std::vector<std::pair<Int, Int>>(aref.begin(), aref.lower_bound(k))));
    ASSERT_EQ(pairsOf(hi), (std::vector<std::pair<Int, Int>>(aref.upper_bound(k), aref.end())));

    M f = map::filterWithKey([](Int key, Int val) { return (key + val) % 3 == 0; }, a);
    Model fref;
    for (auto& [key, val] : aref)
      if ((key + val) % 3 == 0) fref[key] = val;
    ASSERT_TRUE(map::valid(f));
    ASSERT_EQ(pairsOf(f), pairsOf(fref));
  }
}

TEST(Map, LargeAscendingAndDescendingInsertsStayBalanced) {
  M up, down;
  for (Int i = 0; i < 20000; ++i) {
    up = map::insert(i, i, up);
    down = map::insert(-i, i, down);
  }
  EXPECT_TRUE(map::valid(up));
  EXPECT_TRUE(map::valid(down));
  for (Int i = 0; i < 20000; i += 2) up = map::delete_(i, up);
  EXPECT_TRUE(map::valid(up));
  EXPECT_EQ(up.size(), 10000);
  EXPECT_EQ(map::elemAt(0, up).first, 1);
  EXPECT_EQ(map::lookupIndex(Int(19999), up), Just(Int(9999)));
}

TEST(Map, Construction) {
  using P = std::pair<Int, String>;
  // A later key wins in fromList and in the constructor.
  EXPECT_EQ(map::toAscList(map::fromList(List<P>{{2, "b"}, {1, "a"}, {2, "c"}})), (List<P>{{1, "a"}, {2, "c"}}));
  EXPECT_EQ((Map<Int, String>{{2, "b"}, {1, "a"}, {2, "c"}}), map::fromList(List<P>{{1, "a"}, {2, "c"}}));
  EXPECT_EQ(map::toAscList(map::fromAscList(List<P>{{1, "a"}, {1, "b"}, {3, "c"}})), (List<P>{{1, "b"}, {3, "c"}}));
  EXPECT_EQ(map::toAscList(map::fromListWith([](const String& n, const String& o) { return o + n; },
                                             List<P>{{1, "a"}, {1, "b"}, {2, "c"}})),
            (List<P>{{1, "ab"}, {2, "c"}}));
  std::vector<std::pair<Int, Int>> asc;
  for (Int i = 0; i < 1000; ++i) asc.emplace_back(i * 3, i);
  M d = map::fromDistinctAscList(asc);
  EXPECT_TRUE(map::valid(d));
  EXPECT_EQ(pairsOf(d), asc);
  // Unsorted input to the unchecked builder gives a map that valid() rejects.
  EXPECT_FALSE(map::valid(map::fromDistinctAscList(List<std::pair<Int, Int>>{{2, 0}, {1, 0}})));
  EXPECT_TRUE((map::empty<Int, Int>().null()));
  EXPECT_EQ(map::singleton(Int(1), Int(2)).size(), 1);
}

TEST(Map, QueriesAndErrors) {
  M m{{1, 10}, {5, 50}, {3, 30}};
  EXPECT_EQ(map::findWithDefault(Int(0), Int(4), m), 0);
  EXPECT_TRUE(map::member(Int(5), m));
  EXPECT_TRUE(map::notMember(Int(4), m));
  EXPECT_EQ(map::lookupMin(m), Just(std::pair<Int, Int>(1, 10)));
  EXPECT_EQ(map::lookupMax(m), Just(std::pair<Int, Int>(5, 50)));
  EXPECT_EQ(map::lookupMin(M()), Nothing);
  EXPECT_EQ(map::toAscList(map::deleteMin(m)), (List<std::pair<Int, Int>>{{3, 30}, {5, 50}}));
  EXPECT_EQ(map::keys(map::deleteMax(m)), (List<Int>{1, 3}));
  EXPECT_EQ(map::toDescList(m), (List<std::pair<Int, Int>>{{5, 50}, {3, 30}, {1, 10}}));
  EXPECT_EQ(map::elems(m), (List<Int>{10, 30, 50}));
  auto alterTo = [](Maybe<Int> r) { return [r](Maybe<Int>) { return r; }; };
  EXPECT_EQ(map::keys(map::alter(alterTo(Nothing), Int(3), m)), (List<Int>{1, 5}));
  EXPECT_EQ(map::lookup(Int(4), map::alter(alterTo(Just(Int(7))), Int(4), m)), Just(Int(7)));
  EXPECT_THROW(map::findMin(M()), ErrorCall);
  EXPECT_THROW(map::findMax(M()), ErrorCall);
  EXPECT_THROW(map::elemAt(3, m), ErrorCall);
  try {
    map::findMin(M());
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "Map.findMin: empty map has no minimal element");
  }
  EXPECT_EQ(map::keysSet(m), (Set<Int>{1, 3, 5}));
}

TEST(Map, FoldsRunInKeyOrder) {
  Map<Int, String> m{{2, "b"}, {1, "a"}, {3, "c"}};
  EXPECT_EQ(map::foldr([](const String& v, String acc) { return v + acc; }, String(), m), "abc");
  EXPECT_EQ(map::foldl([](String acc, const String& v) { return acc + v; }, String(), m), "abc");
  EXPECT_EQ(map::foldrWithKey([](Int k, const String& v, String acc) { return std::to_string(k) + v + acc; },
                              String(), m),
            "1a2b3c");
  EXPECT_EQ(map::foldlWithKey([](String acc, Int k, const String& v) { return acc + v + std::to_string(k); },
                              String(), m),
            "a1b2c3");
  String seen;
  map::forEachWithKey([&](Int k, const String& v) { seen += std::to_string(k) + v; }, m);
  EXPECT_EQ(seen, "1a2b3c");
}

TEST(Map, EqualityAndOrderingAreThoseOfTheAscendingLists) {
  // Built in different orders, so the trees differ in shape.
  M a, b;
  for (Int i = 0; i < 100; ++i) a = map::insert(i, i, a);
  for (Int i = 99; i >= 0; --i) b = map::insert(i, i, b);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, map::insert(Int(5), Int(6), b));
  struct Case {
    M x, y;
    std::strong_ordering want;
  } cases[] = {
      {M{}, M{}, std::strong_ordering::equal},
      {M{}, M{{1, 1}}, std::strong_ordering::less},
      {M{{1, 2}}, M{{1, 1}}, std::strong_ordering::greater},
      {M{{1, 1}, {2, 1}}, M{{1, 1}, {3, 0}}, std::strong_ordering::less},
      {M{{1, 1}, {2, 1}}, M{{1, 1}}, std::strong_ordering::greater},
  };
  for (const auto& c : cases) EXPECT_EQ(c.x <=> c.y, c.want) << show(c.x) << " vs " << show(c.y);
}

TEST(Map, TextForm) {
  EXPECT_EQ(show(M()), "fromList []");
  EXPECT_EQ(show(M{{2, -1}, {1, 3}}), "fromList [(1,3),(2,-1)]");
  EXPECT_EQ(show(Just(M{{1, 1}})), "Just (fromList [(1,1)])");
  EXPECT_EQ(show(Map<String, Char>{{"k", U'v'}}), "fromList [(\"k\",'v')]");
}

TEST(Map, InterfacesActOnTheValues) {
  M m{{1, 10}, {2, 20}, {3, 30}};
  auto n = fmap([](Int v) { return v + 1; }, m);
  EXPECT_EQ(map::toAscList(n), (List<std::pair<Int, Int>>{{1, 11}, {2, 21}, {3, 31}}));
  EXPECT_EQ(strata::sum(m), 60);
  EXPECT_EQ(strata::length(m), 3);
  EXPECT_EQ(strata::toList(m), (List<Int>{10, 20, 30}));
  EXPECT_EQ(strata::foldr([](Int v, const Lazy<String>& r) { return std::to_string(v) + *r; }, String(), m),
            "102030");
  EXPECT_TRUE(strata::elem(Int(20), m));
  EXPECT_EQ(strata::maximum(m), 30);
  auto t = traverse([](Int v) { return v > 0 ? Just(v * 2) : Maybe<Int>(); }, m);
  ASSERT_TRUE(t);
  EXPECT_EQ(*t, (M{{1, 20}, {2, 40}, {3, 60}}));
  EXPECT_EQ(traverse([](Int v) { return v != 20 ? Just(v) : Maybe<Int>(); }, m), Nothing);
  EXPECT_EQ(map::mapWithKey([](Int k, Int v) { return k + v; }, m), (M{{1, 11}, {2, 22}, {3, 33}}));
}

TEST(Map, CopiesShareAndUpdatesLeaveTheOriginal) {
  M a{{1, 1}, {2, 2}};
  M b = a;
  M c = map::insert(Int(3), Int(3), b);
  EXPECT_EQ(a.tree().get(), b.tree().get());
  EXPECT_EQ(a.size(), 2);
  EXPECT_EQ(c.size(), 3);
  EXPECT_EQ(map::delete_(Int(9), a).tree().get(), a.tree().get());
  // An absent key below, between or above the keys of a deep tree gives the
  // tree itself back, and the original keeps every key.
  std::vector<std::pair<Int, Int>> evens;
  for (Int i = 0; i < 2000; i += 2) evens.emplace_back(i, i);
  M d = map::fromList(evens);
  for (Int k : {Int(-1), Int(1), Int(999), Int(1001), Int(4000)}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(map::delete_(k, d).tree().get(), d.tree().get());
  }
  EXPECT_TRUE(map::valid(d));
  EXPECT_EQ(pairsOf(d), evens);
}

// Threads copy one map, derive their own versions from it and drop them
// while the others do the same: the shared nodes' counts must stay exact
// (a lost count frees a node still in use, which the sanitizer build
// reports; a spare one leaks).
TEST(Map, ThreadsSharingAMapKeepItWhole) {
  std::vector<std::pair<Int, Int>> kv;
  for (Int i = 0; i < 1000; ++i) kv.emplace_back(i, i * 3);
  const M shared = map::fromList(kv);
  std::vector<std::thread> ts;
  std::vector<int> faults(4, 0);
  for (int t = 0; t < 4; ++t)
    ts.emplace_back([&shared, &faults, t] {
      for (Int r = 0; r < 300; ++r) {
        M mine = shared;
        mine = map::insert(Int(1000 + r), Int(t), mine);
        mine = map::delete_(Int((r * 7 + t) % 1000), mine);
        if (mine.size() != 1000 || !map::member(Int(1000 + r), mine)) ++faults[t];
      }
    });
  for (auto& th : ts) th.join();
  EXPECT_EQ(faults, std::vector<int>(4, 0));
  EXPECT_TRUE(map::valid(shared));
  EXPECT_EQ(pairsOf(shared), kv);
}

// Versions made one from another while the process has one thread share
// their sources' children (a copy may borrow them); versions made and
// dropped once a thread has started, on both threads, in any order, must
// leave every version still held whole.
TEST(Map, VersionsMadeBeforeAThreadStartsStayWhole) {
  std::mt19937_64 rng(7);
  std::vector<M> versions;
  std::vector<Model> models;
  M m;
  Model ref;
  for (int i = 0; i < 4000; ++i) {
    const Int k = static_cast<Int>(rng() % 3000);
    if (i % 3 == 2) {
      m = map::delete_(k, m);
      ref.erase(k);
    } else {
      m = map::insert(k, Int(i), m);
      ref[k] = i;
    }
    if (i % 200 == 0) {
      versions.push_back(m);
      models.push_back(ref);
    }
  }
  std::vector<M> theirs(versions.begin(), versions.begin() + versions.size() / 2);
  std::vector<Model> theirModels(models.begin(), models.begin() + models.size() / 2);
  int faults = 0;
  // Each side derives from its versions and drops them as it goes; the
  // first half is also held by `versions`, so its nodes are shared.
  std::thread other([&] {
    for (size_t j = 0; j < theirs.size(); ++j) {
      M v = theirs[j];
      Model want = theirModels[j];
      for (Int r = 0; r < 50; ++r) {
        v = map::delete_(r * 61 % 3000, map::insert(3000 + r, r, v));
        want[3000 + r] = r;
        want.erase(r * 61 % 3000);
      }
      if (!map::valid(v) || pairsOf(v) != pairsOf(want) || pairsOf(theirs[j]) != pairsOf(theirModels[j])) ++faults;
      theirs[j] = M();
    }
  });
  for (size_t j = versions.size(); j-- > versions.size() / 2;) {
    M v = versions[j];
    Model want = models[j];
    for (Int r = 0; r < 50; ++r) {
      v = map::insert(3000 + r, r, map::delete_(r * 67 % 3000, v));
      want.erase(r * 67 % 3000);
      want[3000 + r] = r;
    }
    EXPECT_TRUE(map::valid(v));
    EXPECT_EQ(pairsOf(v), pairsOf(want)) << j;
    EXPECT_EQ(pairsOf(versions[j]), pairsOf(models[j])) << j;
    versions[j] = M();
  }
  other.join();
  EXPECT_EQ(faults, 0);
  for (size_t j = 0; j < versions.size() / 2; ++j) {
    EXPECT_TRUE(map::valid(versions[j]));
    EXPECT_EQ(pairsOf(versions[j]), pairsOf(models[j])) << j;
  }
}

// A value whose copy throws once a shared budget of copies is spent.
struct Fragile {
  static inline int budget = -1;  // copies left before one throws; -1: no limit
  Int v;
  explicit Fragile(Int x) : v(x) {}
  Fragile(const Fragile& o) : v(o.v) {
    if (budget == 0) throw std::runtime_error("copy refused");
    if (budget > 0) --budget;
  }
  Fragile(Fragile&&) noexcept = default;
  Fragile& operator=(const Fragile&) = default;
  bool operator==(const Fragile&) const = default;
};

// An update copies the payloads along its path (and those a rotation
// moves); a copy that throws at any point of it must leave the original
// whole and lose no count (the sanitizer build reports a node freed while
// held, or one never freed).
TEST(Map, AThrowingCopyInAnUpdateLeavesTheMapWhole) {
  using F = Map<Int, Fragile>;
  std::vector<std::pair<Int, Int>> want;
  F m;
  for (Int i = 0; i < 600; i += 2) {  // ascending, so the right spine is as heavy as balance allows
    m = map::insert(i, Fragile(i), m);
    want.emplace_back(i, i);
  }
  auto pairs = [](const F& x) {
    std::vector<std::pair<Int, Int>> v;
    for (const auto& [k, f] : x) v.emplace_back(k, f.v);
    return v;
  };
  struct Case {
    const char* name;
    std::function<F(const F&)> run;
    Int size;  // of the result
  } cases[] = {
      {"insert above every key (rotations)",
       [](const F& x) { return map::insert(Int(604), Fragile(0), map::insert(Int(602), Fragile(0), map::insert(Int(600), Fragile(0), x))); },
       303},
      {"insert between keys", [](const F& x) { return map::insert(Int(301), Fragile(0), x); }, 301},
      {"insert over a key", [](const F& x) { return map::insert(Int(300), Fragile(0), x); }, 300},
      {"delete the root's key", [](const F& x) { return map::delete_(x.tree()->entry(0).first, x); }, 299},
      {"delete a low key", [](const F& x) { return map::delete_(Int(2), x); }, 299},
      {"adjust", [](const F& x) { return map::adjust([](const Fragile& f) { return Fragile(f.v + 1); }, Int(598), x); }, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool threw = true;
    for (int budget = 0; threw; ++budget) {
      Fragile::budget = budget;
      threw = false;
      try {
        F r = c.run(m);
        Fragile::budget = -1;
        EXPECT_TRUE(map::valid(r));
        EXPECT_EQ(r.size(), c.size);
      } catch (const std::runtime_error&) {
        threw = true;
      }
      Fragile::budget = -1;
      ASSERT_TRUE(map::valid(m)) << budget;
      ASSERT_EQ(pairs(m), want) << budget;
    }
  }
}

}  // namespace test_map
}  // namespace strata
