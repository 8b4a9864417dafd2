// What the stack-room checks cost where evaluation stays shallow: a right
// fold whose step forces the rest, left folds, recursion through IO's bind
// and chains of state steps over Identity and Maybe, each a thousand to a
// hundred thousand steps deep, beside the plain C++ loop doing the same
// arithmetic. The before/after ratio of each row is in docs/benchmarks.md.
#include <benchmark/benchmark.h>

#include <forward_list>
#include <numeric>

#include "strata/Control/Monad/Trans/State/Lazy.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Data/List.hpp"
#include "strata/System/IO.hpp"

namespace {

using strata::Int;
using strata::Lazy;
using strata::List;

constexpr Int kFold = 1000;       // a right fold nests a frame per element
constexpr Int kLoop = 100000;

void BM_PeerForwardListSum(benchmark::State& state) {
  std::forward_list<Int> xs;
  for (Int i = kLoop; i >= 1; --i) xs.push_front(i);
  for (auto _ : state) benchmark::DoNotOptimize(std::accumulate(xs.begin(), xs.end(), Int(0)));
  state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_PeerForwardListSum);

// The peer of the right fold: a recursive sum over the same cells.
Int recSum(std::forward_list<Int>::const_iterator i, std::forward_list<Int>::const_iterator e) {
  return i == e ? 0 : *i + recSum(std::next(i), e);
}
void BM_PeerRecursiveSum(benchmark::State& state) {
  std::forward_list<Int> xs;
  for (Int i = kFold; i >= 1; --i) xs.push_front(i);
  for (auto _ : state) benchmark::DoNotOptimize(recSum(xs.cbegin(), xs.cend()));
  state.SetItemsProcessed(state.iterations() * kFold);
}
BENCHMARK(BM_PeerRecursiveSum);

void BM_ListFoldrForcingRest(benchmark::State& state) {
  List<Int> xs = strata::rangeFromTo(Int(1), kFold);
  (void)strata::length(xs);
  for (auto _ : state)
    benchmark::DoNotOptimize(strata::foldr([](Int x, const Lazy<Int>& r) { return x + *r; }, Int(0), xs));
  state.SetItemsProcessed(state.iterations() * kFold);
}
BENCHMARK(BM_ListFoldrForcingRest);

void BM_ListFoldl(benchmark::State& state) {
  List<Int> xs = strata::rangeFromTo(Int(1), kLoop);
  (void)strata::length(xs);
  for (auto _ : state) benchmark::DoNotOptimize(strata::foldl([](Int a, Int x) { return a + x; }, Int(0), xs));
  state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_ListFoldl);

void BM_ListFoldlStrict(benchmark::State& state) {
  List<Int> xs = strata::rangeFromTo(Int(1), kLoop);
  (void)strata::length(xs);
  for (auto _ : state) benchmark::DoNotOptimize(strata::foldlStrict([](Int a, Int x) { return a + x; }, Int(0), xs));
  state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_ListFoldlStrict);

Int counter = 0;
strata::IO<strata::Unit> ioLoop(Int i) {
  if (i == kLoop) return strata::pure<strata::TyIO>(strata::unit);
  return strata::bind(strata::io([i] { counter += i; }), [i](strata::Unit) { return ioLoop(i + 1); });
}
void BM_IOBindLoop(benchmark::State& state) {
  for (auto _ : state) strata::runIO(ioLoop(0));
  benchmark::DoNotOptimize(counter);
  state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_IOBindLoop);

// Chains built once and run many times: the strict state carrier over
// Identity (its binds run in IO's machine loop), the lazy one and the strict
// one over Maybe (each bind runs its inner action and continuation nested).
template <class M>
M chainOf(const M& step, Int n) {
  M m = step;
  for (Int i = 1; i < n; ++i) m = strata::then(m, step);
  return m;
}
void BM_StrictStateChain(benchmark::State& state) {
  auto step = strata::strict::modify<Int>([](Int s) { return s + 1; });
  auto m = chainOf(step, kFold);
  for (auto _ : state) benchmark::DoNotOptimize(strata::strict::execState(m, Int(0)));
  state.SetItemsProcessed(state.iterations() * kFold);
}
BENCHMARK(BM_StrictStateChain);

void BM_LazyStateChain(benchmark::State& state) {
  auto step = strata::modify<Int>([](Int s) { return s + 1; });
  auto m = chainOf(step, kFold);
  for (auto _ : state) benchmark::DoNotOptimize(strata::execState(m, Int(0)));
  state.SetItemsProcessed(state.iterations() * kFold);
}
BENCHMARK(BM_LazyStateChain);

void BM_StrictStateMaybeChain(benchmark::State& state) {
  auto step = strata::strict::modify<Int, strata::TyMaybe>([](Int s) { return s + 1; });
  auto m = chainOf(step, kFold);
  for (auto _ : state) benchmark::DoNotOptimize(strata::strict::execStateT(m, Int(0)));
  state.SetItemsProcessed(state.iterations() * kFold);
}
BENCHMARK(BM_StrictStateMaybeChain);

}  // namespace
