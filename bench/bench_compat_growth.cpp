// Growth of the older parsing forms in the input length (100, 1,000 and
// 10,000 characters): the time at 10,000 over the time at 1,000 is about 10
// for work linear in the input.
#include <benchmark/benchmark.h>

#include "strata/Data/Time/Format/Compat.hpp"

using namespace strata;
namespace cs = strata::chronoshim;
namespace tm_ = strata::time;

namespace {

// Pads a ten-character date to n characters: n = 100 gives 90 spaces. n must be at least 10, or
// the cast turns a negative count into a huge one.
String leadingSpace(Int n) {
  String s(static_cast<std::size_t>(n - 10), ' ');
  return s.append("2024-02-29");
}
// The year is a 1 followed by n - 7 zeros, so n must be at least 7. At n = 100 it is 10^93, a
// multiple of 400 and so a leap year, which keeps 29 February a real date.
String longYear(Int n) {
  String s(static_cast<std::size_t>(n - 6), '0');
  s[0] = '1';
  return s.append("-02-29");
}
String longRest(Int n) {
  String s("2024-02-29");
  return s.append(static_cast<std::size_t>(n - 10), 'x');
}
String noParse(Int n) { return String(static_cast<std::size_t>(n), '7'); }

void ParseTime_LeadingSpace(benchmark::State& s) {
  const String in = leadingSpace(s.range(0));
  for (auto _ : s) benchmark::DoNotOptimize(cs::parseTime<tm_::Day>(tm_::defaultTimeLocale(), "%Y-%m-%d", in));
}
void ParseTime_LongYear(benchmark::State& s) {
  const String in = longYear(s.range(0));
  for (auto _ : s) benchmark::DoNotOptimize(cs::parseTime<tm_::Day>(tm_::defaultTimeLocale(), "%Y-%m-%d", in));
}
void ReadsTime_LongRest(benchmark::State& s) {
  const String in = longRest(s.range(0));
  // Built once outside the loop, so only applying the reader to the input is timed.
  const auto reads = cs::readsTime<tm_::Day>(tm_::defaultTimeLocale(), "%Y-%m-%d");
  for (auto _ : s) benchmark::DoNotOptimize(reads(in));
}
// The input is all digits and has no dash for the format to match. The handler keeps a thrown
// ErrorCall from ending the run, and the cost of throwing and catching counts in the time.
void ReadTime_NoParse(benchmark::State& s) {
  const String in = noParse(s.range(0));
  for (auto _ : s) {
    try {
      benchmark::DoNotOptimize(cs::readTime<tm_::Day>(tm_::defaultTimeLocale(), "%Y-%m-%d", in));
    } catch (const ErrorCall& e) {
      benchmark::DoNotOptimize(e.what());
    }
  }
}

}  // namespace

BENCHMARK(ParseTime_LeadingSpace)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(ParseTime_LongYear)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(ReadsTime_LongRest)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(ReadTime_NoParse)->Arg(100)->Arg(1000)->Arg(10000);
