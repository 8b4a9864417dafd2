// Formatting times by format string against the C library: formatTime of a
// UTC or zoned time beside gmtime_r + strftime with the same format, over a
// spread of instants (one per iteration). The C side breaks the instant down
// and writes into a stack buffer, so it pays no allocation; formatTime
// returns a fresh text each time (one allocation, which the peer is spared),
// and formatTimeAppend writing into one reused text is the like-for-like
// case. Both sides get the format as a C string and measure its length.
#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

#include "strata/Data/Time/Clock/POSIX.hpp"
#include "strata/Data/Time/Format.hpp"

using namespace strata;
using namespace strata::time;

namespace {

constexpr const char* kIso = "%Y-%m-%dT%H:%M:%S%z";
constexpr const char* kMail = "%a, %d %b %Y %H:%M:%S %Z";
constexpr std::size_t kCount = 1024;

Int64 instant(std::size_t i) { return 1718000000 + static_cast<Int64>(i * 7919 * 3607) % 315360000; }

const std::vector<time_t>& cInstants() {
  static const std::vector<time_t> v = [] {
    std::vector<time_t> r;
    for (std::size_t i = 0; i < kCount; ++i) r.push_back(static_cast<time_t>(instant(i)));
    return r;
  }();
  return v;
}

const std::vector<UTCTime>& utcInstants() {
  static const std::vector<UTCTime> v = [] {
    std::vector<UTCTime> r;
    for (std::size_t i = 0; i < kCount; ++i)
      r.push_back(posixSecondsToUTCTime(NominalDiffTime::fromInteger(Integer(instant(i)))));
    return r;
  }();
  return v;
}

const std::vector<ZonedTime>& zonedInstants() {
  static const std::vector<ZonedTime> v = [] {
    std::vector<ZonedTime> r;
    for (const auto& u : utcInstants()) r.push_back(utcToZonedTime(utc, u));
    return r;
  }();
  return v;
}

void cFormat(benchmark::State& st, const char* format) {
  const auto& ts = cInstants();
  std::size_t i = 0;
  char buf[128];
  for (auto _ : st) {
    struct tm tm;
    gmtime_r(&ts[i++ % kCount], &tm);
    std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
    benchmark::DoNotOptimize(buf);
    benchmark::DoNotOptimize(n);
  }
}

template <class T>
void ourFormat(benchmark::State& st, const std::vector<T>& xs, const char* format) {
  const TimeLocale& l = defaultTimeLocale();
  std::size_t i = 0;
  for (auto _ : st) {
    String s = formatTime(l, format, xs[i++ % kCount]);
    benchmark::DoNotOptimize(s.data());
  }
}

// Appending into one reused text: the driver's cost without the result's allocation.
template <class T>
void ourFormatAppend(benchmark::State& st, const std::vector<T>& xs, const char* format) {
  const TimeLocale& l = defaultTimeLocale();
  std::size_t i = 0;
  String s;
  for (auto _ : st) {
    s.clear();
    formatTimeAppend(l, format, xs[i++ % kCount], s);
    benchmark::DoNotOptimize(s.data());
  }
}

void BM_strftime_iso(benchmark::State& st) { cFormat(st, kIso); }
void BM_formatTime_UTCTime_iso(benchmark::State& st) { ourFormat(st, utcInstants(), kIso); }
void BM_formatTime_ZonedTime_iso(benchmark::State& st) { ourFormat(st, zonedInstants(), kIso); }
void BM_formatTimeAppend_ZonedTime_iso(benchmark::State& st) { ourFormatAppend(st, zonedInstants(), kIso); }
void BM_formatTimeAppend_UTCTime_iso(benchmark::State& st) { ourFormatAppend(st, utcInstants(), kIso); }

void BM_strftime_mail(benchmark::State& st) { cFormat(st, kMail); }
void BM_formatTime_UTCTime_mail(benchmark::State& st) { ourFormat(st, utcInstants(), kMail); }
void BM_formatTime_ZonedTime_mail(benchmark::State& st) { ourFormat(st, zonedInstants(), kMail); }
void BM_formatTimeAppend_ZonedTime_mail(benchmark::State& st) { ourFormatAppend(st, zonedInstants(), kMail); }
void BM_formatTimeAppend_UTCTime_mail(benchmark::State& st) { ourFormatAppend(st, utcInstants(), kMail); }

BENCHMARK(BM_strftime_iso);
BENCHMARK(BM_formatTime_UTCTime_iso);
BENCHMARK(BM_formatTime_ZonedTime_iso);
BENCHMARK(BM_formatTimeAppend_ZonedTime_iso);
BENCHMARK(BM_formatTimeAppend_UTCTime_iso);
BENCHMARK(BM_strftime_mail);
BENCHMARK(BM_formatTime_UTCTime_mail);
BENCHMARK(BM_formatTime_ZonedTime_mail);
BENCHMARK(BM_formatTimeAppend_ZonedTime_mail);
BENCHMARK(BM_formatTimeAppend_UTCTime_mail);

}  // namespace
