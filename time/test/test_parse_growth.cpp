// Readers of outside text do work of low degree in its length. The measure
// is the memory they ask for, which follows the parser's branches: on an
// input four times as long, a reader linear in it asks for about four times
// as much, one quadratic in it for about sixteen times.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "strata/Data/Time/Format/ISO8601.hpp"
#include "strata/Data/Time/Format/Parse.hpp"

namespace test_parse_growth {
thread_local std::size_t* tally = nullptr;
}  // namespace test_parse_growth
using namespace test_parse_growth;

// Every allocation of the test program goes through these, so that the
// bytes a reader asks for can be counted on the thread that reads. Kept out
// of line, so that the compiler does not pair a caller's new with free.
[[gnu::noinline]] void* operator new(std::size_t n) {
  if (tally) *tally += n;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (tally) *tally += n;
  return std::malloc(n == 0 ? 1 : n);
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace strata;
using namespace strata::time;

namespace test_parse_growth {

template <class F>
std::size_t bytesAllocated(F&& f) {
  std::size_t n = 0;
  struct Count {
    explicit Count(std::size_t* t) { tally = t; }
    ~Count() { tally = nullptr; }
  } count(&n);
  f();
  return n;
}

// The bytes of read(4n) over those of read(n), after one run that builds
// what is shared between runs.
template <class F>
double growth(F read, std::size_t n) {
  read(n);
  auto small = static_cast<double>(bytesAllocated([&] { read(n); }));
  auto large = static_cast<double>(bytesAllocated([&] { read(4 * n); }));
  return large / small;
}

TEST(ParseGrowth, NestedParenthesesOfZonedTimes) {
  auto nested = [](std::size_t n) {
    auto z = readMaybe<ZonedTime>(String(n, '(') + "2024-02-05 10:20:30 EST" + String(n, ')'));
    ASSERT_TRUE(z);
  };
  EXPECT_LT(growth(nested, 200), 8.0);
  // The local time's parentheses closing before the zone, and a text
  // without its closing parentheses.
  auto split = [](std::size_t n) {
    String half(n, '(');
    auto z = readMaybe<ZonedTime>(half + half + "2024-02-05 10:20:30" + String(n, ')') + " EST" + String(n, ')'));
    ASSERT_TRUE(z);
  };
  EXPECT_LT(growth(split, 100), 8.0);
  auto open = [](std::size_t n) { EXPECT_FALSE(readMaybe<ZonedTime>(String(n, '(') + "2024-02-05 10:20:30 EST")); };
  EXPECT_LT(growth(open, 200), 8.0);
}

// Every split of the digits between three all-length runs is a parse of the
// matcher, but only months up to 12 and days up to 31 build a day: the rest
// is not followed. What remains is quadratic: a reading per year length,
// each holding its year's digits.
TEST(ParseGrowth, DigitSplitsOfReadSTime) {
  auto splits = [](std::size_t n) {
    auto rs = readSTime<Day>(false, defaultTimeLocale(), "%-Y%-m%-d", String(n, '1') + "x");
    EXPECT_EQ(rs.size(), 4 * n - 12);
  };
  EXPECT_LT(growth(splits, 50), 32.0);
  auto zeros = [](std::size_t n) {
    EXPECT_TRUE(readSTime<TimeOfDay>(false, defaultTimeLocale(), "%-I%-M%-S", String(n, '0') + "x").empty());
  };
  EXPECT_LT(growth(zeros, 50), 32.0);
}

// A run of all-length letters over a run of digits has a number of parses
// exponential in its length; the matcher counts them per element and
// position, so counting them, and reading the first few, stays polynomial
// (1x, 4x, 16x: about 16 times per step, the letters and the digits both
// four times as many).
TEST(ParseGrowth, RunsOfAmbiguousLetters) {
  auto format = [](std::size_t n) {
    String f;
    for (std::size_t i = 0; i < n; ++i) f += "%-H";
    return f;
  };
  auto count = [&](std::size_t n) {
    const String digits(n * 3 / 2, '1');
    EXPECT_FALSE((parseTimeM<TyMaybe, TimeOfDay>(false, defaultTimeLocale(), format(n), digits + "x")));
    EXPECT_FALSE((parseTimeM<TyMaybe, TimeOfDay>(false, defaultTimeLocale(), format(n), digits)));  // many parses
  };
  auto first = [&](std::size_t n) {
    readp::Readings<TimeOfDay> rs(readPTime<TimeOfDay>(false, defaultTimeLocale(), format(n)), String(n * 3 / 2, '1'));
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(rs.next());
    // A letter no type knows, after them: no reading, found at once.
    readp::Readings<TimeOfDay> none(readPTime<TimeOfDay>(false, defaultTimeLocale(), format(n) + "%^" + format(n)),
                                    String(n * 3, '1'));
    ASSERT_FALSE(none.next());
  };
  for (std::size_t n : {16, 64}) {
    EXPECT_LT(growth(count, n), 24.0) << n;
    EXPECT_LT(growth(first, n), 24.0) << n;
  }
}

TEST(ParseGrowth, DigitRunsOfIsoDurations) {
  auto days = [](std::size_t n) {
    EXPECT_TRUE(iso8601ParseM<CalendarDiffDays>("P" + String(n, '1') + "D"));
  };
  EXPECT_LT(growth(days, 1000), 8.0);
  auto seconds = [](std::size_t n) {
    String ds(n, '1');
    EXPECT_TRUE(iso8601ParseM<CalendarDiffTime>("PT" + ds + "," + ds + "S"));
  };
  EXPECT_LT(growth(seconds, 1000), 8.0);
  auto hours = [](std::size_t n) { EXPECT_FALSE(iso8601ParseM<CalendarDiffTime>("PT" + String(n, '1') + "H")); };
  EXPECT_LT(growth(hours, 1000), 8.0);
}

}  // namespace test_parse_growth
