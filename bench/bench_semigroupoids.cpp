// liftF2 over ordered maps against a hand-written merge of two std::map into
// a std::map with hinted inserts. Either side's time depends on the heap the
// benchmark before it left: measure each in a process of its own
// (--benchmark_filter=BM_LiftF2Map, then BM_PeerStdMapMerge).
// Then the growth of intercalateMap1 over texts (against a join into one
// reserved std::string) and of many over strict StateT on Maybe (against a
// loop popping a std::vector), at 10^3 to 10^6 elements.
#include <benchmark/benchmark.h>

#include "strata/Data/Functor/Alt/Transformers.hpp"
#include "strata/Data/Functor/Bind/Class.hpp"
#include "strata/Data/Semigroup/Foldable.hpp"

#include <map>
#include <string>
#include <vector>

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

std::string word(Int i) { return std::to_string(i % 1000); }

void BM_IntercalateMap1String(benchmark::State& st) {
  const Int n = st.range(0);
  auto v = std::vector<Int>(std::size_t(n - 1));
  for (Int i = 0; i < n - 1; ++i) v[std::size_t(i)] = i + 1;
  strata::NonEmpty<Int> xs(0, strata::List<Int>(std::move(v)));
  for (auto _ : st) benchmark::DoNotOptimize(strata::semigroupoids::intercalateMap1(std::string(","), word, xs).size());
  st.SetComplexityN(n);
}
void BM_PeerJoinStrings(benchmark::State& st) {
  const Int n = st.range(0);
  auto xs = std::vector<Int>(std::size_t(n));
  for (Int i = 0; i < n; ++i) xs[std::size_t(i)] = i;
  for (auto _ : st) {
    std::vector<std::string> parts;
    parts.reserve(xs.size());
    std::size_t total = 0;
    for (Int x : xs) total += (parts.emplace_back(word(x))).size() + 1;
    std::string out;
    out.reserve(total);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i) out += ',';
      out += parts[i];
    }
    benchmark::DoNotOptimize(out.size());
  }
  st.SetComplexityN(n);
}
BENCHMARK(BM_IntercalateMap1String)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_PeerJoinStrings)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond)->Complexity();

using Pop = strata::strict::StateT<strata::List<Int>, strata::TyMaybe, Int>;
Pop pop() {
  return Pop{[](strata::List<Int> xs) -> strata::Maybe<std::pair<Int, strata::List<Int>>> {
    if (xs.null()) return strata::Nothing;
    return std::pair<Int, strata::List<Int>>(xs.head(), xs.tail());
  }};
}
void BM_ManyStrictStateMaybe(benchmark::State& st) {
  const Int n = st.range(0);
  strata::List<Int> xs(std::vector<Int>(std::size_t(n), Int(1)));
  auto m = strata::semigroupoids::many(pop());
  for (auto _ : st) benchmark::DoNotOptimize(strata::strict::runStateT(m, xs).has_value());
  st.SetComplexityN(n);
}
void BM_PeerPopLoop(benchmark::State& st) {
  const Int n = st.range(0);
  std::vector<Int> xs(std::size_t(n), Int(1));
  for (auto _ : st) {
    std::vector<Int> got;
    std::size_t i = 0;
    while (i < xs.size()) got.push_back(xs[i++]);
    benchmark::DoNotOptimize(got.data());
  }
  st.SetComplexityN(n);
}
BENCHMARK(BM_ManyStrictStateMaybe)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_PeerPopLoop)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond)->Complexity();
}  // namespace
