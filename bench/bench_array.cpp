// Element access and accumulation of unboxed arrays, side by side with
// std::vector<int64_t> (at and operator[]) and a hand-written counting loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "strata/Data/Array/Base.hpp"
#include "strata/Data/Array/IO.hpp"

using namespace strata;
namespace A = strata::array;

namespace {
// 65536 elements of 8 bytes make 512 KiB per table.
constexpr Int kN = 1 << 16;

// The fixed seed gives every caller the same 4096 positions, so the access benchmarks differ only
// in how they reach an element. The modulo keeps each index in [0, n) and needs n > 0. The count
// 4096 is repeated in the SetItemsProcessed calls and must change with them.
std::vector<Int> indicesFor(Int n) {
  std::mt19937_64 g(42);
  std::vector<Int> ix(4096);
  for (auto& i : ix) i = static_cast<Int>(g() % static_cast<std::uint64_t>(n));
  return ix;
}

// Built on the first call, which the benchmarks make before their timed loop. Cell i holds i, the
// same contents as vtable().
const A::UArray<Int, Int64>& table() {
  static const auto a = A::listArray<A::UArray<Int, Int64>>({0, kN - 1}, rangeFrom(Int64(0)));
  return a;
}
const std::vector<std::int64_t>& vtable() {
  static const std::vector<std::int64_t> v = [] {
    std::vector<std::int64_t> x(kN);
    for (Int i = 0; i < kN; ++i) x[static_cast<std::size_t>(i)] = i;
    return x;
  }();
  return v;
}

// The sum goes to DoNotOptimize so that the compiler can't drop the loads whose cost is being
// measured.
void BM_UArray_at(benchmark::State& st) {
  const auto& a = table();
  auto ix = indicesFor(kN);
  for (auto _ : st) {
    Int64 s = 0;
    for (Int i : ix) s += A::at(a, i);
    benchmark::DoNotOptimize(s);
  }
  st.SetItemsProcessed(st.iterations() * 4096);
}
void BM_UArray_unsafeAt(benchmark::State& st) {
  const auto& a = table();
  auto ix = indicesFor(kN);
  for (auto _ : st) {
    Int64 s = 0;
    // unsafeAt takes an offset, not an index; the two agree here because the lower bound is 0.
    for (Int i : ix) s += A::unsafeAt(a, i);
    benchmark::DoNotOptimize(s);
  }
  st.SetItemsProcessed(st.iterations() * 4096);
}
void BM_vector_at(benchmark::State& st) {
  const auto& v = vtable();
  auto ix = indicesFor(kN);
  for (auto _ : st) {
    std::int64_t s = 0;
    // The bounds-checked counterpart of A::at.
    for (Int i : ix) s += v.at(static_cast<std::size_t>(i));
    benchmark::DoNotOptimize(s);
  }
  st.SetItemsProcessed(st.iterations() * 4096);
}
void BM_vector_index(benchmark::State& st) {
  const auto& v = vtable();
  auto ix = indicesFor(kN);
  for (auto _ : st) {
    std::int64_t s = 0;
    for (Int i : ix) s += v[static_cast<std::size_t>(i)];
    benchmark::DoNotOptimize(s);
  }
  st.SetItemsProcessed(st.iterations() * 4096);
}

// One item is a read and a write of the same cell. The array is made once, outside the timed loop,
// so the increments pile up over iterations, and a position drawn twice is raised twice per pass.
void BM_IOUArray_readWrite(benchmark::State& st) {
  auto m = A::newArray_<A::IOUArray<Int, Int64>>({0, kN - 1});
  auto ix = indicesFor(kN);
  for (auto _ : st) {
    for (Int i : ix) A::writeArray(m, i, A::readArray(m, i) + 1);
    // Makes the stores count as observed, so they can't be left out or merged across iterations.
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * 4096);
}
void BM_vector_readWrite_at(benchmark::State& st) {
  std::vector<std::int64_t> v(kN);
  auto ix = indicesFor(kN);
  for (auto _ : st) {
    // Both accesses check the index, as readArray and writeArray do.
    for (Int i : ix) v.at(static_cast<std::size_t>(i)) = v.at(static_cast<std::size_t>(i)) + 1;
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * 4096);
}
void BM_vector_readWrite_index(benchmark::State& st) {
  std::vector<std::int64_t> v(kN);
  auto ix = indicesFor(kN);
  for (auto _ : st) {
    for (Int i : ix) v[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i)] + 1;
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * 4096);
}

constexpr Int kPairs = 1000000;
constexpr Int kBuckets = 1024;
// A million (bucket, value) pairs shared by both accumulation benchmarks, so they add up identical
// input.
const std::vector<std::pair<Int, Int>>& pairs() {
  static const auto ps = [] {
    std::mt19937_64 g(7);
    std::vector<std::pair<Int, Int>> v(kPairs);
    // A braced list is evaluated left to right, so the first draw is always the bucket, 0 to 1023,
    // and the second the value, 0 to 99.
    for (auto& p : v) p = {static_cast<Int>(g() % kBuckets), static_cast<Int>(g() % 100)};
    return v;
  }();
  return ps;
}

// Each iteration builds a new array, so allocating and filling 1024 cells is timed along with the
// additions.
void BM_accumArray(benchmark::State& st) {
  const auto& ps = pairs();
  for (auto _ : st) {
    auto a = A::accumArray<A::UArray<Int, Int>>([](Int x, Int y) { return x + y; }, Int(0), {0, kBuckets - 1}, ps);
    benchmark::DoNotOptimize(A::unsafeAt(a, 3));
  }
  st.SetItemsProcessed(st.iterations() * kPairs);
}
void BM_accum_handLoop(benchmark::State& st) {
  const auto& ps = pairs();
  for (auto _ : st) {
    // The zeroed vector is made inside the loop to match the new array accumArray returns each
    // time.
    std::vector<std::int64_t> h(kBuckets);
    for (const auto& [i, v] : ps) h.at(static_cast<std::size_t>(i)) += v;
    benchmark::DoNotOptimize(h[3]);
  }
  st.SetItemsProcessed(st.iterations() * kPairs);
}
}  // namespace

// Benchmarks run in the order registered, which puts the variants to be compared next to each
// other in the output.
BENCHMARK(BM_UArray_at);
BENCHMARK(BM_UArray_unsafeAt);
BENCHMARK(BM_vector_at);
BENCHMARK(BM_vector_index);
BENCHMARK(BM_IOUArray_readWrite);
BENCHMARK(BM_vector_readWrite_at);
BENCHMARK(BM_vector_readWrite_index);
BENCHMARK(BM_accumArray);
BENCHMARK(BM_accum_handLoop);
