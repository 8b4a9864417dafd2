// The text forms of numbers and Integer arithmetic above one word, beside
// what a C++ engineer would write: std::to_chars/std::from_chars for Int and
// Double, mpz_class for Integer (operands of 200 and 2,000 bits).
#include <benchmark/benchmark.h>
#include <gmpxx.h>

#include <charconv>
#include <random>
#include <string>
#include <vector>

#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

using namespace strata;

namespace {

// Runs each operation over a fixed pseudo-random input set, once through strata and once through
// the standard library or GMP, so the two rates can be compared. Word-sized cases share the cached
// vectors from ints() and doubles(), and the parsing cases turn them into text before the timed
// loop. Integer cases rebuild their operands from fixed seeds through bigs(), which gives both
// sides the same values. Each pass covers a whole set, and done() or bigDone() turns passes into
// items, so those counts must match the set sizes.
constexpr std::size_t kN = 1024;

const std::vector<Int>& ints() {
  static const std::vector<Int> v = [] {
    std::mt19937_64 rng(42);
    std::vector<Int> xs(kN);
    // The shift of 0 to 59 bits varies the magnitude, and so the number of digits; a 64-bit value
    // shifted by 59 keeps five bits, -16 to 15. The left operand of >> is evaluated first, so the
    // two draws come in a fixed order.
    for (auto& x : xs) x = static_cast<Int>(rng()) >> (rng() % 60);
    return xs;
  }();
  return v;
}
const std::vector<double>& doubles() {
  static const std::vector<double> v = [] {
    std::mt19937_64 rng(43);
    // The engine's sequence is fixed by the standard but the distribution's algorithm is not, so
    // these values repeat only with the same standard library.
    std::uniform_real_distribution<double> d(-1e6, 1e6);
    std::vector<double> xs(kN);
    for (auto& x : xs) x = d(rng);
    return xs;
  }();
  return v;
}
template <class T>
std::vector<std::string> textsOf(const std::vector<T>& xs) {
  std::vector<std::string> out;
  // show writes the texts for both readers, so read and std::from_chars parse identical strings.
  for (T x : xs) out.push_back(show(x));
  return out;
}
void done(benchmark::State& st) { st.SetItemsProcessed(st.iterations() * static_cast<std::int64_t>(kN)); }

void BM_ShowInt(benchmark::State& st) {
  for (auto _ : st)
    for (Int x : ints()) benchmark::DoNotOptimize(show(x));
  done(st);
}
void BM_ToCharsInt(benchmark::State& st) {
  for (auto _ : st)
    for (Int x : ints()) {
      // A signed 64-bit decimal needs at most 20 characters. to_chars writes no terminator, so the
      // length comes from r.ptr.
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, x);
      benchmark::DoNotOptimize(std::string(buf, r.ptr));
    }
  done(st);
}
void BM_ReadInt(benchmark::State& st) {
  const auto ts = textsOf(ints());
  for (auto _ : st)
    for (const auto& t : ts) benchmark::DoNotOptimize(read<Int>(t));
  done(st);
}
void BM_FromCharsInt(benchmark::State& st) {
  const auto ts = textsOf(ints());
  for (auto _ : st)
    for (const auto& t : ts) {
      // from_chars leaves its target untouched when it fails, so x starts with a defined value.
      Int x = 0;
      std::from_chars(t.data(), t.data() + t.size(), x);
      benchmark::DoNotOptimize(x);
    }
  done(st);
}
void BM_ShowDouble(benchmark::State& st) {
  for (auto _ : st)
    for (double x : doubles()) benchmark::DoNotOptimize(show(x));
  done(st);
}
void BM_ToCharsDouble(benchmark::State& st) {
  for (auto _ : st)
    for (double x : doubles()) {
      // The shortest round-trip form of a double takes at most 24 characters, as in
      // -2.2250738585072014e-308, so 32 bytes suffice.
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, x);
      benchmark::DoNotOptimize(std::string(buf, r.ptr));
    }
  done(st);
}
void BM_ReadDouble(benchmark::State& st) {
  const auto ts = textsOf(doubles());
  for (auto _ : st)
    for (const auto& t : ts) benchmark::DoNotOptimize(read<double>(t));
  done(st);
}
void BM_FromCharsDouble(benchmark::State& st) {
  const auto ts = textsOf(doubles());
  for (auto _ : st)
    for (const auto& t : ts) {
      double x = 0;
      std::from_chars(t.data(), t.data() + t.size(), x);
      benchmark::DoNotOptimize(x);
    }
  done(st);
}

