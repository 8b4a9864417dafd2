// Floor logarithms and powers of magnitude against GMP in the same run:
// base 2 against mpz_sizeinbase(x, 2) - 1, base 10 and 7 against
// mpz_sizeinbase corrected by one mpz_pow_ui comparison, powers against
// mpz_pow_ui.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <random>
#include <vector>

#include "strata/Math/NumberTheory/Logarithms.hpp"
#include "strata/Math/NumberTheory/Powers/Integer.hpp"
#include "strata/Math/NumberTheory/Powers/Natural.hpp"

using namespace strata;

namespace {

// Times floor logarithms and integer powers beside GMP on equal inputs. Values holds each random
// number twice, as an Integer and as an mpz_t it must clear, and the logarithm benchmarks step
// through one of the two forms. The power benchmarks take a result size and a base as arguments
// and share exponentFor, so each side raises the same base to the same exponent.
struct Values {
  std::vector<Integer> ours;
  std::vector<mpz_t> peer;
  explicit Values(unsigned bits, std::size_t count = 256) : peer(count) {
    gmp_randstate_t st;
    gmp_randinit_mt(st);
    // Seeding with the size makes separately built Values of equal size and count hold the same
    // numbers, so both sides of a comparison see the same input.
    gmp_randseed_ui(st, bits);
    for (auto& z : peer) {
      mpz_init(z);
      mpz_urandomb(z, st, bits);
      // A random draw may have leading zero bits or be zero. Setting the top bit fixes the length:
      // 40 bits gives a value from 2^39 up to 2^40 - 1, whose base 2 logarithm is 39.
      mpz_setbit(z, bits - 1);
      ours.push_back(Integer::fromMpz(z));
    }
    gmp_randclear(st);
  }
  ~Values() {
    for (auto& z : peer) mpz_clear(z);
  }
};

// floor(log_b x): the digit count is exact or one high.
long peerLog(mpz_srcptr x, unsigned long b, mpz_ptr scratch) {
  long k = static_cast<long>(mpz_sizeinbase(x, static_cast<int>(b))) - 1;
  mpz_ui_pow_ui(scratch, b, static_cast<unsigned long>(k));
  // One comparison settles it. For x = 99 in base 10, a digit count of 3 gives k = 2, and 100 > 99
  // lowers it to 1; a count of 2 gives k = 1, and 10 <= 99 keeps it. The test is strict so that x
  // = 100 keeps 2. x must be positive.
  return mpz_cmp(scratch, x) > 0 ? k - 1 : k;
}

void Log2_Ours(benchmark::State& s) {
  Values v(static_cast<unsigned>(s.range(0)));
  std::size_t i = 0;
  for (auto _ : s) {
    benchmark::DoNotOptimize(magnitude::integerLog2(v.ours[i]));
    // The mask wraps the index only because the default count, 256, is a power of two; change both
    // together.
    i = (i + 1) & 255;
  }
}
void Log2_Gmp(benchmark::State& s) {
  Values v(static_cast<unsigned>(s.range(0)));
  std::size_t i = 0;
  for (auto _ : s) {
    benchmark::DoNotOptimize(static_cast<long>(mpz_sizeinbase(v.peer[i], 2)) - 1);
    i = (i + 1) & 255;
  }
}

template <int B>
void LogB_Ours(benchmark::State& s) {
  // The count of 16 must match the mask of 15 below.
  Values v(static_cast<unsigned>(s.range(0)), 16);
  const Integer b(B);
  std::size_t i = 0;
  for (auto _ : s) {
    if constexpr (B == 10) benchmark::DoNotOptimize(magnitude::integerLog10(v.ours[i]));
    else benchmark::DoNotOptimize(magnitude::integerLogBase(b, v.ours[i]));
    i = (i + 1) & 15;
  }
}
template <int B>
void LogB_Gmp(benchmark::State& s) {
  Values v(static_cast<unsigned>(s.range(0)), 16);
  mpz_t scratch;
  // Kept across iterations, so the peer reuses the space scratch has already grown to.
  mpz_init(scratch);
  std::size_t i = 0;
  for (auto _ : s) {
    benchmark::DoNotOptimize(peerLog(v.peer[i], B, scratch));
    i = (i + 1) & 15;
  }
  mpz_clear(scratch);
}

// Exponents giving results of about range(0) bits for the base range(1).
unsigned long exponentFor(benchmark::State& s) {
  // The cast rounds down: 1000 bits in base 3 gives 1000 / 1.585 = 630.9, so 630. The base must
  // exceed 1, since log2(1) is a zero divisor.
  return static_cast<unsigned long>(static_cast<double>(s.range(0)) / std::log2(static_cast<double>(s.range(1))));
}
void Power_Integer(benchmark::State& s) {
  const Integer b(static_cast<Int>(s.range(1)));
  const Int e = static_cast<Int>(exponentFor(s));
  for (auto _ : s) benchmark::DoNotOptimize(magnitude::integerPower(b, e));
}
void Power_Natural(benchmark::State& s) {
  const Natural b(static_cast<Int>(s.range(1)));
  const Int e = static_cast<Int>(exponentFor(s));
  for (auto _ : s) benchmark::DoNotOptimize(magnitude::naturalPower(b, e));
}
void Power_Gmp(benchmark::State& s) {
  mpz_t b, r;
  mpz_init_set_ui(b, static_cast<unsigned long>(s.range(1)));
  mpz_init(r);
  const unsigned long e = exponentFor(s);
  for (auto _ : s) {
    mpz_pow_ui(r, b, e);
    // The limb pointer is read after each power, as mpz_pow_ui may have moved the storage.
    benchmark::DoNotOptimize(r->_mp_d);
  }
  mpz_clear(b);
  mpz_clear(r);
}

// The peer returning a fresh value each time, as the ours do.
void Power_GmpFresh(benchmark::State& s) {
  mpz_t b;
  mpz_init_set_ui(b, static_cast<unsigned long>(s.range(1)));
  const unsigned long e = exponentFor(s);
  for (auto _ : s) {
    mpz_t r;
    mpz_init(r);
    mpz_pow_ui(r, b, e);
    benchmark::DoNotOptimize(r->_mp_d);
    mpz_clear(r);
  }
  mpz_clear(b);
}

}  // namespace

BENCHMARK(Log2_Ours)->Arg(40)->Arg(10000);
BENCHMARK(Log2_Gmp)->Arg(40)->Arg(10000);
BENCHMARK(LogB_Ours<10>)->Arg(10000);
BENCHMARK(LogB_Gmp<10>)->Arg(10000);
BENCHMARK(LogB_Ours<7>)->Arg(10000);
BENCHMARK(LogB_Gmp<7>)->Arg(10000);
// Each pair is result bits, then base. Swapped, {3, 1000} would give exponent 0 and time almost
// nothing.
BENCHMARK(Power_Integer)->Args({1000, 3})->Args({100000, 3})->Args({1000, 10})->Args({100000, 10})->Args({1000, 12345})->Args({100000, 12345});
BENCHMARK(Power_Natural)->Args({1000, 3})->Args({100000, 3})->Args({1000, 10})->Args({100000, 10})->Args({1000, 12345})->Args({100000, 12345});
BENCHMARK(Power_Gmp)->Args({1000, 3})->Args({100000, 3})->Args({1000, 10})->Args({100000, 10})->Args({1000, 12345})->Args({100000, 12345});
BENCHMARK(Power_GmpFresh)->Args({1000, 3})->Args({1000, 10})->Args({1000, 12345});
