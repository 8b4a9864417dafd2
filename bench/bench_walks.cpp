// The platform's shared walks over a List of 10^6 Ints: foldMap into a
// strict monoid (Sum) and into the list monoid, and traverse in the lazy
// and the strict state carrier, each beside a hand loop over a std::vector.
#include <benchmark/benchmark.h>

#include <vector>

#include "strata/Control/Monad/Trans/State/Lazy.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Data/Traversable.hpp"

namespace {

using namespace strata;
constexpr Int kN = 1000000;

List<Int> makeList() { return List<Int>(std::vector<Int>(rangeFromTo(Int(0), kN - 1).toVector())); }
std::vector<Int> makeVector() { return rangeFromTo(Int(0), kN - 1).toVector(); }

void BM_FoldMapSum(benchmark::State& st) {
  List<Int> xs = makeList();
  for (auto _ : st) benchmark::DoNotOptimize(strata::foldMap([](Int x) { return Sum<Int>(x); }, xs).getSum);
}
void BM_VectorSum(benchmark::State& st) {
  std::vector<Int> v = makeVector();
  for (auto _ : st) {
    Int acc = 0;
    for (Int x : v) acc += x;
    benchmark::DoNotOptimize(acc);
  }
}
// Each element twice, the result walked to its end.
void BM_FoldMapList(benchmark::State& st) {
  List<Int> xs = makeList();
  for (auto _ : st) {
    List<Int> r = strata::foldMap([](Int x) { return List<Int>{x, x}; }, xs);
    Int acc = 0;
    for (Int y : r) acc += y;
    benchmark::DoNotOptimize(acc);
  }
}
void BM_VectorDoubled(benchmark::State& st) {
  std::vector<Int> v = makeVector();
  for (auto _ : st) {
    std::vector<Int> out;
    for (Int x : v) out.push_back(x), out.push_back(x);
    Int acc = 0;
    for (Int y : out) acc += y;
    benchmark::DoNotOptimize(acc);
  }
}
// A running total as the state, each element replaced by the total before it;
// the results and the final state both read.
void BM_LazyStateTraverse(benchmark::State& st) {
  List<Int> xs = makeList();
  for (auto _ : st) {
    auto m = strata::traverse([](Int x) {
      return State<Int, Int>{[x](Lazy<Int> s) {
        return Identity<LazyPair<Int, Int>>(LazyPair<Int, Int>(s, lazy([s, x] { return Int(s.force() + x); })));
      }};
    }, xs);
    auto p = runState(m, Int(0));
    Int acc = 0;
    for (Int y : p.first.force()) acc += y;
    benchmark::DoNotOptimize(acc + p.second.force());
  }
}
void BM_StrictStateTraverse(benchmark::State& st) {
  List<Int> xs = makeList();
  for (auto _ : st) {
    auto m = strata::traverse([](Int x) {
      return strict::State<Int, Int>{[x](Int s) { return Identity<std::pair<Int, Int>>(std::pair<Int, Int>(s, s + x)); }};
    }, xs);
    auto p = strict::runState(m, Int(0));
    Int acc = 0;
    for (Int y : p.first) acc += y;
    benchmark::DoNotOptimize(acc + p.second);
  }
}
void BM_VectorRunningTotal(benchmark::State& st) {
  std::vector<Int> v = makeVector();
  for (auto _ : st) {
    std::vector<Int> out;
    Int s = 0;
    for (Int x : v) out.push_back(s), s += x;
    Int acc = 0;
    for (Int y : out) acc += y;
    benchmark::DoNotOptimize(acc + s);
  }
}

}  // namespace

BENCHMARK(BM_FoldMapSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FoldMapList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorDoubled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LazyStateTraverse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrictStateTraverse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorRunningTotal)->Unit(benchmark::kMillisecond);
