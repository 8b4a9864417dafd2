// Parsing formatted times: parseTimeM beside the C library's strptime and
// timegm on one date-time, and the time taken by hostile inputs of 1 KB
// against the default formats (every run of digits is offered at every
// length, so these measure how the readings multiply).
#include <benchmark/benchmark.h>

#include <time.h>

#include "strata/Data/Time/Format/Parse.hpp"

using namespace strata;
using namespace strata::time;

namespace {

const char* const kFormat = "%Y-%m-%dT%H:%M:%S";
const char* const kText = "2024-02-05T10:20:30";

void BM_ParseTimeM_UTCTime(benchmark::State& st) {
  const TimeLocale& l = defaultTimeLocale();
  for (auto _ : st) {
    auto t = parseTimeM<TyMaybe, UTCTime>(false, l, kFormat, kText);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_ParseTimeM_UTCTime);

void BM_Strptime_Timegm(benchmark::State& st) {
  for (auto _ : st) {
    struct tm tm {};
    const char* end = strptime(kText, kFormat, &tm);
    time_t t = timegm(&tm);
    benchmark::DoNotOptimize(end);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_Strptime_Timegm);

// The same parse with the pieces apart: the matcher alone (no value built),
// as parseTimeM runs it (texts borrowed from the input) and with the texts
// copied into specifier pairs.
void BM_MatchViews_Only(benchmark::State& st) {
  const TimeLocale& l = defaultTimeLocale();
  for (auto _ : st) {
    detail::parse::PairViews ps;
    auto r = detail::parse::matchWholeViews(detail::parse::letterSourceOf<UTCTime>(), l, kFormat, false, kText, ps);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(ps.view().data());
  }
}
BENCHMARK(BM_MatchViews_Only);

void BM_ParseSpecifiers_Only(benchmark::State& st) {
  const TimeLocale& l = defaultTimeLocale();
  for (auto _ : st) {
    SpecifierPairs ps;
    auto r = detail::parse::matchWholeFormat<UTCTime>(l, kFormat, false, kText, ps);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(ps);
  }
}
BENCHMARK(BM_ParseSpecifiers_Only);

void BM_BuildTime_UTCTime(benchmark::State& st) {
  const TimeLocale& l = defaultTimeLocale();
  SpecifierPairs ps{{U'Y', "2024"}, {U'm', "02"}, {U'd', "05"}, {U'H', "10"}, {U'M', "20"}, {U'S', "30"}};
  for (auto _ : st) {
    auto t = ParseTime<UTCTime>::buildTime(l, ps);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_BuildTime_UTCTime);

void BM_BuildFromViews_UTCTime(benchmark::State& st) {
  const TimeLocale& l = defaultTimeLocale();
  const detail::parse::PairView ps[] = {{U'Y', "2024"}, {U'm', "02"}, {U'd', "05"},
                                       {U'H', "10"},   {U'M', "20"}, {U'S', "30"}};
  for (auto _ : st) {
    auto t = detail::parse::buildFromViews(std::type_identity<UTCTime>(), l, ps);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_BuildFromViews_UTCTime);

void BM_ReadUTCTime(benchmark::State& st) {
  for (auto _ : st) {
    auto t = readMaybe<UTCTime>("2024-02-05 10:20:30 UTC");
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_ReadUTCTime);

// ---- hostile inputs ----------------------------------------------------------

const std::vector<String>& hostileInputs() {
  static const std::vector<String> v = [] {
    std::vector<String> r;
    r.push_back(String(1024, '1'));                              // digits
    r.push_back(String(1024, ' '));                              // white space
    r.push_back("2024-02-05 10:20:30." + String(1004, '9'));     // a long fraction
    r.push_back("-" + String(1023, '0'));                        // a signed run
    String mixed;
    while (mixed.size() < 1024) mixed += "1 ";
    r.push_back(mixed);                                          // digits and spaces
    r.push_back(String(1024, 'A'));                              // letters (zone names)
    String parens;
    while (parens.size() < 1024) parens += "(";
    r.push_back(parens);                                         // the readers' parentheses
    r.push_back(String(500, '(') + "2024-02-05 10:20:30 EST" + String(500, ')'));
    String dates;
    while (dates.size() < 1024) dates += "2024-02-05 ";
    r.push_back(dates);
    return r;
  }();
  return v;
}

const std::vector<String>& defaultFormats() {
  static const std::vector<String> v = [] {
    const TimeLocale& l = defaultTimeLocale();
    return std::vector<String>{"%Y-%m-%d",        "%H:%M:%S%Q",     "%Y-%m-%d %H:%M:%S%Q", "%Z",
                               l.dateTimeFmt,     l.dateFmt,        l.timeFmt,             l.time12Fmt,
                               rfc822DateFormat(), iso8601DateFormat(Just(String("%H:%M:%S"))), "%c", "%s"};
  }();
  return v;
}

// Every default format against every hostile input, for a type that reads
// all letters; one iteration is the whole table.
void BM_Hostile_ParseTimeM_AllFormats(benchmark::State& st) {
  const TimeLocale& l = defaultTimeLocale();
  for (auto _ : st) {
    for (const auto& f : defaultFormats())
      for (const auto& in : hostileInputs()) {
        auto z = parseTimeM<TyMaybe, ZonedTime>(true, l, f, in);
        benchmark::DoNotOptimize(z);
      }
  }
  st.counters["parses"] = static_cast<double>(defaultFormats().size() * hostileInputs().size());
}
BENCHMARK(BM_Hostile_ParseTimeM_AllFormats)->Unit(benchmark::kMillisecond);

// The worst single case: all lengths of a 1 KB run, each text kept.
void BM_Hostile_Digits_Year(benchmark::State& st) {
  const TimeLocale& l = defaultTimeLocale();
  for (auto _ : st) {
    auto d = parseTimeM<TyMaybe, Day>(true, l, "%Y-%m-%d", hostileInputs()[0]);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_Hostile_Digits_Year)->Unit(benchmark::kMillisecond);

// The readers on every hostile input; one iteration is the whole list.
// Parentheses may nest around each part and around the whole; how that
// grows with the input is measured in bench_parse_growth.
template <class T>
void BM_Hostile_Readers(benchmark::State& st) {
  for (auto _ : st) {
    for (const auto& in : hostileInputs()) {
      auto a = readMaybe<T>(in);
      benchmark::DoNotOptimize(a);
    }
  }
}
BENCHMARK(BM_Hostile_Readers<Day>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile_Readers<LocalTime>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile_Readers<UTCTime>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile_Readers<ZonedTime>)->Unit(benchmark::kMillisecond);

}  // namespace