// Operands of the given width in bits, as mpz_class and as Integer.
std::vector<mpz_class> bigs(unsigned bits, unsigned long seed) {
  gmp_randclass r(gmp_randinit_default);
  r.seed(seed);
  std::vector<mpz_class> v;
  // get_z_bits gives 0 to 2^bits - 1, so adding 1 rules out zero and keeps every operand usable as
  // a divisor. A draw may have leading zero bits, so the width is an upper figure, not exact.
  for (std::size_t i = 0; i < 64; ++i) v.push_back(r.get_z_bits(bits) + 1);
  return v;
}
std::vector<Integer> asInteger(const std::vector<mpz_class>& zs) {
  std::vector<Integer> v;
  for (const auto& z : zs) v.push_back(Integer::fromMpz(z.get_mpz_t()));
  return v;
}
// The 64 is the number of operands bigs() makes; change both together.
void bigDone(benchmark::State& st) { st.SetItemsProcessed(st.iterations() * 64); }

template <class Op>
void integerBinary(benchmark::State& st, unsigned bitsB, Op op) {
  const auto a = asInteger(bigs(static_cast<unsigned>(st.range(0)), 1));
  // A bitsB of zero means the same width as the left operand. The second seed keeps b from
  // repeating a when the widths are equal, and both vectors hold 64 elements, so one index serves
  // both.
  const auto b = asInteger(bigs(bitsB ? bitsB : static_cast<unsigned>(st.range(0)), 2));
  for (auto _ : st)
    for (std::size_t i = 0; i < a.size(); ++i) benchmark::DoNotOptimize(op(a[i], b[i]));
  bigDone(st);
}
template <class Op>
void mpzBinary(benchmark::State& st, unsigned bitsB, Op op) {
  const auto a = bigs(static_cast<unsigned>(st.range(0)), 1);
  const auto b = bigs(bitsB ? bitsB : static_cast<unsigned>(st.range(0)), 2);
  for (auto _ : st)
    for (std::size_t i = 0; i < a.size(); ++i) {
      // The named result gives DoNotOptimize a finished number to hold on to, and its destruction
      // is part of the timed work.
      mpz_class r = op(a[i], b[i]);
      benchmark::DoNotOptimize(r.get_mpz_t());
    }
  bigDone(st);
}

void BM_IntegerMul(benchmark::State& st) { integerBinary(st, 0, [](const Integer& x, const Integer& y) { return x * y; }); }
// In gmpxx, x * y is an unevaluated expression that refers to its operands; converting it to
// mpz_class performs the multiplication inside the lambda.
void BM_MpzMul(benchmark::State& st) { mpzBinary(st, 0, [](const mpz_class& x, const mpz_class& y) { return mpz_class(x * y); }); }
// A divisor of half the dividend's width.
void BM_IntegerDiv(benchmark::State& st) {
  // For the argument 200 the divisor is drawn from 100 bits, which leaves a quotient of roughly
  // 100 bits.
  integerBinary(st, static_cast<unsigned>(st.range(0) / 2), [](const Integer& x, const Integer& y) { return div(x, y); });
}
void BM_MpzDiv(benchmark::State& st) {
  mpzBinary(st, static_cast<unsigned>(st.range(0) / 2), [](const mpz_class& x, const mpz_class& y) {
    mpz_class q;
    // fdiv rounds the quotient towards negative infinity; with the positive operands from bigs()
    // this equals truncation.
    mpz_fdiv_q(q.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
    return q;
  });
}
void BM_IntegerGcd(benchmark::State& st) { integerBinary(st, 0, [](const Integer& x, const Integer& y) { return gcd(x, y); }); }
void BM_MpzGcd(benchmark::State& st) { mpzBinary(st, 0, [](const mpz_class& x, const mpz_class& y) { return mpz_class(gcd(x, y)); }); }
void BM_IntegerShow(benchmark::State& st) {
  const auto a = asInteger(bigs(static_cast<unsigned>(st.range(0)), 1));
  for (auto _ : st)
    for (const auto& x : a) benchmark::DoNotOptimize(show(x));
  bigDone(st);
}
void BM_MpzShow(benchmark::State& st) {
  const auto a = bigs(static_cast<unsigned>(st.range(0)), 1);
  for (auto _ : st)
    for (const auto& x : a) benchmark::DoNotOptimize(x.get_str());
  bigDone(st);
}

}  // namespace

BENCHMARK(BM_ShowInt);
BENCHMARK(BM_ToCharsInt);
BENCHMARK(BM_ReadInt);
BENCHMARK(BM_FromCharsInt);
BENCHMARK(BM_ShowDouble);
BENCHMARK(BM_ToCharsDouble);
BENCHMARK(BM_ReadDouble);
BENCHMARK(BM_FromCharsDouble);
BENCHMARK(BM_IntegerMul)->Arg(200)->Arg(2000);
BENCHMARK(BM_MpzMul)->Arg(200)->Arg(2000);
BENCHMARK(BM_IntegerDiv)->Arg(200)->Arg(2000);
BENCHMARK(BM_MpzDiv)->Arg(200)->Arg(2000);
BENCHMARK(BM_IntegerGcd)->Arg(200)->Arg(2000);
BENCHMARK(BM_MpzGcd)->Arg(200)->Arg(2000);
BENCHMARK(BM_IntegerShow)->Arg(200)->Arg(2000);
BENCHMARK(BM_MpzShow)->Arg(200)->Arg(2000);
