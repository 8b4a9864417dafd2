// A format composed from the combinators, printed through its general
// printers (no direct printer in front): each printer step checks for stack
// room. Against snprintf of the same text.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "strata/Data/Format.hpp"

using namespace strata;
using namespace strata::time;

namespace {

Format<std::pair<Int, std::pair<Int, Int>>> clock3() {
  auto two = integerFormat<Int>(NoSign, Just(Int(2)));
  auto colon = literalFormat(":");
  return pPair(two, pSeqRight(colon, pPair(two, pSeqRight(colon, two))));
}

void BM_FormatShow_Composed_HMS(benchmark::State& st) {
  const auto f = clock3();
  const std::pair<Int, std::pair<Int, Int>> x(12, {30, 5});
  for (auto _ : st) {
    String s = formatShow(f, x);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_FormatShow_Composed_HMS);

void BM_Snprintf_HMS(benchmark::State& st) {
  int h = 12, m = 30, s = 5;
  for (auto _ : st) {
    benchmark::DoNotOptimize(h);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
    String out(buf);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Snprintf_HMS);

}  // namespace
