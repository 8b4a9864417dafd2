// The readers of console replies and of the window value at growing sizes,
// to show the cost grows with the text and not faster: the reply collector
// fed a reply of n digits, the cursor and colour parsers on replies whose
// runs are n long, and the window reader on a number of n digits. Nothing
// here is a hot path, so there is no peer.
#include <benchmark/benchmark.h>

#include <string>

#include "strata/System/Console/ANSI.hpp"
#include "strata/System/Console/Windowdims.hpp"
#include "strata/Text/Read.hpp"

namespace {

using namespace strata::consolecontrol;

std::string digits(long n, char d) { return std::string(std::size_t(n), d); }

void BM_CollectCursorReply(benchmark::State& state) {
  const std::string reply = "\x1b[" + digits(state.range(0), '1') + ";1R";
  for (auto _ : state) {
    unix::ReportScanner s("\x1b[", {"R"});
    for (char c : reply)
      if (s.feed(strata::Char(static_cast<unsigned char>(c)))) break;
    benchmark::DoNotOptimize(s.text().size());
  }
  state.SetBytesProcessed(state.iterations() * long(reply.size()));
}
BENCHMARK(BM_CollectCursorReply)->RangeMultiplier(4)->Range(16, 16384);

// Leading zeros: a long reply that still reads.
void BM_ParseCursorReply(benchmark::State& state) {
  const std::string reply = "\x1b[" + digits(state.range(0), '0') + "12;40R";
  for (auto _ : state) benchmark::DoNotOptimize(strata::readp::readP_to_S(cursorPosition(), reply));
  state.SetBytesProcessed(state.iterations() * long(reply.size()));
}
BENCHMARK(BM_ParseCursorReply)->RangeMultiplier(4)->Range(16, 16384);

// Runs too long to be a colour: read to the end and refused.
void BM_ParseColourReply(benchmark::State& state) {
  const std::string run = digits(state.range(0), 'f');
  const std::string reply = "\x1b]10;rgb:" + run + "/" + run + "/" + run + "\x07";
  for (auto _ : state) benchmark::DoNotOptimize(strata::readp::readP_to_S(layerColor(Foreground), reply));
  state.SetBytesProcessed(state.iterations() * long(reply.size()));
}
BENCHMARK(BM_ParseColourReply)->RangeMultiplier(4)->Range(16, 16384);

void BM_ReadWindow(benchmark::State& state) {
  const std::string text = "Window {height = " + digits(state.range(0), '7') + ", width = 80}";
  for (auto _ : state)
    benchmark::DoNotOptimize(strata::readMaybe<strata::windowdims::Window<strata::Integer>>(text));
  state.SetBytesProcessed(state.iterations() * long(text.size()));
}
BENCHMARK(BM_ReadWindow)->RangeMultiplier(4)->Range(16, 16384);

}  // namespace
