// The platform list against std::forward_list: build a million cells front
// first, sum them, drop them. Also the on-demand forms (a deferred range,
// a mapped list) to show what a deferred cell costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <forward_list>
#include <numeric>

#include "strata/List.hpp"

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

}  // namespace
