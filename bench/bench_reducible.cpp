// The greatest of a million Ints through the non-empty folds, side by side
// with the platform's maximum of the same list and std::max_element over a
// vector; also through an implementation that gives only foldMap1, whose
// every other operation runs through the defaults.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "strata/Data/Foldable1.hpp"

namespace bench {
// Times several ways of finding the greatest element of the same pseudo-random values. The inputs
// are function-local statics built on first use, each from the one before: vec(), then nonEmpty(),
// then list(), so every row scans the same numbers in the same order. OnlyMap wraps a NonEmpty,
// and its two specialisations supply just foldr and foldMap1, which sends the last three rows
// through the inherited defaults.
template <class A>
struct OnlyMap {
  strata::NonEmpty<A> xs;
};
}  // namespace bench

namespace strata {
template <>
struct Foldable<TyCon<bench::OnlyMap>> : FoldableDefaults<Foldable<TyCon<bench::OnlyMap>>, TyCon<bench::OnlyMap>> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const bench::OnlyMap<A>& w) {
    return strata::foldr(std::forward<Fn>(f), std::move(z), w.xs.toList());
  }
};
// Passes itself to Foldable1Defaults as a template argument, so the inherited operations can call
// back into the foldMap1 below.
template <>
struct reducible::Foldable1<TyCon<bench::OnlyMap>>
    : reducible::Foldable1Defaults<reducible::Foldable1<TyCon<bench::OnlyMap>>, TyCon<bench::OnlyMap>> {
  template <class Fn, class A>
  static auto foldMap1(Fn&& f, const bench::OnlyMap<A>& w) {
    // Hands over to NonEmpty's own foldMap1, so the wrapper adds no folding logic of its own.
    return reducible::Foldable1<TyCon<NonEmpty>>::foldMap1(std::forward<Fn>(f), w.xs);
  }
};
}  // namespace strata

namespace {

using strata::Int;
constexpr Int kN = 1000000;

std::vector<Int> values() {
  std::vector<Int> v(kN);
  // The fixed seed gives the same values on each run. It must not be zero, because the xor-shift
  // steps below would then yield zero forever.
  std::uint64_t s = 88172645463325252ull;
  for (auto& x : v) {
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    // Dropping the low 20 of 64 bits leaves a value below 2^44, so it is never negative in a
    // 64-bit Int.
    x = Int(s >> 20);
  }
  return v;
}
const std::vector<Int>& vec() {
  static const std::vector<Int> v = values();
  return v;
}
const strata::NonEmpty<Int>& nonEmpty() {
  // The head is element 0 and the tail the other 999,999; front() and begin() + 1 need kN to be at
  // least 1.
  static const strata::NonEmpty<Int> ne(vec().front(), strata::List<Int>(std::vector<Int>(vec().begin() + 1, vec().end())));
  return ne;
}
const strata::List<Int>& list() {
  static const strata::List<Int> l = nonEmpty().toList();
  return l;
}

void BM_PlatformMaximum(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(strata::maximum(list()));
}
BENCHMARK(BM_PlatformMaximum);

void BM_Maximum1(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(strata::reducible::maximum(nonEmpty()));
}
BENCHMARK(BM_Maximum1);

void BM_FoldMap1StrictMax(benchmark::State& state) {
  auto toMax = [](Int x) { return strata::Max<Int>(x); };
  for (auto _ : state) benchmark::DoNotOptimize(strata::reducible::foldMap1Strict(toMax, nonEmpty()));
}
BENCHMARK(BM_FoldMap1StrictMax);

void BM_StdMaxElement(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(*std::max_element(vec().begin(), vec().end()));
}
BENCHMARK(BM_StdMaxElement);

void BM_Maximum1OnlyFoldMap1(benchmark::State& state) {
  // Wrapped before the loop, so this setup is not timed.
  bench::OnlyMap<Int> w{nonEmpty()};
  for (auto _ : state) benchmark::DoNotOptimize(strata::reducible::maximum(w));
}
BENCHMARK(BM_Maximum1OnlyFoldMap1)->Unit(benchmark::kMillisecond);

void BM_FoldMap1StrictMaxOnlyFoldMap1(benchmark::State& state) {
  bench::OnlyMap<Int> w{nonEmpty()};
  auto toMax = [](Int x) { return strata::Max<Int>(x); };
  for (auto _ : state) benchmark::DoNotOptimize(strata::reducible::foldMap1Strict(toMax, w));
}
BENCHMARK(BM_FoldMap1StrictMaxOnlyFoldMap1)->Unit(benchmark::kMillisecond);

// The strict left fold through the defaults (elements gathered by foldMap1).
void BM_Foldl1StrictMaxOnlyFoldMap1(benchmark::State& state) {
  bench::OnlyMap<Int> w{nonEmpty()};
  // On a tie the accumulator stays: (3, 5) gives 5, (5, 5) keeps a.
  auto step = [](Int a, Int x) { return a < x ? x : a; };
  for (auto _ : state) benchmark::DoNotOptimize(strata::reducible::foldl1Strict(step, w));
}
BENCHMARK(BM_Foldl1StrictMaxOnlyFoldMap1)->Unit(benchmark::kMillisecond);

}  // namespace
