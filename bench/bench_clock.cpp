// The clock side of time against the C library: clock reads, zone queries and
// pure UTC <-> local conversions.
#include <benchmark/benchmark.h>

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <new>

#include "strata/Data/Time/Clock.hpp"
#include "strata/Data/Time/LocalTime.hpp"

using namespace strata;
using namespace strata::time;

// Counts heap allocations, reported per iteration as "allocs".
static std::atomic<long> gAllocs{0};
// Replaces the global operator new for the whole program, so allocations inside the library and
// the standard containers are counted too. A request for 0 bytes becomes 1, because malloc(0) may
// return null, which here must mean failure only. Relaxed ordering is enough for a bare count that
// orders no other memory.
void* operator new(std::size_t n) {
  gAllocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Both forms must pair with the malloc above; free accepts null, as delete requires.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Reports the allocations made during its own lifetime. Declare it after the setup and just before
// the timed loop: start is read on construction, so earlier allocations stay out, and the
// destructor divides the difference by the iterations once the loop has ended. Zero iterations
// divide by 1.
struct AllocCounter {
  benchmark::State& st;
  long start = gAllocs.load();
  ~AllocCounter() {
    st.counters["allocs"] = benchmark::Counter(static_cast<double>(gAllocs.load() - start) /
                                               static_cast<double>(st.iterations() ? st.iterations() : 1));
  }
};

void BM_clock_gettime(benchmark::State& st) {
  for (auto _ : st) {
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    benchmark::DoNotOptimize(ts);
  }
}
BENCHMARK(BM_clock_gettime);

void BM_getCurrentTime(benchmark::State& st) {
  AllocCounter count{st};
  for (auto _ : st) benchmark::DoNotOptimize(getCurrentTime());
}
BENCHMARK(BM_getCurrentTime);

// A spread of ordinary instants around now, one per iteration.
constexpr Int64 kBase = 1718000000;
// For i from 0 up, the offset stays within 0 to 31535999 seconds, just under 365 days. For
// example, i = 3983 gives 31541377, which wraps to 5377, so the result is 1718005377.
Int64 instant(Int64 i) { return kBase + (i * 7919) % 31536000; }

void BM_gmtime_r(benchmark::State& st) {
  Int64 i = 0;
  for (auto _ : st) {
    time_t t = instant(i++);
    struct tm tmv;
    ::gmtime_r(&t, &tmv);
    tmv.tm_gmtoff += 3600;  // as a fixed zone: the shift is part of the work
    benchmark::DoNotOptimize(tmv);
  }
}
BENCHMARK(BM_gmtime_r);

void BM_utcToLocalTime_fixedZone(benchmark::State& st) {
  TimeZone z = hoursToTimeZone(1);
  std::vector<UTCTime> ts;
  // The inputs are built before timing, so the loop measures the conversion and not the making of
  // a UTCTime. The count is a power of two so that the mask & 1023 can wrap the index: 1024
  // becomes 0.
  for (Int64 i = 0; i < 1024; ++i) ts.push_back(systemToUTCTime(SystemTime(instant(i), 0)));
  std::size_t i = 0;
  AllocCounter count{st};
  for (auto _ : st) benchmark::DoNotOptimize(utcToLocalTime(z, ts[i++ & 1023]));
}
BENCHMARK(BM_utcToLocalTime_fixedZone);

void BM_timegm(benchmark::State& st) {
  std::vector<struct tm> tms(1024);
  for (Int64 i = 0; i < 1024; ++i) {
    time_t t = instant(i);
    ::gmtime_r(&t, &tms[i]);
  }
  std::size_t i = 0;
  for (auto _ : st) {
    // timegm may normalise the fields of its argument in place, so each call gets a fresh copy and
    // the table stays unchanged. The copy is part of the measured time.
    struct tm tmv = tms[i++ & 1023];
    benchmark::DoNotOptimize(::timegm(&tmv));
  }
}
BENCHMARK(BM_timegm);

void BM_localTimeToUTC_fixedZone(benchmark::State& st) {
  TimeZone z = hoursToTimeZone(1);
  std::vector<LocalTime> ls;
  for (Int64 i = 0; i < 1024; ++i) ls.push_back(utcToLocalTime(z, systemToUTCTime(SystemTime(instant(i), 0))));
  std::size_t i = 0;
  AllocCounter count{st};
  for (auto _ : st) benchmark::DoNotOptimize(localTimeToUTC(z, ls[i++ & 1023]));
}
BENCHMARK(BM_localTimeToUTC_fixedZone);

// tzset runs in every iteration because localtime_r is not required to look at TZ itself. The
// setenv changes the environment of the whole process and is not undone.
void BM_tzset_localtime_r(benchmark::State& st) {
  ::setenv("TZ", "Europe/Berlin", 1);
  Int64 i = 0;
  for (auto _ : st) {
    ::tzset();
    time_t t = instant(i++);
    struct tm tmv;
    ::localtime_r(&t, &tmv);
    benchmark::DoNotOptimize(tmv);
  }
}
BENCHMARK(BM_tzset_localtime_r);

void BM_getTimeZone(benchmark::State& st) {
  ::setenv("TZ", "Europe/Berlin", 1);
  std::vector<UTCTime> ts;
  for (Int64 i = 0; i < 1024; ++i) ts.push_back(systemToUTCTime(SystemTime(instant(i), 0)));
  std::size_t i = 0;
  AllocCounter count{st};
  for (auto _ : st) benchmark::DoNotOptimize(getTimeZone(ts[i++ & 1023]));
}
BENCHMARK(BM_getTimeZone);

}  // namespace
