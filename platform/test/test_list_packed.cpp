// Lists whose elements sit in packed segments, alone and mixed with cons
// cells, deferred parts and repetitions.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <ranges>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "strata_test/Counted.hpp"
#include "strata_test/SmallStack.hpp"
#include "strata/Data/List.hpp"

namespace test_list_packed {

using namespace strata;

using V = std::vector<Int>;

V vec(const List<Int>& xs) { return xs.toVector(); }

List<Int> packed(V v) { return List<Int>(std::move(v)); }
List<Int> parts(std::vector<V> ps) { return List<Int>::fromVectors(std::move(ps)); }
// Cons onto a list others hold makes a cell; onto a list given up it
// fills runs.
List<Int> cells(const V& v) {
  List<Int> out;
  for (auto i = v.rbegin(); i != v.rend(); ++i) out = cons(*i, out);
  return out;
}
List<Int> runs(const V& v) {
  List<Int> out;
  for (auto i = v.rbegin(); i != v.rend(); ++i) out = cons(*i, std::move(out));
  return out;
}

using strata_test::Counted;

std::vector<Counted> counteds(Int from, Int n) {
  std::vector<Counted> v;
  v.reserve(size_t(n));
  for (Int i = 0; i < n; ++i) v.emplace_back(from + i);
  return v;
}

TEST(ListPacked, MixturesReadAsTheirElements) {
  const List<Int> seg = parts({{1, 2}, {}, {3}, {4, 5, 6}});
  struct Case {
    const char* what;
    std::function<List<Int>()> make;
    V want;
  };
  const Case cases[] = {
      {"adopted vector", [] { return packed({1, 2, 3}); }, {1, 2, 3}},
      {"segments, empty part skipped", [&] { return seg; }, {1, 2, 3, 4, 5, 6}},
      {"no parts", [] { return parts({}); }, {}},
      {"only empty parts", [] { return parts({{}, {}}); }, {}},
      {"cons onto mid-segment", [&] { return cons(Int(0), drop(4, seg)); }, {0, 5, 6}},
      {"cons onto a segment's last element", [&] { return cons(Int(0), drop(5, seg)); }, {0, 6}},
      {"tail inside a segment", [&] { return seg.tail().tail().tail().tail(); }, {5, 6}},
      {"drop across segments", [&] { return drop(3, seg); }, {4, 5, 6}},
      {"drop past the end", [&] { return drop(9, seg); }, {}},
      {"take across segments", [&] { return take(4, drop(1, seg)); }, {2, 3, 4, 5}},
      {"deferred mid-segment", [&] { return List<Int>::lazy([&] { return drop(1, seg); }); }, {2, 3, 4, 5, 6}},
      {"cons onto deferred mid-segment",
       [&] { return cons(Int(9), List<Int>::lazy([&] { return drop(4, seg); })); },
       {9, 5, 6}},
      {"segment then cells then segment",
       [] { return append(packed({1, 2}), append(cells({3, 4}), packed({5, 6}))); },
       {1, 2, 3, 4, 5, 6}},
      {"cycle of a mid-segment list", [&] { return take(7, cycle(drop(4, seg))); }, {5, 6, 5, 6, 5, 6, 5}},
      {"cycle of a suffix in its second segment", [] { return take(5, cycle(drop(3, parts({{1, 2}, {3, 4}})))); },
       {4, 4, 4, 4, 4}},
      {"drop into a repetition of segments", [&] { return take(4, drop(8, cycle(seg))); }, {3, 4, 5, 6}},
      {"cons onto a position in a repetition", [&] { return take(4, cons(Int(0), drop(4, cycle(seg)))); },
       {0, 5, 6, 1}},
      {"zip across different boundaries",
       [&] { return zipWith(std::plus<>(), seg, parts({{10}, {20, 30, 40}, {50}})); },
       {11, 22, 33, 44, 55}},
      {"sized range", [] { return List<Int>::fromRange(std::views::iota(Int(3), Int(7))); }, {3, 4, 5, 6}},
      {"unsized range",
       [] { return List<Int>::fromRange(std::views::iota(Int(0), Int(9)) | std::views::filter([](Int x) { return x % 4 == 0; })); },
       {0, 4, 8}},
      {"initializer list", [] { return List<Int>{7, 8}; }, {7, 8}},
      {"copied vector", [] { V v{1, 2}; return List<Int>(v); }, {1, 2}},
  };
  for (const Case& c : cases) {
    List<Int> xs = c.make();
    EXPECT_EQ(vec(xs), c.want) << c.what;
    EXPECT_EQ(length(xs), Int(c.want.size())) << c.what;
    Int s = 0;
    for (Int x : c.want) s += x;
    EXPECT_EQ(sum(xs), s) << c.what;
    EXPECT_EQ(xs.null(), c.want.empty()) << c.what;
    if (!c.want.empty()) {
      EXPECT_EQ(last(xs), c.want.back()) << c.what;
      EXPECT_EQ(index(xs, Int(c.want.size()) - 1), c.want.back()) << c.what;
      EXPECT_TRUE(elem(c.want.back(), xs)) << c.what;
    }
    EXPECT_FALSE(elem(Int(-1), xs)) << c.what;
    EXPECT_EQ(vec(reverse(xs)), V(c.want.rbegin(), c.want.rend())) << c.what;
  }
}

TEST(ListPacked, EqualityAndOrderingIgnoreTheRepresentation) {
  const V v{1, 2, 3, 4, 5};
  const List<Int> forms[] = {packed(v), cells(v), parts({{1}, {2, 3}, {4, 5}}), parts({{1, 2, 3, 4}, {5}}),
                             cons(Int(1), drop(1, packed(v))),
                             List<Int>::lazy([] { return append(cells({1, 2}), parts({{3}, {4, 5}})); })};
  for (const List<Int>& a : forms)
    for (const List<Int>& b : forms) {
      EXPECT_TRUE(a == b);
      EXPECT_EQ(a <=> b, std::strong_ordering::equal);
    }
  // differences in a later segment, and a proper prefix
  EXPECT_LT(parts({{1, 2}, {3, 4, 5}}), parts({{1, 2, 3}, {5}}));
  EXPECT_GT(parts({{1, 2}, {3, 4, 6}}), cells(v));
  EXPECT_LT(drop(1, packed({0, 1, 2, 3})), cells(v));
  EXPECT_FALSE(parts({{1, 2}, {3}}) == packed({1, 2, 3, 4}));
  EXPECT_TRUE(take(5, cycle(packed({1, 2}))) == cells({1, 2, 1, 2, 1}));
}

TEST(ListPacked, RunsAndSkipsFollowTheNodes) {
  List<Int> xs = cons(Int(0), parts({{1, 2, 3}, {}, {4}}));
  auto it = xs.begin();
  ASSERT_EQ(it.run().size(), 1u);  // a cons cell
  EXPECT_EQ(it.run()[0], 0);
  it.skip(1);
  std::span<const Int> r = it.run();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(r[2], 3);
  it.skip(0);
  EXPECT_EQ(*it, 1);
  it.skip(2);
  ASSERT_EQ(it.run().size(), 1u);
  EXPECT_EQ(*it, 3);
  EXPECT_EQ(vec(it.rest()), (V{3, 4}));
  it.skip(1);  // past the run's end: the next node
  EXPECT_EQ(*it, 4);
  EXPECT_EQ(it.run().size(), 1u);
  it.skip(1);
  EXPECT_TRUE(it == xs.end());
  EXPECT_TRUE(it.run().empty());
  EXPECT_TRUE(it.rest().null());

  // Inside a repetition of a mid-segment base each round is the base's run.
  List<Int> c = cycle(drop(1, packed({1, 2, 3})));
  auto jt = c.begin();
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(jt.run().size(), 2u);
    EXPECT_EQ(jt.run()[0], 2);
    EXPECT_EQ(jt.run()[1], 3);
    jt.skip(2);
  }
  // Iterators at one element compare equal however they got there.
  auto a = xs.begin(), b = xs.begin();
  ++a;
  ++a;
  b.skip(1);
  b.skip(1);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(*a, 2);
}

