// HashMap against std::unordered_map and absl::flat_hash_map on 10^6 Int
// keys (random 64-bit values): lookups of every key in a shuffled order,
// and building by one insertion per key. Three insertion forms of ours:
// Persistent (m = insert(k, v, m): the old version lives while the new one
// is built, so the whole path is copied), Move (m = insert(k, v,
// std::move(m)): nodes the map alone holds change in place), and fromList.
// Then updates that keep the old version, on a map of 10^5 keys: insertion
// of every key, deletion and alteration of every key in a shuffled order,
// each version the input of the next; the peer updates in place and copies
// its map at every 100th version (the copy a program that keeps versions of
// a mutable map makes), with the in-place updates alone as a reference.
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

// Versions kept: 10^5 keys.
constexpr std::size_t kVersionKeys = 100000;
constexpr std::size_t kCopyEvery = 100;
const std::vector<Int>& versionKeys() { return benchkeys::randomKeys<kVersionKeys, 1>(); }
const std::vector<Int>& versionProbes() { return benchkeys::shuffledKeys<kVersionKeys, 1>(); }
void versionsDone(benchmark::State& st) {
  st.SetItemsProcessed(st.iterations() * static_cast<std::int64_t>(kVersionKeys));
}
const HashMap<Int, Int>& heldVersionMap() {
  static const HashMap<Int, Int> m = [] {
    HashMap<Int, Int> h;
    for (Int k : versionKeys()) h = hashmap::insert(k, k, std::move(h));
    return h;
  }();
  return m;
}
using PeerMap = absl::flat_hash_map<Int, Int>;
const PeerMap& heldVersionPeer() {
  static const PeerMap m = [] {
    PeerMap h;
    for (Int k : versionKeys()) h.emplace(k, k);
    return h;
  }();
  return m;
}

void BM_VersionInsert_HashMap(benchmark::State& st) {
  for (auto _ : st) {
    HashMap<Int, Int> m;
    for (Int k : versionKeys()) m = hashmap::insert(k, k, m);
    benchmark::DoNotOptimize(m.size());
  }
  versionsDone(st);
}
void BM_VersionDelete_HashMap(benchmark::State& st) {
  for (auto _ : st) {
    HashMap<Int, Int> m = heldVersionMap();
    for (Int k : versionProbes()) m = hashmap::delete_(k, m);
    benchmark::DoNotOptimize(m.size());
  }
  versionsDone(st);
}
void BM_VersionAlter_HashMap(benchmark::State& st) {
  for (auto _ : st) {
    HashMap<Int, Int> m = heldVersionMap();
    for (Int k : versionProbes()) m = hashmap::alter([](Maybe<Int> v) -> Maybe<Int> { return *v + 1; }, k, m);
    benchmark::DoNotOptimize(m.size());
  }
  versionsDone(st);
}
// The peer: the same steps in place, the map copied (kept as the old
// version, the one before dropped) at every kCopyEvery-th step when Copies.
// Steps that start from the held map start from a copy made while the
// clock is stopped, as version 0.
template <bool Copies, class Step>
void peerVersions(benchmark::State& st, const PeerMap* start, const std::vector<Int>& ks, Step step) {
  for (auto _ : st) {
    st.PauseTiming();
    PeerMap m = start ? *start : PeerMap();
    PeerMap kept;
    st.ResumeTiming();
    std::size_t i = 0;
    for (Int k : ks) {
      if (Copies && ++i == kCopyEvery) {
        kept = m;
        i = 0;
      }
      step(m, k);
    }
    benchmark::DoNotOptimize(m.size() + kept.size());
  }
  versionsDone(st);
}
auto peerInsert = [](PeerMap& m, Int k) { m.emplace(k, k); };
auto peerErase = [](PeerMap& m, Int k) { m.erase(k); };
auto peerAlter = [](PeerMap& m, Int k) { ++m[k]; };
void BM_VersionInsert_AbslCopies(benchmark::State& st) { peerVersions<true>(st, nullptr, versionKeys(), peerInsert); }
void BM_VersionDelete_AbslCopies(benchmark::State& st) {
  peerVersions<true>(st, &heldVersionPeer(), versionProbes(), peerErase);
}
void BM_VersionAlter_AbslCopies(benchmark::State& st) {
  peerVersions<true>(st, &heldVersionPeer(), versionProbes(), peerAlter);
}
void BM_VersionInsert_AbslInPlace(benchmark::State& st) { peerVersions<false>(st, nullptr, versionKeys(), peerInsert); }
void BM_VersionDelete_AbslInPlace(benchmark::State& st) {
  peerVersions<false>(st, &heldVersionPeer(), versionProbes(), peerErase);
}
void BM_VersionAlter_AbslInPlace(benchmark::State& st) {
  peerVersions<false>(st, &heldVersionPeer(), versionProbes(), peerAlter);
}

BENCHMARK(BM_Lookup_HashMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookup_StdUnorderedMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookup_AbslFlatHashMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert_HashMapPersistent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert_HashMapMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert_HashMapFromList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert_StdUnorderedMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert_AbslFlatHashMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VersionInsert_HashMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VersionInsert_AbslCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VersionInsert_AbslInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VersionDelete_HashMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VersionDelete_AbslCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VersionDelete_AbslInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VersionAlter_HashMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VersionAlter_AbslCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VersionAlter_AbslInPlace)->Unit(benchmark::kMillisecond);

}  // namespace
