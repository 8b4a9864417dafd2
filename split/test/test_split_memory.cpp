// Constant memory: a long input produced as it is read and held by nothing
// but the result, split by delimiters and by sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <tuple>

#include "split_support.hpp"

namespace test_split_memory {

using namespace strata::split;
using namespace split_test;

// Elements that count how many of them are alive.
struct Tracked {
  static inline std::atomic<Int> live{0};
  Int v;
  explicit Tracked(Int x) : v(x) { ++live; }
  Tracked(const Tracked& o) : v(o.v) { ++live; }
  Tracked& operator=(const Tracked&) = default;
  ~Tracked() { --live; }
  bool operator==(const Tracked& o) const { return v == o.v; }
};

// i, i + 1, ..., n, every tenth replaced by the delimiter -1, one cell at a time.
List<Tracked> trackedFrom(Int i, Int n) {
  if (i > n) return {};
  return List<Tracked>::lazy([i, n] { return strata::cons(Tracked(i % 10 == 0 ? -1 : i), trackedFrom(i + 1, n)); });
}

// Ten million elements produced as they are read and held by nothing but
// the result: every piece read and let go, the elements alive at any time
// stay a handful, for the delimiter search (ten million) and for sizes (a
// million) alike.
TEST(SplitLazy, LongInputIsSplitInConstantMemory) {
  constexpr Int n = 10'000'000, m = 1'000'000;
  const Int before = Tracked::live;
  auto consume = [&](List<List<Tracked>> pieces) {
    Int maxLive = 0, count = 0, elems = 0;
    for (auto it = std::move(pieces).begin(); it != strata::ListIterator<List<Tracked>>(); ++it) {
      for (const Tracked& t : *it) elems += t.v == -1 ? 0 : 1;
      ++count;
      if (count % 1024 == 0) maxLive = std::max(maxLive, Tracked::live - before);
    }
    return std::tuple(count, elems, maxLive);
  };
  auto [pieces, elems, maxLive] = consume(splitOn(List<Tracked>{Tracked(-1)}, trackedFrom(1, n)));
  EXPECT_EQ(pieces, n / 10 + 1);
  EXPECT_EQ(elems, n - n / 10);
  EXPECT_LT(maxLive, 100);
  auto [chunks, all, maxLive2] = consume(chunksOf(7, trackedFrom(1, m)));
  EXPECT_EQ(chunks, (m + 6) / 7);
  EXPECT_EQ(all, m - m / 10);
  EXPECT_LT(maxLive2, 100);

  // One piece of a million elements, read and let go while what follows it
  // is still held: the walk to its end starts where the piece has got to.
  {
    auto r = splitOn(List<Tracked>{Tracked(-2)}, trackedFrom(1, m));
    auto u = r.uncons();
    r = {};
    List<Tracked> piece = std::move(u->first);
    List<List<Tracked>> rest = std::move(u->second);
    u.reset();
    Int k = 0, most = 0;
    for (auto it = std::move(piece).begin(); it != strata::ListIterator<Tracked>(); ++it)
      if (++k % 1024 == 0) most = std::max(most, Tracked::live - before);
    EXPECT_EQ(k, m);
    EXPECT_LT(most, 100);
    EXPECT_TRUE(rest.null());
  }
  EXPECT_EQ(Tracked::live, before);
}

}  // namespace test_split_memory
