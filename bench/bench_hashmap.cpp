// HashMap against std::unordered_map and absl::flat_hash_map on 10^6 Int
// keys (random 64-bit values): lookups of every key in a shuffled order,
// and building by one insertion per key. Three insertion forms of ours:
// Persistent (m = insert(k, v, m): the old version lives while the new one
// is built, so the whole path is copied), Move (m = insert(k, v,
// std::move(m)): nodes the map alone holds change in place), and fromList.
#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "bench_keys.hpp"
#include "strata/Data/HashMap.hpp"

using namespace strata;

namespace {

constexpr std::size_t kKeys = 1000000;

const std::vector<Int>& keys() { return benchkeys::randomKeys<kKeys>(); }
const std::vector<Int>& probes() { return benchkeys::shuffledKeys<kKeys>(); }

void done(benchmark::State& st) { st.SetItemsProcessed(st.iterations() * static_cast<std::int64_t>(kKeys)); }

void BM_Lookup_HashMap(benchmark::State& st) {
  HashMap<Int, Int> m;
  for (Int k : keys()) m = hashmap::insert(k, k, std::move(m));
  for (auto _ : st) {
    Int sum = 0;
    for (Int k : probes()) sum += *hashmap::lookup(k, m);
    benchmark::DoNotOptimize(sum);
  }
  done(st);
}
template <class M>
void lookupPeer(benchmark::State& st) {
  M m;
  for (Int k : keys()) m.emplace(k, k);
  for (auto _ : st) {
    Int sum = 0;
    for (Int k : probes()) sum += m.find(k)->second;
    benchmark::DoNotOptimize(sum);
  }
  done(st);
}
void BM_Lookup_StdUnorderedMap(benchmark::State& st) { lookupPeer<std::unordered_map<Int, Int>>(st); }
void BM_Lookup_AbslFlatHashMap(benchmark::State& st) { lookupPeer<absl::flat_hash_map<Int, Int>>(st); }

void BM_Insert_HashMapPersistent(benchmark::State& st) {
  for (auto _ : st) {
    HashMap<Int, Int> m;
    for (Int k : keys()) m = hashmap::insert(k, k, m);
    benchmark::DoNotOptimize(m.size());
  }
  done(st);
}
void BM_Insert_HashMapMove(benchmark::State& st) {
  for (auto _ : st) {
    HashMap<Int, Int> m;
    for (Int k : keys()) m = hashmap::insert(k, k, std::move(m));
    benchmark::DoNotOptimize(m.size());
  }
  done(st);
}
void BM_Insert_HashMapFromList(benchmark::State& st) {
  std::vector<std::pair<Int, Int>> es;
  for (Int k : keys()) es.emplace_back(k, k);
  for (auto _ : st) benchmark::DoNotOptimize(hashmap::fromList(es).size());
  done(st);
}
template <class M>
void insertPeer(benchmark::State& st) {
  for (auto _ : st) {
    M m;
    for (Int k : keys()) m.emplace(k, k);
    benchmark::DoNotOptimize(m.size());
  }
  done(st);
}
void BM_Insert_StdUnorderedMap(benchmark::State& st) { insertPeer<std::unordered_map<Int, Int>>(st); }
void BM_Insert_AbslFlatHashMap(benchmark::State& st) { insertPeer<absl::flat_hash_map<Int, Int>>(st); }

BENCHMARK(BM_Lookup_HashMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookup_StdUnorderedMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookup_AbslFlatHashMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert_HashMapPersistent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert_HashMapMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert_HashMapFromList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert_StdUnorderedMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert_AbslFlatHashMap)->Unit(benchmark::kMillisecond);

}  // namespace