TEST(ListPacked, ASuffixKeepsItsWholeSegmentAndNothingBefore) {
  const Int base = Counted::live;
  {
    List<Counted> xs = List<Counted>::fromVectors([] {
      std::vector<std::vector<Counted>> ps;
      ps.push_back(counteds(0, 4));
      ps.push_back(counteds(4, 6));
      return ps;
    }());
    EXPECT_EQ(Counted::live - base, 10);
    List<Counted> t = drop(6, xs);  // inside the second segment
    const Counted& h = t.head();
    List<Counted> u = cons(Counted(-1), t);
    xs = List<Counted>();
    // The first segment goes; the second stays whole while any of it is held.
    EXPECT_EQ(Counted::live - base, 7);
    EXPECT_EQ(h.v, 6);
    t = List<Counted>();
    EXPECT_EQ(h.v, 6);  // still held through u
    EXPECT_EQ(index(u, 4).v, 9);
    EXPECT_EQ(length(u), 5);
  }
  EXPECT_EQ(Counted::live, base);
}

TEST(ListPacked, AWalkOverAnUnheldListFreesEachSegmentItLeaves) {
  const Int base = Counted::live;
  {
    std::vector<std::vector<Counted>> ps;
    for (Int i = 0; i < 100; ++i) ps.push_back(counteds(i * 100, 100));
    List<Counted> xs = List<Counted>::fromVectors(std::move(ps));
    EXPECT_EQ(Counted::live - base, 10'000);
    auto it = std::move(xs).begin();
    for (Int i = 0; i < 5'050; ++i) ++it;
    EXPECT_EQ(it->v, 5'050);
    EXPECT_EQ(Counted::live - base, 5'000);  // the segment being walked and those ahead
    List<Counted> rest = std::move(it).rest();
    EXPECT_EQ(rest.head().v, 5'050);
    EXPECT_EQ(length(std::move(rest)), 4'950);
    EXPECT_EQ(Counted::live, base);
  }
  {
    // A held list keeps everything while another holder walks it.
    List<Counted> xs(counteds(0, 50));
    Int s = 0;
    for (const Counted& c : xs) s += c.v;
    EXPECT_EQ(s, 49 * 50 / 2);
    EXPECT_EQ(Counted::live - base, 50);
  }
  EXPECT_EQ(Counted::live, base);
}

TEST(ListPacked, TenMillionElementsReleasedWithoutRecursion) {
  strata_test::onSmallStack([] {
    const Int n = 10'000'000;
    {
      // a million segments of ten, behind a million cons cells
      std::vector<V> ps(1'000'000, V(10, 1));
      List<Int> xs = List<Int>::fromVectors(std::move(ps));
      for (Int i = 0; i < 1'000'000; ++i) xs = cons(Int(2), std::move(xs));
      EXPECT_EQ(length(xs), n + 1'000'000);
      EXPECT_EQ(sum(xs), n + 2'000'000);
    }
    {
      std::vector<Int> v(size_t(n), 3);
      List<Int> xs(std::move(v));
      List<Int> t = drop(n - 1, xs);
      EXPECT_EQ(length(xs), n);
      xs = List<Int>();
      EXPECT_EQ(vec(t), (V{3}));
    }
  });
}

TEST(ListPacked, EightThreadsWalkAndDropOneSharedList) {
  std::vector<V> ps;
  V all;
  for (Int i = 0; i < 64; ++i) {
    V p;
    for (Int j = 0; j < 1000; ++j) p.push_back(i * 1000 + j);
    all.insert(all.end(), p.begin(), p.end());
    ps.push_back(std::move(p));
  }
  const Int n = 64'000;
  // As segments, and as cells that the walks pass while others hold them.
  for (bool asCells : {false, true}) {
    List<Int> xs = asCells ? cells(all) : List<Int>::fromVectors(std::vector<V>(ps));
    std::vector<Int> sums(8), lens(8);
    {
      std::vector<std::jthread> ts;
      for (size_t t = 0; t < 8; ++t)
        ts.emplace_back([&, t, ys = xs] {
          List<Int> zs = drop(Int(t) * 1000 + 500, ys);
          sums[t] = sum(zs);
          lens[t] = length(std::move(zs));
        });
      xs = List<Int>();
    }
    for (size_t t = 0; t < 8; ++t) {
      Int from = Int(t) * 1000 + 500;
      EXPECT_EQ(lens[t], n - from) << asCells;
      EXPECT_EQ(sums[t], (n - 1) * n / 2 - (from - 1) * from / 2) << asCells;
    }
  }
}

// Lists of 0..n-1 laid out every way the producers meet them.
std::vector<std::pair<const char*, std::function<List<Int>(Int)>>> layouts() {
  auto iota = [](Int from, Int n) {
    V v;
    for (Int i = 0; i < n; ++i) v.push_back(from + i);
    return v;
  };
  return {
      {"cells", [=](Int n) { return cells(iota(0, n)); }},
      {"one segment", [=](Int n) { return packed(iota(0, n)); }},
      {"copied segment", [=](Int n) { V v = iota(0, n); return List<Int>(v); }},
      {"mid-segment", [=](Int n) { return drop(3, packed(iota(-3, n + 3))); }},
      {"ragged segments",
       [=](Int n) {
         std::vector<V> ps;
         for (Int i = 0, k = 1; i < n; i += k, k = k * 3 % 11 + 1) ps.push_back(iota(i, std::min(k, n - i)));
         return parts(std::move(ps));
       }},
      {"not yet made", [=](Int n) { return list::map([](Int x) { return x; }, packed(iota(0, n))); }},
      {"half made",
       [=](Int n) {
         List<Int> xs = list::map([](Int x) { return x; }, cells(iota(0, n)));
         (void)length(take(n / 2, xs));
         return xs;
       }},
      {"segment then cells", [=](Int n) { return append(packed(iota(0, n / 2)), cells(iota(n / 2, n - n / 2))); }},
      {"runs", [=](Int n) { return runs(iota(0, n)); }},
      {"runs then cells", [=](Int n) { return append(runs(iota(0, n / 2)), cells(iota(n / 2, n - n / 2))); }},
  };
}
// The same built in front of a list: held cells (cons onto the list held)
// and runs (cons onto the list given up), in front of a segment, a part
// still to be made and producer cells partly made (whose cells never had a
// stretch that cons counts; a run takes the first one's element over).
std::vector<std::pair<std::string, std::function<List<Int>(Int)>>> inFront() {
  auto iota = [](Int from, Int n) {
    V v;
    for (Int i = 0; i < n; ++i) v.push_back(from + i);
    return v;
  };
  std::vector<std::pair<std::string, std::function<List<Int>(Int)>>> out;
  const std::pair<const char*, std::function<List<Int>(Int)>> behind[] = {
      {"segment", [=](Int n) { return packed(iota(n / 2, n - n / 2)); }},
      {"a part to be made", [=](Int n) { return List<Int>::lazy([=] { return cells(iota(n / 2, n - n / 2)); }); }},
      {"made producer cells",
       [=](Int n) {
         List<Int> xs = list::map([](Int x) { return x; }, cells(iota(n / 2, n - n / 2)));
         (void)length(take(n / 4, xs));
         return xs;
       }},
  };
  for (const auto& [what, rest] : behind) {
    out.emplace_back(std::string("cells then ") + what, [rest](Int n) {
      List<Int> xs = rest(n);
      for (Int i = n / 2; i-- > 0;) xs = cons(i, xs);
      return xs;
    });
    out.emplace_back(std::string("runs then ") + what, [rest](Int n) {
      List<Int> xs = rest(n);
      for (Int i = n / 2; i-- > 0;) xs = cons(i, std::move(xs));
      return xs;
    });
  }
  return out;
}

TEST(ListPacked, AppendZipAndReverseOverEveryLayout) {
  std::vector<std::pair<std::string, std::function<List<Int>(Int)>>> ls;
  for (auto& [what, make] : layouts()) ls.emplace_back(what, make);
  for (auto& l : inFront()) ls.push_back(l);
  for (Int n : {Int(0), Int(1), Int(2), Int(37), Int(1000)}) {
    V want;
    for (Int i = 0; i < n; ++i) want.push_back(i);
    for (const auto& [na, ma] : ls) {
      const List<Int> a = ma(n);
      EXPECT_EQ(vec(reverse(a)), V(want.rbegin(), want.rend())) << na << " " << n;
      EXPECT_EQ(length(a), n) << na << " " << n;
      for (const auto& [nb, mb] : ls) {
        const List<Int> b = mb(n / 2 + 1);
        V cat = want;
        for (Int i = 0; i <= n / 2; ++i) cat.push_back(i);
        const std::string what = na + " / " + nb + " " + std::to_string(n);
        EXPECT_EQ(vec(append(a, b)), cat) << what;
        EXPECT_EQ(vec(append(append(a, b), a)), [&] { V w = cat; w.insert(w.end(), want.begin(), want.end()); return w; }()) << what;
        std::vector<std::pair<Int, Int>> pairs;
        for (Int i = 0; i <= std::min(n - 1, n / 2); ++i) pairs.emplace_back(i, i);
        EXPECT_EQ(zip(a, b).toVector(), pairs) << what;
        EXPECT_EQ(zip(b, a).toVector(), pairs) << what;
      }
    }
  }
}

TEST(ListPacked, AppendAndZipCopyOnlyElementsAlreadyMade) {
  Int calls = 0;
  auto counted = [&calls](Int x) {
    ++calls;
    return x;
  };
  V v(100);
  for (Int i = 0; i < 100; ++i) v[size_t(i)] = i;
  List<Int> xs = list::map(counted, packed(v));
  EXPECT_EQ(length(take(50, xs)), 50);
  EXPECT_EQ(calls, 50);
  EXPECT_EQ(vec(take(60, append(xs, List<Int>{7}))), V(v.begin(), v.begin() + 60));
  EXPECT_EQ(calls, 60);
  EXPECT_EQ(length(take(70, zip(xs, xs))), 70);
  EXPECT_EQ(calls, 70);
  // A made prefix in front of a part that fails when examined.
  auto failing = [] { return List<Int>::lazy([]() -> List<Int> { throw std::runtime_error("examined"); }); };
  const List<Int> ys = cons(Int(1), cons(Int(2), failing()));
  EXPECT_EQ(vec(take(2, append(ys, List<Int>{9}))), (V{1, 2}));
  EXPECT_EQ(take(2, zip(ys, packed({5, 6, 7}))).toVector(), (std::vector<std::pair<Int, Int>>{{1, 5}, {2, 6}}));
  EXPECT_THROW((void)length(append(ys, List<Int>{9})), std::runtime_error);
  EXPECT_THROW((void)length(zip(ys, packed({5, 6, 7}))), std::runtime_error);
  // Endless inputs still stream.
  EXPECT_EQ(vec(take(5, append(cycle(packed({1, 2})), failing()))), (V{1, 2, 1, 2, 1}));
  EXPECT_EQ(length(take(3000, zip(cycle(packed({1, 2, 3})), rangeFrom(Int(0))))), 3000);
  // Held cells that restart at the end of a repetition.
  const List<Int> ring = cycle(cells({1, 2, 3}));
  const List<Int> line = cells({10, 20, 30, 40, 50, 60, 70});
  EXPECT_EQ(take(7, zip(ring, line)).toVector(),
            (std::vector<std::pair<Int, Int>>{{1, 10}, {2, 20}, {3, 30}, {1, 40}, {2, 50}, {3, 60}, {1, 70}}));
  EXPECT_EQ(vec(take(9, append(line, ring))), (V{10, 20, 30, 40, 50, 60, 70, 1, 2}));
}

TEST(ListPacked, AnAppendedSegmentIsSharedAndKeptAlive) {
  const Int base = Counted::live;
  {
    List<Counted> xs(counteds(0, 10));
    List<Counted> r = append(drop(2, xs), List<Counted>{Counted(10)});
    List<Counted> rr = append(append(r, r), r);  // segments of segments
    EXPECT_EQ(length(rr), 27);
    EXPECT_LT(Counted::live - base, 27);  // the segment's elements are shared, not copied
    xs = List<Counted>();
    r = List<Counted>();
    Int s = 0;
    for (const Counted& c : rr) s += c.v;
    EXPECT_EQ(s, 3 * (2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10));
  }
  EXPECT_EQ(Counted::live, base);
}

// Copies that fail on the k-th: every constructor and producer that copies
// into a block of its own gives the failure and keeps nothing.
struct Brittle {
  static inline Int live = 0, budget = -1;
  Int v;
  explicit Brittle(Int x) : v(x) { ++live; }
  Brittle(const Brittle& o) : v(o.v) {
    if (budget == 0) throw std::runtime_error("copy");
    if (budget > 0) --budget;
    ++live;
  }
  ~Brittle() { --live; }
  Brittle& operator=(const Brittle&) = default;
};

TEST(ListPacked, AFailedCopyKeepsNothing) {
  const Int base = Brittle::live;
  {
    std::vector<Brittle> src;
    for (Int i = 0; i < 20; ++i) src.emplace_back(i);
    List<Brittle> cellsOf;
    for (Int i = 19; i >= 0; --i) cellsOf = cons(Brittle(i), std::move(cellsOf));
    const Int held = Brittle::live;
    for (Int k : {Int(0), Int(5), Int(19)}) {
      Brittle::budget = k;
      EXPECT_THROW((void)List<Brittle>(src), std::runtime_error) << k;
      Brittle::budget = k;
      EXPECT_THROW(List<Brittle>::fromRange(std::span<const Brittle>(src)), std::runtime_error) << k;
      {
        Brittle::budget = k;
        List<Brittle> a = append(cellsOf, cellsOf);
        EXPECT_THROW((void)length(a), std::runtime_error) << k;
        EXPECT_THROW((void)length(a), std::runtime_error) << k;  // raised again, not resumed
      }
      Brittle::budget = k;
      EXPECT_THROW((void)length(reverse(cellsOf)), std::runtime_error) << k;
      Brittle::budget = k;
      EXPECT_THROW((void)length(zip(cellsOf, cellsOf)), std::runtime_error) << k;
      Brittle::budget = -1;
      EXPECT_EQ(Brittle::live, held) << k;
    }
  }
  Brittle::budget = -1;
  EXPECT_EQ(Brittle::live, base);
}

// An element that moves without throwing (so cons puts it in runs) and
// counts the live ones, to see that a run destroys exactly what it holds.
struct Movable {
  static inline Int live = 0;
  Int v;
  explicit Movable(Int x) : v(x) { ++live; }
  Movable(const Movable& o) : v(o.v) { ++live; }
  Movable(Movable&& o) noexcept : v(o.v) { ++live; }
  ~Movable() { --live; }
  Movable& operator=(const Movable&) = default;
  friend bool operator==(const Movable& a, const Movable& b) { return a.v == b.v; }
};

std::vector<Int> values(const List<Movable>& xs) {
  std::vector<Int> out;
  for (const Movable& m : xs) out.push_back(m.v);
  return out;
}

TEST(ListPacked, ConsIntoRunsKeepsEveryVersion) {
  const Int base = Movable::live;
  {
    // 0..99 built in front of a list given up: runs of 4, 8, 16, 32 and 64
    // slots, the newest with 24 slots free in front.
    List<Movable> xs;
    for (Int i = 99; i >= 0; --i) xs = cons(Movable(i), std::move(xs));
    V want(100);
    for (Int i = 0; i < 100; ++i) want[size_t(i)] = i;
    EXPECT_EQ(values(xs), want);
    EXPECT_EQ(Movable::live - base, 100);
    // Held versions: the first cons onto xs takes the free slot, a second
    // one makes a cell, and each sees only its own front.
    List<Movable> a = cons(Movable(-1), xs);
    List<Movable> b = cons(Movable(-2), xs);
    List<Movable> c = cons(Movable(-3), a);
    List<Movable> d = cons(Movable(-4), b);
    auto with = [&](std::initializer_list<Int> front) {
      V w(front);
      w.insert(w.end(), want.begin(), want.end());
      return w;
    };
    EXPECT_EQ(values(xs), want);
    EXPECT_EQ(values(a), with({-1}));
    EXPECT_EQ(values(b), with({-2}));
    EXPECT_EQ(values(c), with({-3, -1}));
    EXPECT_EQ(values(d), with({-4, -2}));
    EXPECT_EQ(values(tail(c)), values(a));
    EXPECT_TRUE(tail(tail(d)) == xs);
    // A list given up whose run still holds elements nobody sees (a's and
    // c's): they go before its slot is written again.
    a = List<Movable>();
    c = List<Movable>();
    b = List<Movable>();
    d = List<Movable>();
    EXPECT_EQ(Movable::live - base, 102);  // -1 and -3 in the run, unseen
    xs = cons(Movable(-5), std::move(xs));
    EXPECT_EQ(values(xs), with({-5}));
    EXPECT_EQ(Movable::live - base, 101);
    // Taken apart and built again in place.
    for (int round = 0; round < 3; ++round) {
      xs = tail(xs);
      xs = cons(Movable(7), std::move(xs));
    }
    EXPECT_EQ(values(xs), with({7}));
    // Over the end of a run and into a cell that a producer made.
    List<Movable> m = list::map([](const Movable& x) { return Movable(x.v * 2); }, xs);
    EXPECT_EQ(m.head().v, 14);
    for (Int i = 0; i < 10; ++i) m = cons(Movable(i), std::move(m));
    EXPECT_EQ(length(m), 111);
    EXPECT_EQ(index(m, 9).v, 0);
    EXPECT_EQ(index(m, 10).v, 14);
    EXPECT_EQ(index(m, 110).v, 198);
  }
  EXPECT_EQ(Movable::live, base);
}

TEST(ListPacked, ThreadsConsOntoOneHeldList) {
  List<Int> xs;
  for (Int i = 9; i >= 0; --i) xs = cons(i, std::move(xs));
  const V shared = vec(xs);
  std::vector<List<Int>> made(8);
  {
    std::vector<std::jthread> ts;
    for (size_t t = 0; t < 8; ++t)
      ts.emplace_back([&, t] {
        List<Int> mine = xs;
        for (Int j = 0; j < 1000; ++j) mine = cons(Int(t) * 1000 + j, std::move(mine));
        made[t] = std::move(mine);
      });
  }
  EXPECT_EQ(vec(xs), shared);
  for (size_t t = 0; t < 8; ++t) {
    V want;
    for (Int j = 999; j >= 0; --j) want.push_back(Int(t) * 1000 + j);
    want.insert(want.end(), shared.begin(), shared.end());
    EXPECT_EQ(vec(made[t]), want) << t;
  }
}

TEST(ListPacked, BoolListsFromVectors) {
  // Bool elements stay cells; every constructor still gives its elements.
  std::vector<bool> v{true, false, true};
  List<Bool> a(v), b(std::move(v)), c = List<Bool>::fromVectors({{true}, {}, {false, true}});
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == c);
  EXPECT_EQ(length(c), 3);
  EXPECT_FALSE(and_(c));
  EXPECT_TRUE(or_(drop(1, c)));
}

}  // namespace test_list_packed
