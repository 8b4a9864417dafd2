// Hashing against the plain loops it should match: the byte hash against a
// hand FNV-1 loop (and XXH3 for context, when its header is installed), the
// salted scalar hashes against the same multiply-xor fold written by hand,
// text and list hashes against a hand loop over the same data.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <numeric>
#include <vector>

#include "strata/Data/Hashable.hpp"

#if __has_include(<xxhash.h>)
#define XXH_INLINE_ALL
#include <xxhash.h>
#define STRATA_HAVE_XXH3 1
#endif

using namespace strata;
using namespace strata::hashable;

namespace {

// The peer: FNV-1 over a buffer, as one would write it in C.
std::uint64_t plainFnv1(const unsigned char* p, std::size_t n, std::uint64_t h) {
  for (std::size_t i = 0; i < n; ++i) h = (h * 0x100000001b3ull) ^ p[i];
  return h;
}

std::vector<unsigned char> bytes(std::size_t n) {
  std::vector<unsigned char> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 131 + 7);
  return v;
}

void BM_PlainFnv1(benchmark::State& st) {
  auto v = bytes(std::size_t(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(plainFnv1(v.data(), v.size(), 0xcbf29ce484222325ull));
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
void BM_HashableFnvHash(benchmark::State& st) {
  auto v = bytes(std::size_t(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(hashable_fnv_hash(v.data(), Int(v.size()), defaultSalt));
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
void BM_ByteStringHash(benchmark::State& st) {
  auto v = bytes(std::size_t(st.range(0)));
  auto b = bytestring::ByteString::copy(v.data(), Int(v.size()));
  for (auto _ : st) benchmark::DoNotOptimize(hash(b));
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
#ifdef STRATA_HAVE_XXH3
void BM_Xxh3(benchmark::State& st) {
  auto v = bytes(std::size_t(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(XXH3_64bits(v.data(), v.size()));
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_Xxh3)->Arg(16)->Arg(1024)->Arg(1 << 20);
#endif
BENCHMARK(BM_PlainFnv1)->Arg(16)->Arg(1024)->Arg(1 << 20);
BENCHMARK(BM_HashableFnvHash)->Arg(16)->Arg(1024)->Arg(1 << 20);
BENCHMARK(BM_ByteStringHash)->Arg(16)->Arg(1024)->Arg(1 << 20);

// The salted hash of a 16-byte string, each result the salt of the next so
// the loop runs at the latency of the mixing chain: against the plain loop
// over the same bytes, once with the length mixed first as the string hash
// does (the same work) and once without it.
constexpr std::uint64_t fnvP = 0x100000001b3ull;
void BM_PlainFnv1Chained16(benchmark::State& st) {
  auto v = bytes(16);
  std::uint64_t s = 0xcbf29ce484222325ull;
  for (auto _ : st) {
    s = plainFnv1(v.data(), v.size(), s);
    benchmark::DoNotOptimize(s);
  }
  st.SetBytesProcessed(st.iterations() * 16);
}
void BM_PlainFnv1LengthFirstChained16(benchmark::State& st) {
  auto v = bytes(16);
  std::uint64_t s = 0xcbf29ce484222325ull;
  for (auto _ : st) {
    s = plainFnv1(v.data(), v.size(), (s * fnvP) ^ v.size());
    benchmark::DoNotOptimize(s);
  }
  st.SetBytesProcessed(st.iterations() * 16);
}
void BM_ByteStringHashWithSaltChained16(benchmark::State& st) {
  auto v = bytes(16);
  auto b = bytestring::ByteString::copy(v.data(), Int(v.size()));
  Int s = defaultSalt;
  for (auto _ : st) {
    s = hashWithSalt(s, b);
    benchmark::DoNotOptimize(s);
  }
  st.SetBytesProcessed(st.iterations() * 16);
}
BENCHMARK(BM_PlainFnv1Chained16);
BENCHMARK(BM_PlainFnv1LengthFirstChained16);
BENCHMARK(BM_ByteStringHashWithSaltChained16);

// Scalars: a stream of values folded into one salt, each hash taking the
// previous result as its salt (so no multiply can be hoisted out of the
// loop), against the same fold written by hand.
template <class T>
std::vector<T> scalars() {
  std::vector<T> v(1024);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<T>(i * 2654435761u + 1);
  return v;
}
// The word each scalar mixes in, written out: the value itself, and for a
// Double its bits xor K, 0 for both zeros.
std::uint64_t handWord(Int x) { return std::uint64_t(x); }
std::uint64_t handWord(Word64 x) { return x; }
std::uint64_t handWord(Double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, 8);
  return x == 0.0 ? 0 : bits ^ 0xaf63bd4c8601b7dfull;
}
template <class T>
void BM_HandMix(benchmark::State& st) {
  auto v = scalars<T>();
  for (auto _ : st) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const T& x : v) h = (h * fnvP) ^ handWord(x);
    benchmark::DoNotOptimize(h);
  }
  st.SetItemsProcessed(st.iterations() * Int(v.size()));
}
template <class T>
void BM_HashWithSalt(benchmark::State& st) {
  auto v = scalars<T>();
  for (auto _ : st) {
    Int h = defaultSalt;
    for (const T& x : v) h = hashWithSalt(h, x);
    benchmark::DoNotOptimize(h);
  }
  st.SetItemsProcessed(st.iterations() * Int(v.size()));
}
BENCHMARK(BM_HandMix<Int>);
BENCHMARK(BM_HashWithSalt<Int>);
BENCHMARK(BM_HandMix<Word64>);
BENCHMARK(BM_HashWithSalt<Word64>);
BENCHMARK(BM_HandMix<Double>);
BENCHMARK(BM_HashWithSalt<Double>);

// The unsalted hash of each Double on its own, against std::hash<double>
// (a byte hash of its own, so a real peer): the hashes of a stream, summed.
template <class T>
void BM_StdHash(benchmark::State& st) {
  auto v = scalars<T>();
  std::hash<T> h;
  for (auto _ : st) {
    std::size_t acc = 0;
    for (const T& x : v) acc += h(x);
    benchmark::DoNotOptimize(acc);
  }
  st.SetItemsProcessed(st.iterations() * Int(v.size()));
}
template <class T>
void BM_Hash(benchmark::State& st) {
  auto v = scalars<T>();
  for (auto _ : st) {
    Word64 acc = 0;
    for (const T& x : v) acc += Word64(hash(x));
    benchmark::DoNotOptimize(acc);
  }
  st.SetItemsProcessed(st.iterations() * Int(v.size()));
}
BENCHMARK(BM_StdHash<Double>);
BENCHMARK(BM_Hash<Double>);

// A 20-byte text: the hash against the plain loop over the same bytes with
// the length mixed first.
void BM_PlainFnv1Text20(benchmark::State& st) {
  text::Text t = text::Text::pack("twenty bytes of text");
  for (auto _ : st) {
    std::uint64_t s = (0xcbf29ce484222325ull * 0x100000001b3ull) ^ std::uint64_t(t.lengthWord8());
    benchmark::DoNotOptimize(plainFnv1(t.units(), std::size_t(t.lengthWord8()), s));
  }
}
void BM_HashText20(benchmark::State& st) {
  text::Text t = text::Text::pack("twenty bytes of text");
  for (auto _ : st) benchmark::DoNotOptimize(hash(t));
}
BENCHMARK(BM_PlainFnv1Text20);
BENCHMARK(BM_HashText20);

// A list of 100 Ints: the hash against a hand mixing loop over the same list.
List<Int> hundred() {
  std::vector<Int> v(100);
  std::iota(v.begin(), v.end(), Int(1));
  return List<Int>(v);
}
void BM_HandMixList100(benchmark::State& st) {
  List<Int> xs = hundred();
  for (auto _ : st) {
    std::uint64_t r = 0xcbf29ce484222325ull, n = 0;
    for (Int x : xs) {
      r = (r * 0x100000001b3ull) ^ std::uint64_t(x);
      ++n;
    }
    benchmark::DoNotOptimize((r * 0x100000001b3ull) ^ n);
  }
}
void BM_HashList100(benchmark::State& st) {
  List<Int> xs = hundred();
  for (auto _ : st) benchmark::DoNotOptimize(hash(xs));
}
// The same mixing over a contiguous vector, for context: what the list walk costs.
void BM_HandMixVector100(benchmark::State& st) {
  std::vector<Int> v(100);
  std::iota(v.begin(), v.end(), Int(1));
  for (auto _ : st) {
    std::uint64_t r = 0xcbf29ce484222325ull;
    for (Int x : v) r = (r * 0x100000001b3ull) ^ std::uint64_t(x);
    benchmark::DoNotOptimize((r * 0x100000001b3ull) ^ 100u);
  }
}
BENCHMARK(BM_HandMixList100);
BENCHMARK(BM_HashList100);
BENCHMARK(BM_HandMixVector100);

}  // namespace
