// The readers of the console style values at growing sizes, to show the cost
// grows with the text and not faster: a list of n settings, and one setting
// inside n pairs of parentheses. Nothing here is a hot path, so there is no
// peer.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "strata/System/Console/ANSI/Types.hpp"

namespace {

using namespace strata::consolestyle;

void BM_ReadListOfSettings(benchmark::State& state) {
  std::vector<SGR> xs;
  for (long i = 0; i < state.range(0); ++i)
    xs.push_back(i % 3 == 0 ? SetColor(Foreground, Vivid, Red)
                            : i % 3 == 1 ? SetPaletteColor(Background, strata::Word8(i)) : SetBlinkSpeed(NoBlink));
  std::string text;
  strata::showList(xs, text);
  for (auto _ : state) benchmark::DoNotOptimize(strata::readList<SGR>(text));
  state.SetBytesProcessed(state.iterations() * long(text.size()));
}
BENCHMARK(BM_ReadListOfSettings)->RangeMultiplier(4)->Range(16, 4096);

void BM_ReadNestedSetting(benchmark::State& state) {
  std::string text(std::size_t(state.range(0)), '(');
  text += "SetDefaultColor Background";
  text += std::string(std::size_t(state.range(0)), ')');
  for (auto _ : state) benchmark::DoNotOptimize(strata::readsPrec<SGR>(0, text));
  state.SetBytesProcessed(state.iterations() * long(text.size()));
}
BENCHMARK(BM_ReadNestedSetting)->RangeMultiplier(4)->Range(16, 1024);

}  // namespace
