// How the time readers' work grows with hostile input: deep parentheses
// around a zoned time and a day, a run of digits that three all-length
// specifiers may split, and the digit runs of ISO 8601 durations, each at
// 100, 1,000 and 10,000 characters. A rate of characters per second that
// stays level means work linear in the input.
#include <benchmark/benchmark.h>

#include "Data/Time/Format/ISO8601.hpp"
#include "Data/Time/Format/Parse.hpp"

using namespace strata;
using namespace strata::time;

namespace {

// Input characters per second: level when the work is linear.
void perCharacter(benchmark::State& st, std::size_t n) {
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * n));
}

// The text inside as many parentheses as fill n characters.
String nested(std::string_view inner, std::size_t n) {
  std::size_t levels = n > inner.size() ? (n - inner.size()) / 2 : 0;
  return String(levels, '(') + String(inner) + String(levels, ')');
}

void BM_Read_ZonedTime_Nested(benchmark::State& st) {
  const String text = nested("2024-02-05 10:20:30 EST", static_cast<std::size_t>(st.range(0)));
  for (auto _ : st) {
    auto z = readMaybe<ZonedTime>(text);
    benchmark::DoNotOptimize(z);
  }
  perCharacter(st, text.size());
}
BENCHMARK(BM_Read_ZonedTime_Nested)->Arg(100)->Arg(1000)->Arg(10000);

void BM_Read_Day_Nested(benchmark::State& st) {
  const String text = nested("2024-02-05", static_cast<std::size_t>(st.range(0)));
  for (auto _ : st) {
    auto d = readMaybe<Day>(text);
    benchmark::DoNotOptimize(d);
  }
  perCharacter(st, text.size());
}
BENCHMARK(BM_Read_Day_Nested)->Arg(100)->Arg(1000)->Arg(10000);

// Every reading is kept: 4n of them, each holding a year of up to n digits,
// so the readings alone are quadratic in n.
void BM_ReadSTime_DigitSplits(benchmark::State& st) {
  const auto n = static_cast<std::size_t>(st.range(0));
  const String text = String(n - 1, '1') + "x";
  for (auto _ : st) {
    auto rs = readSTime<Day>(false, defaultTimeLocale(), "%-Y%-m%-d", text);
    benchmark::DoNotOptimize(rs);
  }
  perCharacter(st, n);
}
BENCHMARK(BM_ReadSTime_DigitSplits)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// No split builds a time of day (hours from 1 to 12): nothing is kept.
void BM_ReadSTime_ZeroSplits(benchmark::State& st) {
  const auto n = static_cast<std::size_t>(st.range(0));
  const String text = String(n - 1, '0') + "x";
  for (auto _ : st) {
    auto rs = readSTime<TimeOfDay>(false, defaultTimeLocale(), "%-I%-M%-S", text);
    benchmark::DoNotOptimize(rs);
  }
  perCharacter(st, n);
}
BENCHMARK(BM_ReadSTime_ZeroSplits)->Arg(100)->Arg(1000)->Arg(10000);

void BM_Iso8601_DurationDays(benchmark::State& st) {
  String text(static_cast<std::size_t>(st.range(0)), '1');
  text.front() = 'P';
  text.back() = 'D';
  for (auto _ : st) {
    auto d = iso8601ParseM<CalendarDiffDays>(text);
    benchmark::DoNotOptimize(d);
  }
  perCharacter(st, text.size());
}
BENCHMARK(BM_Iso8601_DurationDays)->Arg(100)->Arg(1000)->Arg(10000);

void BM_Iso8601_DurationSeconds(benchmark::State& st) {
  const String digits(static_cast<std::size_t>(st.range(0)) / 2 - 2, '1');
  const String text = "PT" + digits + "." + digits + "S";
  for (auto _ : st) {
    auto d = iso8601ParseM<CalendarDiffTime>(text);
    benchmark::DoNotOptimize(d);
  }
  perCharacter(st, text.size());
}
BENCHMARK(BM_Iso8601_DurationSeconds)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
