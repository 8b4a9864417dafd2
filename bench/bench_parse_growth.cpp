// How the time readers' work grows with hostile input: deep parentheses
// around a zoned time and a day, a run of digits that three all-length
// specifiers may split, a run of all-length specifiers over a run of digits,
// and the digit runs of ISO 8601 durations, each at
// 100, 1,000 and 10,000 characters. A rate of characters per second that
// stays level means work linear in the input.
#include <benchmark/benchmark.h>

#include "strata/Data/Time/Format/ISO8601.hpp"
#include "strata/Data/Time/Format/Parse.hpp"

using namespace strata;
using namespace strata::time;

namespace {

// The text inside as many parentheses as fill n characters.
String nested(std::string_view inner, std::size_t n) {
  std::size_t levels = n > inner.size() ? (n - inner.size()) / 2 : 0;
  return String(levels, '(') + String(inner) + String(levels, ')');
}

// read on the text of the benchmark's length; the rate is in input
// characters, level when the work is linear.
template <class Make, class Read>
void measure(benchmark::State& st, Make make, Read read) {
  const String text = make(static_cast<std::size_t>(st.range(0)));
  for (auto _ : st) {
    auto r = read(text);
    benchmark::DoNotOptimize(r);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * text.size()));
}

void BM_Read_ZonedTime_Nested(benchmark::State& st) {
  measure(st, [](std::size_t n) { return nested("2024-02-05 10:20:30 EST", n); },
          [](const String& t) { return readMaybe<ZonedTime>(t); });
}
BENCHMARK(BM_Read_ZonedTime_Nested)->Arg(100)->Arg(1000)->Arg(10000);

void BM_Read_Day_Nested(benchmark::State& st) {
  measure(st, [](std::size_t n) { return nested("2024-02-05", n); }, [](const String& t) { return readMaybe<Day>(t); });
}
BENCHMARK(BM_Read_Day_Nested)->Arg(100)->Arg(1000)->Arg(10000);

// Every reading is kept: 4n of them, each holding a year of up to n digits,
// so the readings alone are quadratic in n.
void BM_ReadSTime_DigitSplits(benchmark::State& st) {
  measure(st, [](std::size_t n) { return String(n - 1, '1') + "x"; },
          [](const String& t) { return readSTime<Day>(false, defaultTimeLocale(), "%-Y%-m%-d", t); });
}
BENCHMARK(BM_ReadSTime_DigitSplits)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// No split builds a time of day (hours from 1 to 12): nothing is kept.
void BM_ReadSTime_ZeroSplits(benchmark::State& st) {
  measure(st, [](std::size_t n) { return String(n - 1, '0') + "x"; },
          [](const String& t) { return readSTime<TimeOfDay>(false, defaultTimeLocale(), "%-I%-M%-S", t); });
}
BENCHMARK(BM_ReadSTime_ZeroSplits)->Arg(100)->Arg(1000)->Arg(10000);

// A run of all-length hours over a run of digits, one hour for every two
// characters: the parses are exponentially many, so the whole input is
// counted (to "two or more") and the first sixteen readings are taken.
String hourRun(std::size_t n) {
  String f;
  for (std::size_t i = 0; i < n / 2; ++i) f += "%-H";
  return f;
}
void BM_ParseTimeM_AmbiguousHours(benchmark::State& st) {
  const String format = hourRun(static_cast<std::size_t>(st.range(0)));
  measure(st, [](std::size_t n) { return String(n, '1'); },
          [&](const String& t) { return parseTimeM<TyMaybe, TimeOfDay>(false, defaultTimeLocale(), format, t); });
}
BENCHMARK(BM_ParseTimeM_AmbiguousHours)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ReadPTime_AmbiguousHoursFirst16(benchmark::State& st) {
  const auto p = readPTime<TimeOfDay>(false, defaultTimeLocale(), hourRun(static_cast<std::size_t>(st.range(0))));
  measure(st, [](std::size_t n) { return String(n, '1'); },
          [&](const String& t) {
            readp::Readings<TimeOfDay> rs(p, t);
            int got = 0;
            while (got < 16 && rs.next()) ++got;
            return got;
          });
}
BENCHMARK(BM_ReadPTime_AmbiguousHoursFirst16)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Iso8601_DurationDays(benchmark::State& st) {
  measure(
      st,
      [](std::size_t n) {
        String text(n, '1');
        text.front() = 'P';
        text.back() = 'D';
        return text;
      },
      [](const String& t) { return iso8601ParseM<CalendarDiffDays>(t); });
}
BENCHMARK(BM_Iso8601_DurationDays)->Arg(100)->Arg(1000)->Arg(10000);

void BM_Iso8601_DurationSeconds(benchmark::State& st) {
  measure(
      st,
      [](std::size_t n) {
        const String digits(n / 2 - 2, '1');
        return "PT" + digits + "." + digits + "S";
      },
      [](const String& t) { return iso8601ParseM<CalendarDiffTime>(t); });
}
BENCHMARK(BM_Iso8601_DurationSeconds)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
