// Runs of the strict state carrier over Identity: its bind (a node of IO's
// machine, run in its loop) against a bind written as nested calls (the
// continuation's run called from inside the first), on a right-nested and
// a left-nested chain and on mapM whose steps are binds. No peer: the
// ratio shows what the constant-stack run costs on the common shapes.
#include <benchmark/benchmark.h>

#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Data/Traversable.hpp"

namespace {

using strata::Int;
using St = strata::strict::State<Int, Int>;
using Ty = strata::TyCon<strata::strict::StateT, Int, strata::TyIdentity>;

template <class K>
St nestedBind(const St& m, K k) {
  return {[m, k](Int s) {
    std::pair<Int, Int> p = m.runStateT(s).runIdentity;
    return k(p.first).runStateT(p.second);
  }};
}

St tick(Int a) {
  return strata::strict::state<Int>([a](Int s) { return std::pair<Int, Int>(a + 1, s + a); });
}

template <bool Flat>
St bindOf(const St& m) {
  if constexpr (Flat)
    return strata::bind(m, tick);
  else
    return nestedBind(m, tick);
}

template <bool Flat>
void BM_StateLeftChain(benchmark::State& state) {
  St m = strata::pure<Ty>(Int(0));
  for (long i = 0; i < state.range(0); ++i) m = bindOf<Flat>(m);
  for (auto _ : state) benchmark::DoNotOptimize(strata::strict::runState(m, Int(0)));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StateLeftChain<true>)->Name("BM_StateLeftChain/flat")->RangeMultiplier(8)->Range(8, 4096);
BENCHMARK(BM_StateLeftChain<false>)->Name("BM_StateLeftChain/nested")->RangeMultiplier(8)->Range(8, 4096);

template <bool Flat>
void BM_StateRightChain(benchmark::State& state) {
  St m = strata::pure<Ty>(Int(0));
  for (long i = 0; i < state.range(0); ++i) {
    if constexpr (Flat)
      m = strata::bind(tick(i), [m](Int a) { return strata::bind(tick(a), [m](Int) { return m; }); });
    else
      m = nestedBind(tick(i), [m](Int a) { return nestedBind(tick(a), [m](Int) { return m; }); });
  }
  for (auto _ : state) benchmark::DoNotOptimize(strata::strict::runState(m, Int(0)));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StateRightChain<true>)->Name("BM_StateRightChain/flat")->RangeMultiplier(8)->Range(8, 4096);
BENCHMARK(BM_StateRightChain<false>)->Name("BM_StateRightChain/nested")->RangeMultiplier(8)->Range(8, 4096);

// mapM's loop over steps that are each one bind of two leaves.
template <bool Flat>
void BM_StateMapMOfBinds(benchmark::State& state) {
  strata::List<Int> xs = strata::rangeFromTo(Int(1), Int(state.range(0)));
  auto step = [](Int x) {
    auto k = [x](Int s) { return strata::strict::state<Int>([x, s](Int) { return std::pair<Int, Int>(s, s + x); }); };
    if constexpr (Flat)
      return strata::bind(strata::strict::get<Int>(), k);
    else
      return St{[k](Int s) {
        std::pair<Int, Int> p = strata::strict::get<Int>().runStateT(s).runIdentity;
        return k(p.first).runStateT(p.second);
      }};
  };
  for (auto _ : state) benchmark::DoNotOptimize(strata::strict::execState(strata::mapM(step, xs), Int(0)));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StateMapMOfBinds<true>)->Name("BM_StateMapMOfBinds/flat")->Arg(4096);
BENCHMARK(BM_StateMapMOfBinds<false>)->Name("BM_StateMapMOfBinds/nested")->Arg(4096);

}  // namespace
