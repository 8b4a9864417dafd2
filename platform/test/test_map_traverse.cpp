// The effectful traversals of Map, IntMap and Seq by key and by index, in
// the Maybe and Either applicatives: effects in key or position order, the
// first failure reported, entries filtered in one pass.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "strata/Data/IntMap.hpp"
#include "strata/Data/Sequence.hpp"

namespace strata {
namespace test_map_traverse {

using M = Map<Int, Int>;

TEST(MapKeyed, TraverseWithKeyRunsInKeyOrderAndStopsAtFirstFailure) {
  std::vector<std::pair<Int, Int>> xs;
  for (Int i = 0; i < 100; ++i) xs.push_back({i * 7 % 101 - 50, i});
  M m = map::fromList(xs);
  std::vector<Int> seen;
  auto ok = map::traverseWithKey(
      [&seen](Int k, Int v) {
        seen.push_back(k);
        return Just(k + v);
      },
      m);
  ASSERT_TRUE(ok.has_value());
  EXPECT_TRUE(map::valid(*ok));
  EXPECT_EQ(*ok, map::mapWithKey([](Int k, Int v) { return k + v; }, m));
  EXPECT_EQ(seen, map::keys(m).toVector());
  // Several keys fail; the first in ascending order is the one reported.
  using E = Either<String, Int>;
  auto bad = map::traverseWithKey([](Int k, Int) { return k % 9 == 0 && k > -30 ? E(Left(show(k))) : E(Right(k)); }, m);
  ASSERT_TRUE(bad.isLeft());
  EXPECT_EQ(bad.left(), "-27");
  // IntMap: ascending signed keys.
  IntMap<Int> im{{3, 1}, {-2, 2}, {-9, 3}};
  seen.clear();
  auto r = intmap::traverseWithKeyAt<TyCon<Either, String>>(
      [&seen](Int k, Int v) {
        seen.push_back(k);
        return E(Right(k * v));
      },
      im);
  ASSERT_TRUE(r.isRight());
  EXPECT_EQ(intmap::toList(r.right()), (List<std::pair<Int, Int>>{{-9, -27}, {-2, -4}, {3, 3}}));
  EXPECT_EQ(seen, (std::vector<Int>{-9, -2, 3}));
}

TEST(MapKeyed, TraverseMaybeWithKeyFiltersInOnePass) {
  std::mt19937_64 rng(7);
  M m;
  std::map<Int, Int> ref;
  for (int i = 0; i < 120; ++i) {
    Int k = static_cast<Int>(rng() % 400) - 200, v = static_cast<Int>(rng() % 1000);
    m = map::insert(k, v, m);
    ref[k] = v;
  }
  using E = Either<String, Maybe<Int>>;
  std::vector<Int> seen;
  auto kept = map::traverseMaybeWithKey(
      [&seen](Int k, Int v) {
        seen.push_back(k);
        return E(Right(v % 2 == 0 ? Just(k - v) : Maybe<Int>()));
      },
      m);
  ASSERT_TRUE(kept.isRight());
  EXPECT_TRUE(map::valid(kept.right()));
  std::vector<std::pair<Int, Int>> want;
  for (auto [k, v] : ref)
    if (v % 2 == 0) want.push_back({k, k - v});
  EXPECT_EQ((std::vector<std::pair<Int, Int>>(kept.right().begin(), kept.right().end())), want);
  EXPECT_EQ(seen, map::keys(m).toVector());
  // One effect per entry, dropped or not: a failure after dropped entries.
  auto last = ref.rbegin()->first;
  auto bad = map::traverseMaybeWithKey(
      [last](Int k, Int) { return k == last ? E(Left(String("last"))) : E(Right(Maybe<Int>())); }, m);
  ASSERT_TRUE(bad.isLeft());
  EXPECT_EQ(bad.left(), "last");
  // Maybe as the applicative, through IntMap.
  auto im = intmap::traverseMaybeWithKey(
      [](Int k, Int v) { return Just(k > 0 ? Just(v) : Maybe<Int>()); }, IntMap<Int>{{-1, 1}, {2, 2}, {3, 3}});
  ASSERT_TRUE(im.has_value());
  EXPECT_EQ(*im, (IntMap<Int>{{2, 2}, {3, 3}}));
}

TEST(SeqIndexed, TraverseWithIndexRunsInPositionOrder) {
  Seq<Int> s = seq::fromFunction(300, [](Int i) { return (i * 37) % 300; });
  std::vector<Int> seen;
  auto ok = seq::traverseWithIndex(
      [&seen](Int i, Int x) {
        seen.push_back(i);
        return Just(i + x);
      },
      s);
  ASSERT_TRUE(ok.has_value());
  EXPECT_TRUE(seq::valid(*ok));
  EXPECT_EQ(*ok, seq::mapWithIndex([](Int i, Int x) { return i + x; }, s));
  std::vector<Int> positions(300);
  for (Int i = 0; i < 300; ++i) positions[static_cast<std::size_t>(i)] = i;
  EXPECT_EQ(seen, positions);
  using E = Either<Int, Int>;
  auto bad = seq::traverseWithIndex([](Int i, Int x) { return x < 10 && i > 0 ? E(Left(i)) : E(Right(x)); }, s);
  ASSERT_TRUE(bad.isLeft());
  // The first position after 0 whose element is below 10.
  Int first = 1;
  while (seq::index(s, first) >= 10) ++first;
  EXPECT_EQ(bad.left(), first);
  auto none = seq::traverseWithIndexAt<TyMaybe>([](Int, Int x) { return Just(x); }, Seq<Int>());
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->null());
}

}  // namespace test_map_traverse
}  // namespace strata
