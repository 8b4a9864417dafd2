// Filtering beside hand loops in one run: filter and mapMaybe of a Vector
// Int64 of 10^6 against std::copy_if into a reserved std::vector; filter of
// a Map Int Int of 10^5 against a std::map built with end hints; ordNub
// and hashNub of a list of 10^6 Ints with 10^3 distinct values against
// loops over std::set and std::unordered_set; hashNub at growing sizes over
// ordinary keys and over keys chosen against a fixed multiplier, beside a
// loop over absl::flat_hash_set; ordNub and hashNub of a Map Int Int of
// 10^5 (10^3 distinct values) beside a std::set loop over its values.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>
#include <vector>

#include <absl/container/flat_hash_set.h>

#include "strata/Cullable.hpp"

namespace {

using namespace strata;

std::vector<Int> ints(Int n, Int mod) {
  std::vector<Int> v;
  v.reserve(n);
  std::uint64_t s = 88172645463325252ull;
  for (Int i = 0; i < n; ++i) {
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    v.push_back(static_cast<Int>(s % static_cast<std::uint64_t>(mod)));
  }
  return v;
}
constexpr Int kVec = 1000000, kMap = 100000, kNub = 1000000, kDistinct = 1000;

void BM_VectorFilter(benchmark::State& st) {
  auto v = vector::fromList(List<Int>(ints(kVec, 1 << 20)));
  for (auto _ : st) benchmark::DoNotOptimize(cullable::filter([](Int x) { return x % 2 == 0; }, v));
}
void BM_VectorMapMaybe(benchmark::State& st) {
  auto v = vector::fromList(List<Int>(ints(kVec, 1 << 20)));
  for (auto _ : st)
    benchmark::DoNotOptimize(cullable::mapMaybe([](Int x) { return x % 2 == 0 ? Just(x + 1) : Maybe<Int>(); }, v));
}
void BM_StdCopyIf(benchmark::State& st) {
  auto v = ints(kVec, 1 << 20);
  for (auto _ : st) {
    std::vector<Int> out;
    out.reserve(v.size());
    std::copy_if(v.begin(), v.end(), std::back_inserter(out), [](Int x) { return x % 2 == 0; });
    benchmark::DoNotOptimize(out);
  }
}
void BM_MapFilter(benchmark::State& st) {
  std::vector<std::pair<Int, Int>> kv;
  for (Int i = 0; i < kMap; ++i) kv.emplace_back(i, i * 7);
  auto m = map::fromList(kv);
  for (auto _ : st) benchmark::DoNotOptimize(cullable::filter([](Int x) { return x % 3 != 0; }, m));
}
void BM_StdMapHinted(benchmark::State& st) {
  std::map<Int, Int> m;
  for (Int i = 0; i < kMap; ++i) m.emplace(i, i * 7);
  for (auto _ : st) {
    std::map<Int, Int> out;
    for (const auto& [k, v] : m)
      if (v % 3 != 0) out.emplace_hint(out.end(), k, v);
    benchmark::DoNotOptimize(out);
  }
}
void BM_OrdNub(benchmark::State& st) {
  List<Int> xs(ints(kNub, kDistinct));
  for (auto _ : st) benchmark::DoNotOptimize(strata::length(cullable::ordNub(xs)));
}
// The peers' duplicate removal: a set of the values seen, the first of each kept.
template <class SeenSet>
void peerNub(benchmark::State& st, const std::vector<Int>& v) {
  for (auto _ : st) {
    SeenSet seen;
    std::vector<Int> out;
    for (Int x : v)
      if (seen.insert(x).second) out.push_back(x);
    benchmark::DoNotOptimize(out);
  }
}
void BM_HashNub(benchmark::State& st) {
  List<Int> xs(ints(kNub, kDistinct));
  for (auto _ : st) benchmark::DoNotOptimize(strata::length(cullable::hashNub(xs)));
}
void BM_StdSetNub(benchmark::State& st) { peerNub<std::set<Int>>(st, ints(kNub, kDistinct)); }
void BM_StdUnorderedSetNub(benchmark::State& st) { peerNub<std::unordered_set<Int>>(st, ints(kNub, kDistinct)); }

// Keys whose product with the golden-ratio multiplier is 0, 1, 2, ...
std::vector<Int> chosenKeys(Int n) {
  constexpr std::uint64_t c = 0x9E3779B97F4A7C15ull;
  std::uint64_t inv = c;
  for (int i = 0; i < 6; ++i) inv *= 2 - c * inv;
  std::vector<Int> v;
  for (Int i = 0; i < n; ++i) v.push_back(static_cast<Int>(static_cast<std::uint64_t>(i) * inv));
  return v;
}
void BM_HashNubOrdinaryKeys(benchmark::State& st) {
  List<Int> xs(ints(st.range(0), Int(1) << 40));
  for (auto _ : st) benchmark::DoNotOptimize(strata::length(cullable::hashNub(xs)));
}
void BM_HashNubChosenKeys(benchmark::State& st) {
  List<Int> xs(chosenKeys(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(strata::length(cullable::hashNub(xs)));
}
void BM_AbslFlatHashSetNub(benchmark::State& st) { peerNub<absl::flat_hash_set<Int>>(st, ints(st.range(0), Int(1) << 40)); }
void BM_AbslFlatHashSetNubDistinct1000(benchmark::State& st) { peerNub<absl::flat_hash_set<Int>>(st, ints(kNub, kDistinct)); }
map::Map<Int, Int> nubMap() {
  std::vector<std::pair<Int, Int>> kv;
  auto vals = ints(kMap, kDistinct);
  for (Int i = 0; i < kMap; ++i) kv.emplace_back(i, vals[i]);
  return map::fromList(kv);
}
void BM_OrdNubMap(benchmark::State& st) {
  auto m = nubMap();
  for (auto _ : st) benchmark::DoNotOptimize(cullable::ordNub(m).size());
}
void BM_HashNubMap(benchmark::State& st) {
  auto m = nubMap();
  for (auto _ : st) benchmark::DoNotOptimize(cullable::hashNub(m).size());
}
void BM_StdSetNubMap(benchmark::State& st) {
  std::map<Int, Int> m;
  auto vals = ints(kMap, kDistinct);
  for (Int i = 0; i < kMap; ++i) m.emplace(i, vals[i]);
  for (auto _ : st) {
    std::set<Int> seen;
    std::map<Int, Int> out;
    for (const auto& [k, v] : m)
      if (seen.insert(v).second) out.emplace_hint(out.end(), k, v);
    benchmark::DoNotOptimize(out);
  }
}

BENCHMARK(BM_VectorFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorMapMaybe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdCopyIf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdMapHinted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdNub)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashNub)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSetNub)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdUnorderedSetNub)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbslFlatHashSetNubDistinct1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashNubOrdinaryKeys)->Arg(1 << 12)->Arg(1 << 14)->Arg(1 << 16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HashNubChosenKeys)->Arg(1 << 12)->Arg(1 << 14)->Arg(1 << 16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AbslFlatHashSetNub)->Arg(1 << 12)->Arg(1 << 14)->Arg(1 << 16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrdNubMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashNubMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSetNubMap)->Unit(benchmark::kMillisecond);

}  // namespace
