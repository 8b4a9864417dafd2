// Zipping and aligning vectors, ordered maps and hash maps against hand
// loops over the standard containers, in the same run. The ordered-map
// pair depends on the heap the benchmark before it left: measure each side
// in a process of its own (--benchmark_filter=BM_AlignMap, then
// BM_PeerAlignStdMap).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "strata/Data/Overlay.hpp"

namespace {
using strata::Int;
using strata::Int64;
namespace ov = strata::overlay;

// Times combining two containers position by position or key by key, with strata's overlay
// functions on one side and loops over standard containers on the other. Both sides are filled by
// the same formulas before timing starts, and each pass builds a complete result from unchanged
// inputs. Vectors are combined into plain numbers, while maps keep a record of which side each
// value came from. The key ranges overlap by half, so the map cases meet left-only, right-only and
// shared keys.
constexpr Int kElems = 1000000;
constexpr Int kKeys = 100000;

// The peers' these-value: a tag and both sides.
struct PeerThese {
  // 0 means only here is set, 1 only there, 2 both; the absent side is stored as zero, so the tag
  // must be read first.
  int tag;
  Int here, there;
};

struct Weigh {
  // Negating a right-only value makes the result depend on which side was present. The peer's
  // loops must apply the same rule.
  Int64 operator()(const strata::these::These<Int64, Int64>& t) const {
    return t.isThese() ? t.here() + t.there() : t.isThis() ? t.here() : -t.there();
  }
};

strata::Vector<Int64> ourVector(Int n) {
  return strata::vector::generate(n, [](Int i) { return Int64(i * 3); });
}
std::vector<Int64> peerVector(Int n) {
  std::vector<Int64> v(static_cast<std::size_t>(n));
  for (Int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i * 3;
  return v;
}

void BM_ZipWithVector(benchmark::State& st) {
  auto a = ourVector(kElems), b = ourVector(kElems);
  for (auto _ : st) benchmark::DoNotOptimize(ov::zipWith(std::plus<>{}, a, b));
}
void BM_PeerZipWithStdVector(benchmark::State& st) {
  auto a = peerVector(kElems), b = peerVector(kElems);
  for (auto _ : st) {
    // Uninitialised storage: each element written once, as ours is.
    const std::size_t k = std::min(a.size(), b.size());
    auto out = std::make_unique_for_overwrite<Int64[]>(k);
    for (std::size_t i = 0; i < k; ++i) out[i] = a[i] + b[i];
    benchmark::DoNotOptimize(out.get());
  }
}
// The right side is 10% shorter, so both the pairs and the surplus run.
void BM_AlignWithVector(benchmark::State& st) {
  // The multiplication comes first: 9,000,000 / 10 gives 900,000, so 900,000 pairs are followed by
  // 100,000 left-only elements.
  auto a = ourVector(kElems), b = ourVector(kElems * 9 / 10);
  for (auto _ : st) benchmark::DoNotOptimize(ov::alignWith(Weigh{}, a, b));
}
void BM_PeerAlignWithStdVector(benchmark::State& st) {
  auto a = peerVector(kElems), b = peerVector(kElems * 9 / 10);
  for (auto _ : st) {
    const std::size_t n = a.size(), m = b.size(), k = std::min(n, m);
    auto out = std::make_unique_for_overwrite<Int64[]>(std::max(n, m));
    for (std::size_t i = 0; i < k; ++i) out[i] = a[i] + b[i];
    for (std::size_t i = k; i < n; ++i) out[i] = a[i];
    // With these sizes m equals k and this loop does nothing; it covers a longer right side, with
    // the sign Weigh gives it.
    for (std::size_t i = k; i < m; ++i) out[i] = -b[i];
    benchmark::DoNotOptimize(out.get());
  }
}

// a holds the even keys 0..2n, b the keys n..3n stepping by 2 (half shared).
strata::Map<Int, Int> ourMap(Int from) {
  std::vector<std::pair<Int, Int>> v;
  // The keys rise by 2, which meets fromDistinctAscList's need for distinct ascending keys.
  // Starting at 0 gives 0 to 199,998 and starting at 100,000 gives 100,000 to 299,998, so 50,000
  // keys are shared. kKeys must stay even, or the two maps would share none.
  for (Int i = 0; i < kKeys; ++i) v.emplace_back(from + 2 * i, i);
  return strata::map::fromDistinctAscList(v);
}
void BM_AlignMap(benchmark::State& st) {
  auto a = ourMap(0), b = ourMap(kKeys);
  for (auto _ : st) benchmark::DoNotOptimize(ov::align(a, b));
}
void BM_PeerAlignStdMap(benchmark::State& st) {
  std::map<Int, Int> a, b;
  for (Int i = 0; i < kKeys; ++i) a.emplace_hint(a.end(), 2 * i, i), b.emplace_hint(b.end(), kKeys + 2 * i, i);
  for (auto _ : st) {
    std::map<Int, PeerThese> out;
    auto i = a.begin(), j = b.begin();
    // A merge of two sorted sequences: the smaller key is emitted and its side advances, and equal
    // keys give one entry and advance both. Output keys therefore rise strictly, which makes
    // out.end() the right hint and each insertion amortised constant time.
    while (i != a.end() && j != b.end()) {
      if (i->first < j->first) out.emplace_hint(out.end(), i->first, PeerThese{0, i->second, 0}), ++i;
      else if (j->first < i->first) out.emplace_hint(out.end(), j->first, PeerThese{1, 0, j->second}), ++j;
      else out.emplace_hint(out.end(), i->first, PeerThese{2, i->second, j->second}), ++i, ++j;
    }
    // At most one side has entries left here. With this data a ends at 199,998, so the next loop
    // appends b's remaining 50,000 keys from 200,000 on.
    for (; i != a.end(); ++i) out.emplace_hint(out.end(), i->first, PeerThese{0, i->second, 0});
    for (; j != b.end(); ++j) out.emplace_hint(out.end(), j->first, PeerThese{1, 0, j->second});
    benchmark::DoNotOptimize(out);
  }
}

strata::HashMap<Int, Int> ourHashMap(Int from) {
  strata::HashMap<Int, Int> m;
  // m is given up to insert and assigned the result in the same statement, so its moved-from state
  // is never read.
  for (Int i = 0; i < kKeys; ++i) m = strata::hashmap::insert(from + 2 * i, i, std::move(m));
  return m;
}
void BM_AlignHashMap(benchmark::State& st) {
  auto a = ourHashMap(0), b = ourHashMap(kKeys);
  for (auto _ : st) benchmark::DoNotOptimize(ov::align(a, b));
}
void BM_PeerAlignStdUnorderedMap(benchmark::State& st) {
  std::unordered_map<Int, Int> a, b;
  for (Int i = 0; i < kKeys; ++i) a.emplace(2 * i, i), b.emplace(kKeys + 2 * i, i);
  for (auto _ : st) {
    std::unordered_map<Int, PeerThese> out;
    // The sum is an upper bound, 200,000 for 150,000 distinct keys, so no rehash happens while the
    // entries go in.
    out.reserve(a.size() + b.size());
    for (const auto& [k, x] : a) out.emplace(k, PeerThese{0, x, 0});
    for (const auto& [k, y] : b) {
      // emplace leaves an existing entry alone, so fresh is false for a shared key and the entry
      // still holds a's value. Key 100,000 starts as {0, 50000, 0} and becomes {2, 50000, 0}.
      auto [it, fresh] = out.emplace(k, PeerThese{1, 0, y});
      if (!fresh) it->second = PeerThese{2, it->second.here, y};
    }
    benchmark::DoNotOptimize(out);
  }
}

// Benchmarks run in registration order by default, so in a full run each strata case precedes its
// peer.
BENCHMARK(BM_ZipWithVector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerZipWithStdVector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignWithVector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerAlignWithStdVector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerAlignStdMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignHashMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerAlignStdUnorderedMap)->Unit(benchmark::kMillisecond);
}  // namespace
