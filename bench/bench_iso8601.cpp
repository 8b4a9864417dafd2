// ISO 8601 text of a UTCTime against the C library: iso8601Show against
// gmtime_r + strftime of "%Y-%m-%dT%H:%M:%SZ", and iso8601ParseM against
// strptime + timegm of the same text (plus the general backtracking reader
// alone, for scale).
#include <benchmark/benchmark.h>

#include <ctime>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Format/ISO8601.hpp"

using namespace strata;
using namespace strata::time;

namespace {

constexpr const char* text = "2023-07-01T12:30:05Z";
const time_t seconds = 1688214605;  // the same instant

UTCTime value() { return UTCTime(fromGregorian(2023, 7, 1), secondsToDiffTime(45005)); }

void BM_Iso8601Show_UTCTime(benchmark::State& st) {
  UTCTime t = value();
  for (auto _ : st) {
    String s = iso8601Show(t);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_Iso8601Show_UTCTime);

void BM_Strftime_UTC(benchmark::State& st) {
  time_t t = seconds;
  for (auto _ : st) {
    benchmark::DoNotOptimize(t);
    struct tm tm;
    gmtime_r(&t, &tm);
    char buf[64];
    size_t n = strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    benchmark::DoNotOptimize(buf);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_Strftime_UTC);

void BM_Iso8601ParseM_UTCTime(benchmark::State& st) {
  std::string_view in = text;
  for (auto _ : st) {
    benchmark::DoNotOptimize(in.data());
    Maybe<UTCTime> t = iso8601ParseM<UTCTime>(in);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_Iso8601ParseM_UTCTime);

void BM_Strptime_Timegm(benchmark::State& st) {
  const char* in = text;
  for (auto _ : st) {
    benchmark::DoNotOptimize(in);
    struct tm tm = {};
    strptime(in, "%Y-%m-%dT%H:%M:%SZ", &tm);
    time_t t = timegm(&tm);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_Strptime_Timegm);

// The backtracking reader the fast path stands in for.
void BM_GeneralReader_UTCTime(benchmark::State& st) {
  const auto& f = iso8601Format<UTCTime>();
  for (auto _ : st) {
    auto t = parseReaderEither(f.formatReadP, text);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_GeneralReader_UTCTime);

}  // namespace
