// State variables against the machine's own atomics, in one run: get, set
// and update of an IORef of Int beside an atomic 64-bit load, store and
// compare-exchange loop. Each accessor action is built once and run per
// iteration (an action is a value and may be run again), and built and run
// per iteration as a program that writes `get(r)` inline does.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>

#include "strata/Data/Accessor.hpp"

namespace {

using strata::Int;
using strata::IORef;
using strata::runIO;
namespace acc = strata::accessor;

std::atomic<std::int64_t> atom{0};
IORef<Int> ref(0);

void BM_AtomicLoad(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(atom.load(std::memory_order_seq_cst));
}
void BM_AtomicStore(benchmark::State& state) {
  std::int64_t i = 0;
  for (auto _ : state) atom.store(++i, std::memory_order_seq_cst);
}
void BM_AtomicCasLoop(benchmark::State& state) {
  for (auto _ : state) {
    std::int64_t old = atom.load(std::memory_order_relaxed);
    while (!atom.compare_exchange_weak(old, old + 1)) {
    }
  }
}

void BM_AccessorGet(benchmark::State& state) {
  auto act = acc::get(ref);
  for (auto _ : state) benchmark::DoNotOptimize(runIO(act));
}
void BM_AccessorSet(benchmark::State& state) {
  auto act = acc::set(ref, Int(7));
  for (auto _ : state) runIO(act);
}
void BM_AccessorUpdate(benchmark::State& state) {
  auto act = acc::update(ref, [](Int x) { return x + 1; });
  for (auto _ : state) runIO(act);
}
void BM_AccessorGetBuilt(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(runIO(acc::get(ref)));
}
void BM_AccessorSetBuilt(benchmark::State& state) {
  Int i = 0;
  for (auto _ : state) runIO(acc::set(ref, ++i));
}
void BM_AccessorUpdateBuilt(benchmark::State& state) {
  for (auto _ : state) runIO(acc::update(ref, [](Int x) { return x + 1; }));
}

BENCHMARK(BM_AtomicLoad);
BENCHMARK(BM_AccessorGet);
BENCHMARK(BM_AccessorGetBuilt);
BENCHMARK(BM_AtomicStore);
BENCHMARK(BM_AccessorSet);
BENCHMARK(BM_AccessorSetBuilt);
BENCHMARK(BM_AtomicCasLoop);
BENCHMARK(BM_AccessorUpdate);
BENCHMARK(BM_AccessorUpdateBuilt);

}  // namespace
