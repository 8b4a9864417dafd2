// Small-value Integer arithmetic against int64_t (the floor) and GMP's
// mpz_class (the peer), on the same operands in the same run. The counter
// gmp_allocs_per_op counts GMP allocations through mp_set_memory_functions;
// it must be 0 for Integer on values in the Int64 range.
#include <benchmark/benchmark.h>
#include <gmpxx.h>

#include <cstdint>
#include <random>
#include <vector>

#include "strata/Kiln/Num/Integer.hpp"

namespace {

// Times addition, multiplication and floor division over one fixed operand set in three number
// types. A static object routes GMP's allocator through counting wrappers before main runs;
// operands builds the shared vectors on first use, and as converts them to the type under test.
// The Integer and mpz_class benchmarks read gAllocs after that conversion and call finish after
// the loop, so setup allocations stay out of the reported ratio. The int64_t ones report no
// allocation counter.
long gAllocs = 0;
void* (*gAlloc)(size_t);
void* (*gRealloc)(void*, size_t, size_t);
void (*gFree)(void*, size_t);
void* countAlloc(size_t n) { ++gAllocs; return gAlloc(n); }
// A resize counts as one allocation, like a fresh block, so growth of an existing number shows up
// too.
void* countRealloc(void* p, size_t o, size_t n) { ++gAllocs; return gRealloc(p, o, n); }
struct InstallCounter {
  InstallCounter() {
    // The originals must be saved before the switch, because the wrappers forward to them. Blocks
    // obtained earlier can still be resized or freed afterwards, since the same underlying
    // allocator handles them.
    mp_get_memory_functions(&gAlloc, &gRealloc, &gFree);
    mp_set_memory_functions(countAlloc, countRealloc, gFree);
  }
} installCounter;

constexpr std::size_t kN = 1024;

// Operands of calendar size: sums, products and quotients stay in range.
const std::vector<int64_t>& operands(int which) {
  static std::vector<int64_t> a, b;
  // The first call fills both vectors, whichever one it asks for, so the draws interleave in one
  // fixed order.
  if (a.empty()) {
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<int64_t> d(-2000000, 2000000);
    a.resize(kN);
    b.resize(kN);
    for (std::size_t i = 0; i < kN; ++i) {
      a[i] = d(rng);
      // Integer division truncates, so a draw of 57 gives 0 and is drawn again: b later serves as
      // a divisor. It stays within 20000 of zero, which bounds a product by 4*10^10.
      do b[i] = d(rng) / 100; while (b[i] == 0);
    }
  }
  return which == 0 ? a : b;
}

template <class T>
std::vector<T> as(int which) {
  std::vector<T> out;
  // mpz_class can be built from long but not from long long, which int64_t is on some platforms.
  for (int64_t x : operands(which)) out.push_back(T(static_cast<long>(x)));
  return out;
}

void finish(benchmark::State& state, long allocsBefore) {
  state.counters["gmp_allocs_per_op"] =
      benchmark::Counter(static_cast<double>(gAllocs - allocsBefore) /
                         static_cast<double>(state.iterations()));
}

// -- add ------------------------------------------------------------------------
void BM_Add_Int64(benchmark::State& state) {
  auto a = operands(0), b = operands(1);
  std::size_t i = 0;
  for (auto _ : state) {
    int64_t s = a[i] + b[i];
    benchmark::DoNotOptimize(s);
    i = (i + 1) % kN;
  }
}
void BM_Add_Integer(benchmark::State& state) {
  auto a = as<strata::Integer>(0), b = as<strata::Integer>(1);
  long before = gAllocs;
  std::size_t i = 0;
  for (auto _ : state) {
    strata::Integer s = a[i] + b[i];
    benchmark::DoNotOptimize(s);
    i = (i + 1) % kN;
  }
  finish(state, before);
}
void BM_Add_MpzClass(benchmark::State& state) {
  auto a = as<mpz_class>(0), b = as<mpz_class>(1);
  long before = gAllocs;
  std::size_t i = 0;
  for (auto _ : state) {
    // The sum of two mpz_class values is an unevaluated expression object; naming the result type
    // makes the addition happen here, which auto would not.
    mpz_class s = a[i] + b[i];
    benchmark::DoNotOptimize(s.get_mpz_t());
    i = (i + 1) % kN;
  }
  finish(state, before);
}

// -- multiply -------------------------------------------------------------------
void BM_Mul_Int64(benchmark::State& state) {
  auto a = operands(0), b = operands(1);
  std::size_t i = 0;
  for (auto _ : state) {
    int64_t s = a[i] * b[i];
    benchmark::DoNotOptimize(s);
    i = (i + 1) % kN;
  }
}
void BM_Mul_Integer(benchmark::State& state) {
  auto a = as<strata::Integer>(0), b = as<strata::Integer>(1);
  long before = gAllocs;
  std::size_t i = 0;
  for (auto _ : state) {
    strata::Integer s = a[i] * b[i];
    benchmark::DoNotOptimize(s);
    i = (i + 1) % kN;
  }
  finish(state, before);
}
void BM_Mul_MpzClass(benchmark::State& state) {
  auto a = as<mpz_class>(0), b = as<mpz_class>(1);
  long before = gAllocs;
  std::size_t i = 0;
  for (auto _ : state) {
    mpz_class s = a[i] * b[i];
    benchmark::DoNotOptimize(s.get_mpz_t());
    i = (i + 1) % kN;
  }
  finish(state, before);
}

// -- floor divMod ---------------------------------------------------------------
void BM_DivMod_Int64(benchmark::State& state) {
  auto a = operands(0), b = operands(1);
  std::size_t i = 0;
  for (auto _ : state) {
    auto qr = strata::divMod(a[i], b[i]);
    benchmark::DoNotOptimize(qr);
    i = (i + 1) % kN;
  }
}
void BM_DivMod_Integer(benchmark::State& state) {
  auto a = as<strata::Integer>(0), b = as<strata::Integer>(1);
  long before = gAllocs;
  std::size_t i = 0;
  for (auto _ : state) {
    auto qr = strata::divMod(a[i], b[i]);
    benchmark::DoNotOptimize(qr);
    i = (i + 1) % kN;
  }
  finish(state, before);
}
void BM_DivMod_MpzClass(benchmark::State& state) {
  auto a = as<mpz_class>(0), b = as<mpz_class>(1);
  long before = gAllocs;
  std::size_t i = 0;
  for (auto _ : state) {
    mpz_class q, r;
    // The quotient rounds toward minus infinity and the remainder takes the divisor's sign: -7 by
    // 2 gives -4 and 1, where truncation would give -3 and -1.
    mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a[i].get_mpz_t(), b[i].get_mpz_t());
    benchmark::DoNotOptimize(q.get_mpz_t());
    benchmark::DoNotOptimize(r.get_mpz_t());
    i = (i + 1) % kN;
  }
  finish(state, before);
}

}  // namespace

BENCHMARK(BM_Add_Int64);
BENCHMARK(BM_Add_Integer);
BENCHMARK(BM_Add_MpzClass);
BENCHMARK(BM_Mul_Int64);
BENCHMARK(BM_Mul_Integer);
BENCHMARK(BM_Mul_MpzClass);
BENCHMARK(BM_DivMod_Int64);
BENCHMARK(BM_DivMod_Integer);
BENCHMARK(BM_DivMod_MpzClass);
