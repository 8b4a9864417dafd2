// The indexed strict left fold, summing index times element over a list, a
// sequence and a map of 10^6 Ints, beside the platform's foldlStrict of the
// same container and counting loops over std::vector and std::map.
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "strata/WithIndex.hpp"

namespace {

using namespace strata;
// Compares indexed strict folds with plain folds and hand loops on containers of kN elements built
// before the timed loop. In the list, sequence and maps the element at position i is i itself, so
// those benchmarks all compute the sum of i*i, about 3.3*10^17, which needs a 64-bit accumulator.
// The two product benchmarks instead add up the elements of a pair of lists.
constexpr Int kN = 1000000;

// The upper bound is inclusive, hence kN - 1. Going through a vector produces the whole range
// here, so the timed folds walk stored elements.
List<Int> makeList() { return List<Int>(std::vector<Int>(rangeFromTo(Int(0), kN - 1).toVector())); }

void BM_ListIfoldlStrict(benchmark::State& st) {
  List<Int> xs = makeList();
  for (auto _ : st)
    benchmark::DoNotOptimize(keywalk::ifoldlStrict([](Int i, Int acc, Int x) { return acc + i * x; }, Int(0), xs));
}
void BM_ListFoldlStrict(benchmark::State& st) {
  List<Int> xs = makeList();
  for (auto _ : st) {
    // The index counted by the step, as a caller of the plain fold would.
    Int i = 0;
    // The step carries state: i is captured by reference and advances once per element, so the
    // result depends on a left-to-right visit. It is declared inside the timed loop because a
    // second fold would otherwise start at index 1000000.
    benchmark::DoNotOptimize(strata::foldlStrict([&i](Int acc, Int x) { return acc + i++ * x; }, Int(0), xs));
  }
}
void BM_SeqIfoldlStrict(benchmark::State& st) {
  auto s = seq::fromList(makeList());
  for (auto _ : st)
    benchmark::DoNotOptimize(keywalk::ifoldlStrict([](Int i, Int acc, Int x) { return acc + i * x; }, Int(0), s));
}
void BM_SeqFoldlStrict(benchmark::State& st) {
  auto s = seq::fromList(makeList());
  for (auto _ : st) {
    Int i = 0;
    benchmark::DoNotOptimize(strata::foldlStrict([&i](Int acc, Int x) { return acc + i++ * x; }, Int(0), s));
  }
}
map::Map<Int, Int> makeMap() {
  std::vector<std::pair<Int, Int>> es;
  es.reserve(kN);
  // Counting upwards gives fromDistinctAscList strictly ascending keys with no duplicate.
  for (Int i = 0; i < kN; ++i) es.emplace_back(i, i);
  return map::fromDistinctAscList(List<std::pair<Int, Int>>(std::move(es)));
}
void BM_MapIfoldlStrict(benchmark::State& st) {
  auto m = makeMap();
  for (auto _ : st)
    benchmark::DoNotOptimize(keywalk::ifoldlStrict([](Int k, Int acc, Int v) { return acc + k * v; }, Int(0), m));
}
void BM_MapFoldlWithKey(benchmark::State& st) {
  auto m = makeMap();
  // The accumulator comes before the key here, while the ifoldlStrict step takes the key first.
  for (auto _ : st)
    benchmark::DoNotOptimize(map::foldlWithKey([](Int acc, Int k, Int v) { return acc + k * v; }, Int(0), m));
}
void BM_MapFoldlStrict(benchmark::State& st) {
  auto m = makeMap();
  for (auto _ : st) {
    // This counts positions, not keys. The two agree only because the keys are 0 to kN - 1; keys
    // 10 and 20 would be counted as 0 and 1.
    Int i = 0;
    benchmark::DoNotOptimize(strata::foldlStrict([&i](Int acc, Int v) { return acc + i++ * v; }, Int(0), m));
  }
}
void BM_StdVectorLoop(benchmark::State& st) {
  std::vector<Int> v(kN);
  for (Int i = 0; i < kN; ++i) v[std::size_t(i)] = i;
  for (auto _ : st) {
    Int acc = 0;
    for (Int i = 0; i < kN; ++i) acc += i * v[std::size_t(i)];
    benchmark::DoNotOptimize(acc);
  }
}
void BM_StdMapLoop(benchmark::State& st) {
  std::map<Int, Int> m;
  // Each key is larger than those before it, so the end hint is exact and insertion takes
  // amortized constant time.
  for (Int i = 0; i < kN; ++i) m.emplace_hint(m.end(), i, i);
  for (auto _ : st) {
    Int acc = 0;
    for (const auto& [k, v] : m) acc += k * v;
    benchmark::DoNotOptimize(acc);
  }
}

// The interface defaults over ifoldMap alone (a product of two lists): the
// pairs gathered into a flat arena, then one loop.
void BM_ProductIfoldlDefault(benchmark::State& st) {
  functor::Product<TyCon<List>, TyCon<List>, Int> p(makeList(), makeList());
  // The step ignores the index, so this yields the same total as BM_ProductFoldlStrict, 2 *
  // 499999500000 = 999999000000.
  for (auto _ : st)
    benchmark::DoNotOptimize(keywalk::ifoldl([](const Either<Int, Int>&, Int acc, Int x) { return acc + x; }, Int(0), p));
}
void BM_ProductFoldlStrict(benchmark::State& st) {
  functor::Product<TyCon<List>, TyCon<List>, Int> p(makeList(), makeList());
  for (auto _ : st) benchmark::DoNotOptimize(strata::foldlStrict([](Int acc, Int x) { return acc + x; }, Int(0), p));
}

}  // namespace

BENCHMARK(BM_ProductIfoldlDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProductFoldlStrict)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListIfoldlStrict)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFoldlStrict)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeqIfoldlStrict)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeqFoldlStrict)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapIfoldlStrict)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFoldlWithKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFoldlStrict)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdVectorLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdMapLoop)->Unit(benchmark::kMillisecond);
