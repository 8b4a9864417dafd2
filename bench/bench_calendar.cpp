// Calendar conversions side by side with std::chrono (year_month_day from
// sys_days and back, weekday), on the same random days of years -32767 to
// 32767, and of years 1 to 9999 (the `1to9999` rows). The strata forms without a peer (week and ordinal dates, days far
// beyond the common range) run on their own. Each benchmark reports the heap
// allocations made per conversion ("allocs").
// First, so that its warning setting covers every header after it.
#include "count_allocations.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <new>
#include <random>
#include <tuple>
#include <vector>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Calendar/OrdinalDate.hpp"
#include "strata/Data/Time/Calendar/Week.hpp"
#include "strata/Data/Time/Calendar/WeekDate.hpp"


namespace {

using namespace strata;
using namespace strata::time;
namespace chr = std::chrono;

// The count must stay a power of two: the loops wrap their index with `& (kDays - 1)`, so index
// 1023 is followed by 0 again. With a count of 1000 the mask 999 would skip some entries.
constexpr std::size_t kDays = 1024;  // both tables stay in the first-level cache
constexpr Int64 kUnixDay = 40587;  // MJD of 1970-01-01, day 0 of sys_days

// Day counts of random days of years -32767..32767 (both calendars' range),
// or of years 1..9999 when common.
const std::vector<Int64>& randomCounts(bool common = false) {
  // Both bounds are inclusive. The fixed seed gives the same days on every run and to both
  // libraries, so paired rows convert identical input.
  auto make = [](Int64 lo, Int64 hi) {
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<Int64> pick(lo, hi);
    std::vector<Int64> out(kDays);
    for (auto& x : out) x = pick(rng);
    return out;
  };
  // Both tables are built on the first call, whichever is asked for, and then kept. The 400 days
  // taken off at each end leave more than a year of margin, so no drawn day falls outside the
  // years that std::chrono::year can hold.
  static const std::vector<Int64> wide =
      make(-678941 - 32767 * 365 - 32767 / 4 + 32767 / 100 - 32767 / 400 + 400,  // -32767-01-01
           11287754 - 400);                                                      // ~32767-12-31
  static const std::vector<Int64> years1to9999 = make(-678575, 2973483);  // 0001-01-01 .. 9999-12-31
  return common ? years1to9999 : wide;
}

// The sum is done in Integer, not Int64, because the offset may itself be beyond 64 bits, as with
// 2^66 below.
std::vector<Day> daysOf(const std::vector<Int64>& counts, const Integer& offset) {
  std::vector<Day> out;
  for (Int64 c : counts) out.push_back(Day(Integer(c) + offset));
  return out;
}

// Each iteration makes exactly one conversion, so dividing the allocations since `before` by the
// iterations gives allocations per conversion, and the iteration count is also the item count.
void reportAllocations(benchmark::State& state, std::size_t before) {
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations - before),
                                                benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// -- toGregorian ---------------------------------------------------------------

template <bool Common>
void BM_toGregorian_strata(benchmark::State& state) {
  auto days = daysOf(randomCounts(Common), 0);
  // `before` is read after the input table is built. Read any earlier, it would charge the table's
  // own allocations to the conversions.
  std::size_t i = 0, before = allocations;
  for (auto _ : state) {
    auto [y, m, d] = toGregorian(days[i++ & (kDays - 1)]);
    // All three fields go into the sum, so the compiler can't drop the work for a field that
    // nothing reads.
    benchmark::DoNotOptimize(y.toInt64Wrap() + m + d);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_toGregorian_strata<false>)->Name("BM_toGregorian_strata");
BENCHMARK(BM_toGregorian_strata<true>)->Name("BM_toGregorian1to9999_strata");

template <bool Common>
void BM_toGregorian_chrono(benchmark::State& state) {
  std::vector<chr::sys_days> days;
  // Shifts the count to the epoch of sys_days, outside the timed loop: 40587 becomes 0, and 40588
  // becomes 1, which is 1970-01-02.
  for (Int64 c : randomCounts(Common)) days.push_back(chr::sys_days(chr::days(c - kUnixDay)));
  std::size_t i = 0, before = allocations;
  for (auto _ : state) {
    chr::year_month_day ymd(days[i++ & (kDays - 1)]);
    // A negative year wraps when added to the unsigned month and day. That is harmless, as the sum
    // only keeps the fields in use.
    benchmark::DoNotOptimize(int(ymd.year()) + unsigned(ymd.month()) + unsigned(ymd.day()));
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_toGregorian_chrono<false>)->Name("BM_toGregorian_chrono");
BENCHMARK(BM_toGregorian_chrono<true>)->Name("BM_toGregorian1to9999_chrono");

// -- fromGregorian -------------------------------------------------------------

std::vector<std::tuple<Integer, Int, Int>> randomDates(bool common) {
  std::vector<std::tuple<Integer, Int, Int>> out;
  // Strata makes the dates for both sides, so each library converts back the same valid dates.
  for (const Day& d : daysOf(randomCounts(common), 0)) out.push_back(toGregorian(d));
  return out;
}

template <bool Common>
void BM_fromGregorian_strata(benchmark::State& state) {
  auto dates = randomDates(Common);
  std::size_t i = 0, before = allocations;
  for (auto _ : state) {
    // Bound by reference, so that copying the Integer year is not part of the measured time.
    const auto& [y, m, d] = dates[i++ & (kDays - 1)];
    benchmark::DoNotOptimize(fromGregorian(y, m, d).toModifiedJulianDay.toInt64Wrap());
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_fromGregorian_strata<false>)->Name("BM_fromGregorian_strata");
BENCHMARK(BM_fromGregorian_strata<true>)->Name("BM_fromGregorian1to9999_strata");

template <bool Common>
void BM_fromGregorian_chrono(benchmark::State& state) {
  std::vector<chr::year_month_day> dates;
  // The narrowing to int loses nothing, since the table's years lie within -32767 to 32767.
  for (const auto& [y, m, d] : randomDates(Common))
    dates.emplace_back(chr::year(int(y.toInt64Wrap())), chr::month(unsigned(m)), chr::day(unsigned(d)));
  std::size_t i = 0, before = allocations;
  for (auto _ : state) {
    // The conversion happens in the sys_days constructor. The count is days since 1970, not MJD,
    // which doesn't matter because it is never compared with strata's.
    benchmark::DoNotOptimize(chr::sys_days(dates[i++ & (kDays - 1)]).time_since_epoch().count());
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_fromGregorian_chrono<false>)->Name("BM_fromGregorian_chrono");
BENCHMARK(BM_fromGregorian_chrono<true>)->Name("BM_fromGregorian1to9999_chrono");

// -- dayOfWeek -------------------------------------------------------------------

void BM_dayOfWeek_strata(benchmark::State& state) {
  auto days = daysOf(randomCounts(), 0);
  std::size_t i = 0, before = allocations;
  for (auto _ : state) benchmark::DoNotOptimize(dayOfWeek(days[i++ & (kDays - 1)]));
  reportAllocations(state, before);
}
BENCHMARK(BM_dayOfWeek_strata);

void BM_dayOfWeek_chrono(benchmark::State& state) {
  std::vector<chr::sys_days> days;
  for (Int64 c : randomCounts()) days.push_back(chr::sys_days(chr::days(c - kUnixDay)));
  std::size_t i = 0, before = allocations;
  for (auto _ : state)
    benchmark::DoNotOptimize(chr::weekday(days[i++ & (kDays - 1)]).c_encoding());
  reportAllocations(state, before);
}
BENCHMARK(BM_dayOfWeek_chrono);

// -- without a peer ----------------------------------------------------------------

void BM_toWeekDate_strata(benchmark::State& state) {
  auto days = daysOf(randomCounts(), 0);
  std::size_t i = 0, before = allocations;
  for (auto _ : state) {
    auto [y, w, n] = toWeekDate(days[i++ & (kDays - 1)]);
    benchmark::DoNotOptimize(y.toInt64Wrap() + w + n);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_toWeekDate_strata);

void BM_toOrdinalDate_strata(benchmark::State& state) {
  auto days = daysOf(randomCounts(), 0);
  std::size_t i = 0, before = allocations;
  for (auto _ : state) {
    auto [y, n] = toOrdinalDate(days[i++ & (kDays - 1)]);
    benchmark::DoNotOptimize(y.toInt64Wrap() + n);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_toOrdinalDate_strata);

// Days of years near +-10^12: 64-bit counts beyond the inline fast range.
void BM_toGregorian_years1e12_strata(benchmark::State& state) {
  // 365242500000000 is 10^12 times 365.2425, the mean length of a Gregorian year in days (146097 /
  // 400).
  auto days = daysOf(randomCounts(), Integer(Int64(365242500000000)));
  auto neg = daysOf(randomCounts(), Integer(Int64(-365242500000000)));
  // Even slots take the negative days and odd slots keep the positive ones, so the sign changes
  // with every conversion.
  for (std::size_t k = 0; k < kDays; k += 2) days[k] = neg[k];
  std::size_t i = 0, before = allocations;
  for (auto _ : state) {
    auto [y, m, d] = toGregorian(days[i++ & (kDays - 1)]);
    benchmark::DoNotOptimize(y.toInt64Wrap() + m + d);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_toGregorian_years1e12_strata);

// Day counts beyond 2^64: the unbounded path (the year is itself unbounded).
void BM_toGregorian_beyond2e64_strata(benchmark::State& state) {
  // The shift needs an Integer operand, as 2^66 doesn't fit in 64 bits. The random part is below
  // 1.3 * 10^7 in size, so each sum stays beyond 2^64.
  auto days = daysOf(randomCounts(), Integer(1) << 66);
  std::size_t i = 0, before = allocations;
  for (auto _ : state) {
    auto [y, m, d] = toGregorian(days[i++ & (kDays - 1)]);
    // The years come out near 2 * 10^17, which still fits in 64 bits although the day count
    // doesn't.
    benchmark::DoNotOptimize(y.toInt64Wrap() + m + d);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_toGregorian_beyond2e64_strata);

}  // namespace
