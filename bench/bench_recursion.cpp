// The fixed-point reader at growing sizes, to show its cost grows with the
// text and not faster: n nested layers "Fix (Just (Fix (... Nothing)))",
// and one layer inside n pairs of parentheses; a fold over n wrapped
// layers. No peer: nothing here is a hot path.
#include <benchmark/benchmark.h>

#include <string>

#include "strata/Data/Recursion.hpp"

namespace {

using Nat = strata::recursion::Fix<strata::TyMaybe>;

void BM_ReadNestedLayers(benchmark::State& state) {
  std::string text;
  for (long i = 0; i < state.range(0); ++i) text += "Fix (Just (";
  text += "Fix Nothing";
  for (long i = 0; i < state.range(0); ++i) text += "))";
  for (auto _ : state) benchmark::DoNotOptimize(strata::readMaybe<Nat>(text));
  state.SetBytesProcessed(state.iterations() * long(text.size()));
}
BENCHMARK(BM_ReadNestedLayers)->RangeMultiplier(4)->Range(4, 1024);

void BM_ReadParenthesisedLayer(benchmark::State& state) {
  std::string text(std::size_t(state.range(0)), '(');
  text += "Fix Nothing";
  text += std::string(std::size_t(state.range(0)), ')');
  for (auto _ : state) benchmark::DoNotOptimize(strata::readMaybe<Nat>(text));
  state.SetBytesProcessed(state.iterations() * long(text.size()));
}
BENCHMARK(BM_ReadParenthesisedLayer)->RangeMultiplier(4)->Range(4, 1024);

// A fold of n layers made by wrapNu, one over the other: O(1) work per
// layer, so the time per layer stays flat as n grows.
void BM_FoldNuOverWraps(benchmark::State& state) {
  using N = strata::recursion::Nu<strata::TyMaybe>;
  N n = strata::recursion::wrapNu(strata::Maybe<N>());
  for (long i = 0; i < state.range(0); ++i) n = strata::recursion::wrapNu(strata::Just(n));
  auto count = [](const strata::Maybe<strata::Lazy<long>>& l) { return l ? 1 + l->force() : 0L; };
  for (auto _ : state) benchmark::DoNotOptimize(strata::recursion::foldNu(count, n));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FoldNuOverWraps)->RangeMultiplier(8)->Range(64, 32768);

}  // namespace
