// A million-step IO loop beside a plain C++ loop calling the same function,
// in the forms a program writes it: recursion through bind (each step built
// as it runs), one action repeated (replicateM_), forM_ over a list, and an
// action built ahead as a chain of a million binds, run alone. The function
// is a bare counter update, an IORef update (a compare-and-swap loop) or an
// atomic add.
#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "strata/Data/Foldable.hpp"
#include "strata/Data/IORef.hpp"
#include "strata/System/IO.hpp"

namespace {

using strata::Int;
using strata::IO;
using strata::TyIO;
using strata::Unit;

constexpr Int kSteps = 1'000'000;

Int counter = 0;
[[gnu::noinline]] void bump(Int i) { counter += i; }

strata::IORef<Int> cell(0);
[[gnu::noinline]] void record(Int i) {
  cell.modify([i](const Int& x) { return std::pair<Int, Unit>(x + i, strata::unit); });
}

std::atomic<Int> total(0);
[[gnu::noinline]] void atomicAdd(Int i) { total.fetch_add(i, std::memory_order_relaxed); }

template <void (*Fn)(Int)>
void BM_PlainLoop(benchmark::State& state) {
  for (auto _ : state) {
    for (Int i = 0; i < kSteps; ++i) Fn(i);
    benchmark::DoNotOptimize(counter);
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_PlainLoop<bump>);
BENCHMARK(BM_PlainLoop<record>);
BENCHMARK(BM_PlainLoop<atomicAdd>);

template <void (*Fn)(Int)>
IO<Unit> loop(Int i) {
  if (i == kSteps) return strata::pure<TyIO>(strata::unit);
  return strata::bind(strata::io([i] { Fn(i); }), [i](Unit) { return loop<Fn>(i + 1); });
}

template <void (*Fn)(Int)>
void BM_IOBindLoop(benchmark::State& state) {
  for (auto _ : state) strata::runIO(loop<Fn>(0));
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_IOBindLoop<bump>);
BENCHMARK(BM_IOBindLoop<record>);
BENCHMARK(BM_IOBindLoop<atomicAdd>);

template <void (*Fn)(Int)>
void BM_IOReplicate(benchmark::State& state) {
  Int i = 0;
  IO<Unit> step = strata::io([&i] { Fn(i++); });
  for (auto _ : state) strata::runIO(strata::replicateM_(kSteps, step));
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_IOReplicate<bump>);
BENCHMARK(BM_IOReplicate<record>);
BENCHMARK(BM_IOReplicate<atomicAdd>);

template <void (*Fn)(Int)>
void BM_IOForM(benchmark::State& state) {
  std::vector<Int> v(kSteps);
  for (Int i = 0; i < kSteps; ++i) v[size_t(i)] = i;
  strata::List<Int> xs(std::move(v));  // packed: the walk itself costs little
  for (auto _ : state) strata::runIO(strata::forM_(xs, [](Int i) { return strata::io([i] { Fn(i); }); }));
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_IOForM<bump>);
BENCHMARK(BM_IOForM<record>);
BENCHMARK(BM_IOForM<atomicAdd>);

template <void (*Fn)(Int)>
void BM_IOBuiltChainRun(benchmark::State& state) {
  IO<Int> acc = strata::pure<TyIO>(Int(0));
  for (Int i = 0; i < kSteps; ++i) acc = strata::bind(acc, [](Int x) { return strata::io([x] { Fn(x); return x + 1; }); });
  for (auto _ : state) benchmark::DoNotOptimize(strata::runIO(acc));
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_IOBuiltChainRun<bump>);
BENCHMARK(BM_IOBuiltChainRun<record>);
BENCHMARK(BM_IOBuiltChainRun<atomicAdd>);

}  // namespace
