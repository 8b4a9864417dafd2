// Encoding and decoding a list of 10^6 These<Int64, Int64> against a hand
// loop writing and reading the same big-endian bytes (an 8-byte tag, then
// the fields) through a pointer into storage allocated once, uninitialised
// (new[] of the worst-case size); the hand decoder reads into a
// std::vector<T> reserved once. Then reading a value inside growing nests
// of parentheses.
#include <benchmark/benchmark.h>
#include <endian.h>

#include <cstring>
#include <memory>
#include <vector>

#include "strata/Data/Binary.hpp"
#include "strata/Data/These.hpp"
#include "strata/Text/Read.hpp"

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

// What a competent hand encoder writes: a pointer into storage sized once
// for the worst case (24 bytes a value), trimmed at the end.
uint8_t* put64(uint8_t* p, uint64_t w) {
  w = htobe64(w);
  std::memcpy(p, &w, 8);
  return p + 8;
}
uint64_t get64(const uint8_t*& p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  p += 8;
  return be64toh(w);
}

struct Bytes {
  std::unique_ptr<uint8_t[]> data;
  size_t size;
};
Bytes handEncode(const List<T>& xs) {
  Bytes out{std::unique_ptr<uint8_t[]>(new uint8_t[8 + kCount * 24]), 0};
  uint8_t* p = put64(out.data.get(), kCount);
  for (const T& t : xs) {
    p = put64(p, t.index());
    if (!t.isThat()) p = put64(p, Word64(t.here()));
    if (!t.isThis()) p = put64(p, Word64(t.there()));
  }
  out.size = size_t(p - out.data.get());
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
  for (auto _ : state) benchmark::DoNotOptimize(handEncode(xs).size);
}

void DecodeThese_Binary(benchmark::State& state) {
  auto in = binary::encode(values());
  for (auto _ : state) benchmark::DoNotOptimize(binary::decode<List<T>>(in).null());
}
void DecodeThese_HandLoop(benchmark::State& state) {
  Bytes in = handEncode(values());
  for (auto _ : state) {
    const uint8_t* p = in.data.get();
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
    benchmark::DoNotOptimize(out.data());
  }
}

// A value inside n pairs of parentheses: the reading time should grow
// linearly with n.
void ReadTheseNested(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  const std::string text = std::string(n, '(') + "These 1 (-2)" + std::string(n, ')');
  for (auto _ : state) benchmark::DoNotOptimize(readMaybe<T>(text));
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(ReadTheseNested)->RangeMultiplier(2)->Range(250, 4000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(EncodeThese_Binary)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeThese_HandLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeThese_Binary)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeThese_HandLoop)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
