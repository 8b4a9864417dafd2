// The platform list against std::forward_list: build a million cells front
// first, sum them, drop them. Also the on-demand forms (a deferred range,
// a mapped list) to show what a deferred cell costs, and lists of packed
// segments against std::vector: made from a vector, walked, dropped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <forward_list>
#include <numeric>
#include <vector>

#include "strata/Data/List.hpp"

namespace {

using strata::Int;
using strata::List;

constexpr Int kCells = 1'000'000;

void BM_ForwardListBuildSum(benchmark::State& state) {
  for (auto _ : state) {
    std::forward_list<std::int64_t> xs;
    for (Int i = kCells; i > 0; --i) xs.push_front(i);
    benchmark::DoNotOptimize(std::accumulate(xs.begin(), xs.end(), std::int64_t(0)));
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_ForwardListBuildSum);

void BM_ListBuildSum(benchmark::State& state) {
  for (auto _ : state) {
    List<Int> xs;
    for (Int i = kCells; i > 0; --i) xs = strata::cons(i, std::move(xs));
    benchmark::DoNotOptimize(strata::sum(xs));
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_ListBuildSum);

void BM_ListBuildRangeFor(benchmark::State& state) {
  for (auto _ : state) {
    List<Int> xs;
    for (Int i = kCells; i > 0; --i) xs = strata::cons(i, std::move(xs));
    Int s = 0;
    for (Int x : xs) s += x;
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_ListBuildRangeFor);

void BM_ListDeferredRangeSum(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(strata::sum(strata::rangeFromTo(Int(1), kCells)));
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_ListDeferredRangeSum);

void BM_ListMapHeldSum(benchmark::State& state) {
  List<Int> xs;
  for (Int i = kCells; i > 0; --i) xs = strata::cons(i, std::move(xs));
  for (auto _ : state) {
    List<Int> ys = strata::list::map([](Int x) { return x * 2; }, xs);
    benchmark::DoNotOptimize(strata::sum(ys));
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_ListMapHeldSum);

const std::vector<std::int64_t>& elements() {
  static const std::vector<std::int64_t> v = [] {
    std::vector<std::int64_t> w(kCells);
    std::iota(w.begin(), w.end(), std::int64_t(1));
    return w;
  }();
  return v;
}

void BM_VectorCopySum(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::int64_t> xs(elements());
    std::int64_t s = 0;
    for (std::int64_t x : xs) s += x;
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_VectorCopySum);

// One segment copied from the vector, walked by the range loop, dropped.
void BM_PackedCopyRangeFor(benchmark::State& state) {
  for (auto _ : state) {
    List<std::int64_t> xs(elements());
    std::int64_t s = 0;
    for (std::int64_t x : xs) s += x;
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_PackedCopyRangeFor);

// The same in parts of 4096, as a reader builds it, summed by sum.
void BM_PackedPartsSum(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::vector<std::int64_t>> parts;
    const auto& v = elements();
    for (size_t i = 0; i < v.size(); i += 4096)
      parts.emplace_back(v.begin() + Int(i), v.begin() + Int(std::min(v.size(), i + 4096)));
    List<std::int64_t> xs = List<std::int64_t>::fromVectors(std::move(parts));
    benchmark::DoNotOptimize(strata::sum(std::move(xs)));
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_PackedPartsSum);

// Walking a held segment list twice (its length, then the range loop).
void BM_PackedHeldWalkTwice(benchmark::State& state) {
  const List<std::int64_t> xs(elements());
  for (auto _ : state) {
    Int n = strata::length(xs);
    std::int64_t s = 0;
    for (std::int64_t x : xs) s += x;
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_PackedHeldWalkTwice);

}  // namespace
