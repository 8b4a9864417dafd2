// Maps combine and bind key by key: ordered maps, integer maps and hash
// maps, hash collisions included.
#include <gtest/gtest.h>

#include "strata/Data/Functor/Bind/Class.hpp"

#include <string>

namespace strata {
namespace sg = semigroupoids;
namespace test_semigroupoids_maps {

using Str = String;

TEST(ApplyMaps, KeyByKey) {
  using M = Map<Int, Str>;
  EXPECT_TRUE(map::null(sg::applyRight(M{{1, "a"}}, M{{2, "b"}})));
  EXPECT_EQ(sg::liftF2(std::plus<>{}, M{{1, "a"}, {2, "b"}}, M{{2, "x"}, {3, "y"}}), (M{{2, "bx"}}));
  // the same keys whether the sizes are close or far apart
  Map<Int, Int> big, small{{-1, 0}, {10, 1}, {99, 2}, {500, 3}}, close;
  for (Int i = 0; i < 100; ++i) big = map::insert(i, Int(i * 2), big);
  for (Int i = 50; i < 150; ++i) close = map::insert(i, Int(1), close);
  EXPECT_EQ(sg::liftF2(std::plus<>{}, big, small), (Map<Int, Int>{{10, 21}, {99, 200}}));
  EXPECT_EQ(sg::liftF2(std::plus<>{}, small, big), (Map<Int, Int>{{10, 21}, {99, 200}}));
  EXPECT_EQ(sg::liftF2(std::plus<>{}, big, close), map::intersectionWith(std::plus<>{}, big, close));
  // the one-walk build gives a balanced tree for every count of common keys
  for (Int n : {0, 1, 2, 3, 4, 7, 8, 9, 31, 32, 33, 100}) {
    Map<Int, Int> x, y;
    for (Int i = 0; i < n; ++i) x = map::insert(i * 2, i, x);
    for (Int i = 0; i < n; ++i) y = map::insert(i * 3, i, y);
    auto r = sg::liftF2(std::minus<>{}, x, y);
    EXPECT_TRUE(map::valid(r)) << n;
    EXPECT_EQ(r, map::intersectionWith(std::minus<>{}, x, y)) << n;
  }
  // m >>- k keeps key 3 only when k (m at 3) has key 3
  Map<Int, Int> m{{3, 30}, {4, 40}};
  auto k = [](Int v) { return v == 30 ? Map<Int, Int>{{3, 1}} : Map<Int, Int>{{3, 2}}; };
  EXPECT_EQ(sg::bind(m, k), (Map<Int, Int>{{3, 1}}));
  Map<Int, M> nested{{1, M{{1, "a"}, {2, "b"}}}, {2, M{{1, "e"}}}};
  EXPECT_EQ(sg::join(nested), (M{{1, "a"}}));
  intmap::IntMap<intmap::IntMap<Str>> inested{{1, {{1, "a"}, {2, "b"}}}, {2, {{1, "e"}}}};
  EXPECT_EQ(sg::join(inested), (intmap::IntMap<Str>{{1, "a"}}));
  HashMap<Int, HashMap<Int, Str>> hnested{{1, {{1, "a"}, {2, "b"}}}, {2, {{1, "e"}}}};
  EXPECT_EQ(sg::join(hnested), (HashMap<Int, Str>{{1, "a"}}));
}

TEST(ApplyMaps, HashMapRows) {
  using H = HashMap<Str, Int>;
  EXPECT_TRUE(hashmap::null(sg::liftF2(std::plus<>{}, H{{"a", 1}}, H{{"b", 2}})));
  EXPECT_TRUE(hashmap::null(sg::applyLeft(H{{"a", 1}}, H())));
  EXPECT_EQ(sg::liftF2(std::plus<>{}, H{{"a", 1}, {"b", 2}}, H{{"b", 10}, {"d", 20}}), (H{{"b", 12}}));
  EXPECT_EQ(sg::applyRight(H{{"a", 1}, {"b", 2}}, HashMap<Str, Str>{{"b", "x"}}), (HashMap<Str, Str>{{"b", "x"}}));
  EXPECT_EQ(sg::applyLeft(H{{"a", 1}, {"b", 2}}, HashMap<Str, Str>{{"b", "x"}}), (H{{"b", 2}}));
  // m = {1: p, 2: q}, f p = {1: x, 3: y}, f q = {5: z}: only key 1 survives
  using HS = HashMap<Int, Str>;
  auto f = [](const Str& v) { return v == "p" ? HS{{1, "x"}, {3, "y"}} : HS{{5, "z"}}; };
  EXPECT_EQ(sg::bind(HS{{1, "p"}, {2, "q"}}, f), (HS{{1, "x"}}));
  int calls = 0;
  EXPECT_TRUE(hashmap::null(sg::bind(HS(), [&calls](const Str&) { ++calls; return HS(); })));
  EXPECT_EQ(calls, 0);
}

// Keys whose hashes collide must still be told apart key by key.
struct Clash {
  Int k;
  friend bool operator==(const Clash&, const Clash&) = default;
};
}  // namespace test_semigroupoids_maps
using namespace test_semigroupoids_maps;
template <>
struct hashable::Hashable<Clash> {
  static Int hash(const Clash&) { return 42; }
  static Int hashWithSalt(Int, const Clash&) { return 42; }
};
namespace test_semigroupoids_maps {
TEST(ApplyMaps, HashCollisions) {
  using H = HashMap<Clash, Int>;
  H a{{Clash{1}, 1}, {Clash{2}, 2}, {Clash{3}, 3}};
  H b{{Clash{2}, 20}, {Clash{3}, 30}, {Clash{4}, 40}};
  EXPECT_EQ((sg::liftF2(std::plus<>{}, a, b)), (H{{Clash{2}, 22}, {Clash{3}, 33}}));
  auto k = [](Int v) { return v == 2 ? H{{Clash{2}, 200}} : H{{Clash{1}, 100}}; };
  // key 1's image holds key 1, key 3's does not
  EXPECT_EQ((sg::bind(a, k)), (H{{Clash{1}, 100}, {Clash{2}, 200}}));
}

}  // namespace test_semigroupoids_maps
}  // namespace strata
