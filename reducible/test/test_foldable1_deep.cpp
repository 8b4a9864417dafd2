// Deep structures on a host thread's 8 MiB stack, apart from the edge cases
// so that this file alone is compiled optimised. Strict folds and monadic
// folds in a strict monad are loops and take a million elements; the lazy
// folds whose step forces the rest nest one evaluation per element and take
// 10^5, since under the sanitizers each nested level costs one to two
// kilobytes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "strata/Data/Foldable1.hpp"
#include "strata_test/DeepCases.hpp"

namespace bench_like {
// A structure that gives only foldMap1: every other operation is a default.
template <class A>
struct OnlyMap {
  strata::NonEmpty<A> xs;
};
}  // namespace bench_like

namespace strata {
template <>
struct Foldable<TyCon<bench_like::OnlyMap>> : FoldableDefaults<Foldable<TyCon<bench_like::OnlyMap>>, TyCon<bench_like::OnlyMap>> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const bench_like::OnlyMap<A>& w) {
    return strata::foldr(std::forward<Fn>(f), std::move(z), w.xs.toList());
  }
};
template <>
struct reducible::Foldable1<TyCon<bench_like::OnlyMap>>
    : reducible::Foldable1Defaults<reducible::Foldable1<TyCon<bench_like::OnlyMap>>, TyCon<bench_like::OnlyMap>> {
  template <class Fn, class A>
  static auto foldMap1(Fn&& f, const bench_like::OnlyMap<A>& w) {
    return reducible::Foldable1<TyCon<NonEmpty>>::foldMap1(std::forward<Fn>(f), w.xs);
  }
};
}  // namespace strata

namespace strata::reducible::test {
namespace test_foldable1_deep {

using TyNE = TyCon<NonEmpty>;
constexpr Int kLoop = 1000000;
constexpr Int kNested = 100000;

template <class FA>
void strictFoldsOf(const FA& xs, Int n) {
  auto sum = [](Int x) { return Sum<Int>(x); };
  Int total = n * (n + 1) / 2;
  EXPECT_EQ(reducible::foldMap1Strict(sum, xs).getSum, total);
  EXPECT_EQ(reducible::foldlMap1Strict([](Int x) { return x; }, [](Int a, Int x) { return a + x; }, xs), total);
  EXPECT_EQ(reducible::foldrMap1Strict([](Int x) { return x; }, [](Int x, Int a) { return a + x; }, xs), total);
  EXPECT_EQ(reducible::foldl1Strict([](Int a, Int x) { return a + x; }, xs), total);
  EXPECT_EQ(reducible::foldr1Strict([](Int x, Int a) { return a + x; }, xs), total);
  EXPECT_EQ(reducible::maximum(xs), n);
  EXPECT_EQ(reducible::minimum(xs), 1);
  Int count = 0, last = 0;
  for (Int x : reducible::toNonEmpty(xs).toList()) {
    ++count;
    last = x;
  }
  EXPECT_EQ(count, n);
  EXPECT_EQ(last, n);
}

NonEmpty<Int> upTo(Int from, Int to) {
  std::vector<Int> v;
  for (Int i = from + 1; i <= to; ++i) v.push_back(i);
  return NonEmpty<Int>(from, List<Int>(std::move(v)));
}
Int triangle(Int n) { return n * (n + 1) / 2; }


TEST(Foldable1Deep, EachFinishesOnAHostStackWithItsResult) {
  using P = functor::Product<TyNE, TyNE, Int>;
  strata_test::onHostStackEach({
      {"strict folds of a non-empty list", [] { strictFoldsOf(upTo(1, kLoop), kLoop); }},
      // The product's strict folds bounce through its foldrMap1 (a few
      // microseconds an element under the sanitizers): the two directions.
      {"strict folds of a product through the defaults",
       [] {
         P p(upTo(1, kLoop / 2), upTo(kLoop / 2 + 1, kLoop));
         EXPECT_EQ(reducible::foldl1Strict([](Int a, Int x) { return a + x; }, p), triangle(kLoop));
         EXPECT_EQ(reducible::foldr1Strict([](Int x, Int a) { return a + x; }, p), triangle(kLoop));
       }},
      {"strict folds through the defaults over foldMap1 alone",
       [] { strictFoldsOf(bench_like::OnlyMap<Int>{upTo(1, kLoop)}, kLoop); }},
      {"foldlMapM1 in Maybe",
       [] {
         auto r = reducible::foldlMapM1([](Int x) { return Just(x); }, [](Int acc, Int x) { return Just(acc + x); }, upTo(1, kLoop));
         EXPECT_EQ(r, Just(triangle(kLoop)));
       }},
      {"foldrMapM1 in Maybe",
       [] {
         auto r = reducible::foldrMapM1([](Int x) { return Just(x); }, [](Int x, Int acc) { return Just(acc + x); }, upTo(1, kLoop));
         EXPECT_EQ(r, Just(triangle(kLoop)));
       }},
      {"product foldr1 forcing the rest",
       [] {
         P p(upTo(1, kNested / 2), upTo(kNested / 2 + 1, kNested));
         EXPECT_EQ(reducible::foldr1([](Int x, const Lazy<Int>& r) { return x + *r; }, p), triangle(kNested));
       }},
      {"non-empty foldr1 forcing the rest",
       [] { EXPECT_EQ(reducible::foldr1([](Int x, const Lazy<Int>& r) { return x + *r; }, upTo(1, kNested)), triangle(kNested)); }},
      {"foldl1 forcing every accumulator",
       [] { EXPECT_EQ(reducible::foldl1([](const Lazy<Int>& acc, Int x) { return *acc + x; }, upTo(1, kNested)), triangle(kNested)); }},
      {"reverse toNonEmpty",
       [] {
         NonEmpty<Int> r = reducible::toNonEmpty(Reverse<TyNE, Int>(upTo(1, kNested)));
         EXPECT_EQ(r.head(), kNested);
         Int count = 0, last = 0;
         for (Int x : r.toList()) ++count, last = x;
         EXPECT_EQ(count, kNested);
         EXPECT_EQ(last, 1);
       }},
  });
}

// A monadic left fold in Maybe stops at the first Nothing: the steps after
// it are not run.
TEST(Foldable1Deep, MonadicLeftFoldStopsAtTheFirstNothing) {
  std::vector<Int> seen;
  auto r = reducible::foldlMapM1([](Int x) { return Just(x); },
                                 [&seen](Int acc, Int x) {
                                   seen.push_back(x);
                                   return x == 3 ? Maybe<Int>() : Just(acc + x);
                                 },
                                 upTo(1, 6));
  EXPECT_EQ(r, Maybe<Int>());
  EXPECT_EQ(seen, (std::vector<Int>{2, 3}));
}

}  // namespace test_foldable1_deep
}  // namespace strata::reducible::test
