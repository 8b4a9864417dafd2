// liftF2 over ordered maps against a hand-written merge of two std::map into
// a std::map with hinted inserts. Either side's time depends on the heap the
// benchmark before it left: measure each in a process of its own
// (--benchmark_filter=BM_LiftF2Map, then BM_PeerStdMapMerge).
#include <benchmark/benchmark.h>

#include "Data/Functor/Bind/Class.hpp"

#include <map>

namespace {
using strata::Int;
constexpr Int kKeys = 100000;

// a holds the even keys 0..2n, b the keys n..3n stepping by 2 (half shared).
strata::Map<Int, Int> ours(Int from) {
  std::vector<std::pair<Int, Int>> v;
  for (Int i = 0; i < kKeys; ++i) v.emplace_back(from + 2 * i, i);
  return strata::map::fromDistinctAscList(v);
}
std::map<Int, Int> peer(Int from) {
  std::map<Int, Int> m;
  for (Int i = 0; i < kKeys; ++i) m.emplace_hint(m.end(), from + 2 * i, i);
  return m;
}

void BM_LiftF2Map(benchmark::State& st) {
  auto a = ours(0), b = ours(kKeys);
  for (auto _ : st) benchmark::DoNotOptimize(strata::semigroupoids::liftF2(std::plus<>{}, a, b));
}
void BM_PeerStdMapMerge(benchmark::State& st) {
  auto a = peer(0), b = peer(kKeys);
  for (auto _ : st) {
    std::map<Int, Int> out;
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end()) {
      if (i->first < j->first) ++i;
      else if (j->first < i->first) ++j;
      else {
        out.emplace_hint(out.end(), i->first, i->second + j->second);
        ++i;
        ++j;
      }
    }
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_LiftF2Map)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerStdMapMerge)->Unit(benchmark::kMillisecond);
}  // namespace
