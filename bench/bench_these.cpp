// Encoding and decoding a list of 10^6 These<Int64, Int64> against a hand
// loop writing and reading the same big-endian bytes (an 8-byte tag, then
// the fields) in a std::vector<uint8_t>.
#include <benchmark/benchmark.h>
#include <endian.h>

#include <cstring>
#include <vector>

#include "Data/Binary.hpp"
#include "Data/These.hpp"

using namespace strata;
using strata::these::These;

namespace {

constexpr size_t kCount = 1000000;
using T = These<Int64, Int64>;

const List<T>& values() {
  static const List<T> v = [] {
    std::vector<T> r;
    r.reserve(kCount);
    Word64 x = 0x243F6A8885A308D3ULL;
    for (size_t i = 0; i < kCount; ++i) {
      x = x * 6364136223846793005ULL + 1442695040888963407ULL;
      Int64 a = Int64(x >> 3), b = Int64(x >> 7);
      r.push_back(x % 3 == 0 ? T(these::This(a)) : x % 3 == 1 ? T(these::That(b)) : T(a, b));
    }
    return List<T>(r);
  }();
  return v;
}

void put64(std::vector<uint8_t>& out, uint64_t w) {
  w = htobe64(w);
  const size_t n = out.size();
  out.resize(n + 8);
  std::memcpy(out.data() + n, &w, 8);
}
uint64_t get64(const uint8_t*& p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  p += 8;
  return be64toh(w);
}

std::vector<uint8_t> handEncode(const List<T>& xs) {
  std::vector<uint8_t> out;
  out.reserve(8 + kCount * 24);
  put64(out, kCount);
  for (const T& t : xs) {
    put64(out, t.index());
    if (!t.isThat()) put64(out, Word64(t.here()));
    if (!t.isThis()) put64(out, Word64(t.there()));
  }
  return out;
}

void EncodeThese_Binary(benchmark::State& state) {
  const List<T>& xs = values();
  for (auto _ : state) {
    auto out = binary::encode(xs);
    Int n = 0;
    for (const auto& c : out.chunks()) n += c.length();
    benchmark::DoNotOptimize(n);
  }
}
void EncodeThese_HandLoop(benchmark::State& state) {
  const List<T>& xs = values();
  for (auto _ : state) benchmark::DoNotOptimize(handEncode(xs).size());
}

void DecodeThese_Binary(benchmark::State& state) {
  auto in = binary::encode(values());
  for (auto _ : state) benchmark::DoNotOptimize(binary::decode<List<T>>(in).null());
}
void DecodeThese_HandLoop(benchmark::State& state) {
  std::vector<uint8_t> in = handEncode(values());
  for (auto _ : state) {
    const uint8_t* p = in.data();
    uint64_t n = get64(p);
    std::vector<T> out;
    out.reserve(n);
    for (uint64_t i = 0; i < n; ++i) {
      uint64_t tag = get64(p);
      if (tag == 0) out.emplace_back(these::This(Int64(get64(p))));
      else if (tag == 1) out.emplace_back(these::That(Int64(get64(p))));
      else {
        Int64 a = Int64(get64(p));
        out.emplace_back(a, Int64(get64(p)));
      }
    }
    benchmark::DoNotOptimize(List<T>(out).null());
  }
}

}  // namespace

BENCHMARK(EncodeThese_Binary)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeThese_HandLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeThese_Binary)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeThese_HandLoop)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
