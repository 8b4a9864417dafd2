// Growth of the repetitions that copied their accumulation at every step:
// many of the pure exception carrier over the strict state, and mapAccumM
// over a list in Identity and in Maybe, at 10^3, 10^4 and 10^5 steps. Each
// should grow about 10x per 10x (it was quadratic: 64,000 steps of many took
// 15.6 s, 10^4 elements of mapAccumM 15.6 s).
#include <benchmark/benchmark.h>

#include "strata/Control/Monad/Catch/Pure.hpp"
#include "strata/Data/Traversable/Compat.hpp"

namespace {

using namespace strata;

void BM_CatchTMany(benchmark::State& st) {
  using S = TyCon<exceptions::CatchT, TyCon<strict::StateT, Int, TyIdentity>>;
  const Int n = st.range(0);
  auto step = strata::bind(effectclasses::get<S>(), [n](Int k) {
    return k >= n ? exceptions::throwM<S, Int>(ErrorCall("done")) : then(effectclasses::put<S>(k + 1), pure<S>(k));
  });
  for (auto _ : st) {
    auto r = strict::runState(exceptions::runCatchT(many(step)), Int(0));
    benchmark::DoNotOptimize(r.second);
  }
}
void BM_MapAccumMIdentity(benchmark::State& st) {
  List<Int> xs = rangeFromTo(Int(1), Int(st.range(0)));
  for (auto _ : st) {
    auto r = preludeshim::mapAccumM<TyIdentity>([](Int s, Int a) { return Identity(std::pair(s + a, s)); }, Int(0), xs);
    benchmark::DoNotOptimize(r.runIdentity.first);
  }
}
void BM_MapAccumMMaybe(benchmark::State& st) {
  List<Int> xs = rangeFromTo(Int(1), Int(st.range(0)));
  for (auto _ : st) {
    auto r = preludeshim::mapAccumM<TyMaybe>([](Int s, Int a) { return Just(std::pair(s + a, s)); }, Int(0), xs);
    benchmark::DoNotOptimize(r->first);
  }
}

BENCHMARK(BM_CatchTMany)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapAccumMIdentity)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapAccumMMaybe)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
