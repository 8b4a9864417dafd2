// The ordered map against absl::btree_map, the ordered container a C++
// engineer picks for speed, and std::map, at 10^5 and 10^6 random Int keys:
// lookups of every key in shuffled order, insertion of every key into an
// empty map, deletion of every key in shuffled order. strata's updates are
// persistent (`m = insert(k, v, m)` makes a new version and drops the old
// one); the peers change their map in place. The peers' deletions start
// from a copy made outside the timed region. Run each side in a process of
// its own (`--benchmark_filter`): the updates' times depend on what the heap
// holds.
#include <absl/container/btree_map.h>
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "bench_keys.hpp"
#include "strata/Data/Map.hpp"
#include "strata/Data/Set.hpp"

using namespace strata;

namespace {

template <std::size_t N>
const std::vector<Int>& keys() {
  return benchkeys::randomKeys<N, 1>();
}
template <std::size_t N>
const std::vector<Int>& probes() {
  return benchkeys::shuffledKeys<N, 1>();
}
template <std::size_t N>
void done(benchmark::State& st) {
  st.SetItemsProcessed(st.iterations() * static_cast<std::int64_t>(N));
}

template <std::size_t N>
const Map<Int, Int>& heldMap() {
  static const Map<Int, Int> m = [] {
    std::vector<std::pair<Int, Int>> ps;
    for (Int k : keys<N>()) ps.emplace_back(k, k);
    return map::fromList(ps);
  }();
  return m;
}
template <class M, std::size_t N>
const M& heldPeer() {
  static const M m = [] {
    M r;
    for (Int k : keys<N>()) r.emplace(k, k);
    return r;
  }();
  return m;
}

template <std::size_t N>
void BM_MapLookup(benchmark::State& st) {
  const auto& m = heldMap<N>();
  for (auto _ : st) {
    Int s = 0;
    for (Int k : probes<N>()) s += *map::lookup(k, m);
    benchmark::DoNotOptimize(s);
  }
  done<N>(st);
}
template <class M, std::size_t N>
void BM_PeerLookup(benchmark::State& st) {
  const auto& m = heldPeer<M, N>();
  for (auto _ : st) {
    Int s = 0;
    for (Int k : probes<N>()) s += m.find(k)->second;
    benchmark::DoNotOptimize(s);
  }
  done<N>(st);
}

template <std::size_t N>
void BM_MapInsert(benchmark::State& st) {
  for (auto _ : st) {
    Map<Int, Int> m;
    for (Int k : keys<N>()) m = map::insert(k, k, m);
    benchmark::DoNotOptimize(map::size(m));
  }
  done<N>(st);
}
template <class M, std::size_t N>
void BM_PeerInsert(benchmark::State& st) {
  for (auto _ : st) {
    M m;
    for (Int k : keys<N>()) m.emplace(k, k);
    benchmark::DoNotOptimize(m.size());
  }
  done<N>(st);
}

template <std::size_t N>
void BM_MapDelete(benchmark::State& st) {
  for (auto _ : st) {
    Map<Int, Int> m = heldMap<N>();
    for (Int k : probes<N>()) m = map::delete_(k, m);
    benchmark::DoNotOptimize(map::size(m));
  }
  done<N>(st);
}
template <class M, std::size_t N>
void BM_PeerDelete(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    auto* m = new M(heldPeer<M, N>());
    st.ResumeTiming();
    for (Int k : probes<N>()) m->erase(k);
    benchmark::DoNotOptimize(m->size());
    st.PauseTiming();
    delete m;
    st.ResumeTiming();
  }
  done<N>(st);
}

// Positional access and the walk, which the wide nodes change too.
template <std::size_t N>
void BM_MapElemAt(benchmark::State& st) {
  const auto& m = heldMap<N>();
  for (auto _ : st) {
    Int s = 0;
    for (std::size_t i = 0; i < N; ++i) s += map::elemAt(Int(i * 7919 % N), m).second;
    benchmark::DoNotOptimize(s);
  }
  done<N>(st);
}
template <std::size_t N>
void BM_MapFold(benchmark::State& st) {
  const auto& m = heldMap<N>();
  for (auto _ : st) {
    Int s = map::foldlWithKey([](Int a, Int k, Int v) { return a + k + v; }, Int(0), m);
    benchmark::DoNotOptimize(s);
  }
  done<N>(st);
}
template <class M, std::size_t N>
void BM_PeerFold(benchmark::State& st) {
  const auto& m = heldPeer<M, N>();
  for (auto _ : st) {
    Int s = 0;
    for (const auto& [k, v] : m) s += k + v;
    benchmark::DoNotOptimize(s);
  }
  done<N>(st);
}

template <std::size_t N>
void BM_SetInsert(benchmark::State& st) {
  for (auto _ : st) {
    Set<Int> s;
    for (Int k : keys<N>()) s = set::insert(k, s);
    benchmark::DoNotOptimize(set::size(s));
  }
  done<N>(st);
}

constexpr std::size_t k5 = 100000, k6 = 1000000;
using Btree = absl::btree_map<Int, Int>;
using StdMap = std::map<Int, Int>;

BENCHMARK(BM_MapLookup<k5>);
BENCHMARK(BM_PeerLookup<Btree, k5>);
BENCHMARK(BM_PeerLookup<StdMap, k5>);
BENCHMARK(BM_MapLookup<k6>);
BENCHMARK(BM_PeerLookup<Btree, k6>);
BENCHMARK(BM_PeerLookup<StdMap, k6>);
BENCHMARK(BM_MapInsert<k5>);
BENCHMARK(BM_PeerInsert<Btree, k5>);
BENCHMARK(BM_PeerInsert<StdMap, k5>);
BENCHMARK(BM_MapInsert<k6>);
BENCHMARK(BM_PeerInsert<Btree, k6>);
BENCHMARK(BM_PeerInsert<StdMap, k6>);
BENCHMARK(BM_MapDelete<k5>);
BENCHMARK(BM_PeerDelete<Btree, k5>);
BENCHMARK(BM_PeerDelete<StdMap, k5>);
BENCHMARK(BM_MapDelete<k6>);
BENCHMARK(BM_PeerDelete<Btree, k6>);
BENCHMARK(BM_PeerDelete<StdMap, k6>);
BENCHMARK(BM_MapElemAt<k5>);
BENCHMARK(BM_MapFold<k6>);
BENCHMARK(BM_PeerFold<Btree, k6>);
BENCHMARK(BM_PeerFold<StdMap, k6>);
BENCHMARK(BM_SetInsert<k5>);

}  // namespace
