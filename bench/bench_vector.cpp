// Boxed vectors side by side with std::vector<int64_t>: random indexing,
// map, filter (one pass into storage of the input's length), and the same
// map and filter run as a fused bundle built into one vector.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "strata/Data/Vector.hpp"

using namespace strata;
namespace V = strata::vector;

namespace {

// The vector is static, so each call resizes and refills the same storage, and the returned
// reference shows whatever the latest call wrote. Holding one across a call with another n would
// change its contents. Values repeat every 1000 elements: i = 143 gives 1001 % 1000 = 1.
const std::vector<std::int64_t>& stdInput(Int n) {
  static std::vector<std::int64_t> v;
  v.resize(static_cast<std::size_t>(n));
  for (Int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i * 7 % 1000;
  return v;
}
Vector<Int> ourInput(Int n) { return V::generate(n, [](Int i) { return i * 7 % 1000; }); }

// The fixed seed gives both index benchmarks the same 4096 positions for the same n. n must be
// positive: the remainder keeps each index in [0, n), and zero would divide by zero.
std::vector<Int> indicesFor(Int n) {
  std::mt19937_64 g(42);
  std::vector<Int> ix(4096);
  for (auto& i : ix) i = static_cast<Int>(g() % static_cast<std::uint64_t>(n));
  return ix;
}

void BM_Vector_index(benchmark::State& st) {
  Vector<Int> v = ourInput(st.range(0));
  auto ix = indicesFor(st.range(0));
  for (auto _ : st) {
    Int s = 0;
    // The indices were drawn with the same n as the vector's length, which keeps this read in
    // range. One iteration is 4096 reads, so the reported time is for the whole batch.
    for (Int i : ix) s += V::unsafeIndex(v, i);
    benchmark::DoNotOptimize(s);
  }
}
void BM_Std_index(benchmark::State& st) {
  const auto& v = stdInput(st.range(0));
  auto ix = indicesFor(st.range(0));
  for (auto _ : st) {
    std::int64_t s = 0;
    for (Int i : ix) s += v[static_cast<std::size_t>(i)];
    benchmark::DoNotOptimize(s);
  }
}

void BM_Vector_map(benchmark::State& st) {
  Vector<Int> v = ourInput(st.range(0));
  for (auto _ : st) benchmark::DoNotOptimize(V::map([](Int x) { return x * 3 + 1; }, v));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
void BM_Std_map(benchmark::State& st) {
  const auto& v = stdInput(st.range(0));
  for (auto _ : st) {
    // Uninitialised storage, so each element is written once (a sized
    // vector would zero-fill first).
    auto r = std::make_unique_for_overwrite<std::int64_t[]>(v.size());
    std::transform(v.begin(), v.end(), r.get(), [](std::int64_t x) { return x * 3 + 1; });
    benchmark::DoNotOptimize(r.get());
  }
  // The buffer is freed at the end of each iteration, so the time covers allocation and release as
  // well as the loop.
  st.SetItemsProcessed(st.iterations() * st.range(0));
}

void BM_Vector_filter(benchmark::State& st) {
  Vector<Int> v = ourInput(st.range(0));
  for (auto _ : st) benchmark::DoNotOptimize(V::filter([](Int x) { return x % 3 != 0; }, v));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
void BM_Std_filter(benchmark::State& st) {
  const auto& v = stdInput(st.range(0));
  for (auto _ : st) {
    std::vector<std::int64_t> r;
    // Reserving the input's length means push_back never reallocates, however many elements pass.
    r.reserve(v.size());
    std::copy_if(v.begin(), v.end(), std::back_inserter(r), [](std::int64_t x) { return x % 3 != 0; });
    benchmark::DoNotOptimize(r.data());
  }
  // Items are input elements examined, not the ones kept.
  st.SetItemsProcessed(st.iterations() * st.range(0));
}

// map then filter through the bundle: one pass, one allocation of n.
void BM_Vector_fusedMapFilter(benchmark::State& st) {
  Vector<Int> v = ourInput(st.range(0));
  for (auto _ : st) {
    // The inner map runs first, so the predicate sees 3x + 1: 7 becomes 22 and stays, 14 becomes
    // 43 and is dropped.
    auto b = V::bundle::filter([](Int x) { return x % 2 == 0; },
                               V::bundle::map([](Int x) { return x * 3 + 1; }, V::stream(v)));
    benchmark::DoNotOptimize(V::unstream(b));
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
void BM_Std_mapFilter(benchmark::State& st) {
  const auto& v = stdInput(st.range(0));
  for (auto _ : st) {
    std::vector<std::int64_t> r;
    r.reserve(v.size());
    for (std::int64_t x : v)
      if (std::int64_t y = x * 3 + 1; y % 2 == 0) r.push_back(y);
    benchmark::DoNotOptimize(r.data());
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}

}  // namespace

// Each pair must keep the same argument, or its two times are not comparable.
BENCHMARK(BM_Vector_index)->Arg(1 << 16);
BENCHMARK(BM_Std_index)->Arg(1 << 16);
BENCHMARK(BM_Vector_map)->Arg(1 << 16);
BENCHMARK(BM_Std_map)->Arg(1 << 16);
BENCHMARK(BM_Vector_filter)->Arg(1 << 16);
BENCHMARK(BM_Std_filter)->Arg(1 << 16);
BENCHMARK(BM_Vector_fusedMapFilter)->Arg(1 << 16);
BENCHMARK(BM_Std_mapFilter)->Arg(1 << 16);
