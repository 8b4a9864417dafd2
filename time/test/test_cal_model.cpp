// The calendar conversions against a plain counting model: year lengths from
// the leap rule summed from a known day, months walked by their lengths, days
// of the week counted from a known Wednesday, ISO weeks by the Thursday rule.
// The model knows nothing of eras, March-based years or week-one formulas.
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Calendar/Julian.hpp"
#include "strata/Data/Time/Calendar/OrdinalDate.hpp"
#include "strata/Data/Time/Calendar/Week.hpp"
#include "strata/Data/Time/Calendar/WeekDate.hpp"

using namespace strata;
using namespace strata::time;

namespace test_cal_model {

struct Model {
  bool julian;
  Int64 cycleYears;   // the leap rule repeats after this many years
  Integer epochDay;   // day count of 1 January of year 0 (Gregorian) or 1 (Julian)
  Int64 epochYear;
  Integer cycleDays;  // summed by the model itself

  bool leap(const Integer& y) const {
    Int64 r4 = mod(y, Integer(4)).toInt64Wrap();
    if (julian) return r4 == 0;
    Int64 r100 = mod(y, Integer(100)).toInt64Wrap(), r400 = mod(y, Integer(400)).toInt64Wrap();
    return r4 == 0 && (r100 != 0 || r400 == 0);
  }
  Int64 length(const Integer& y) const { return leap(y) ? 366 : 365; }
  Int64 monthLen(const Integer& y, Int64 m) const {
    static const Int64 lens[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : lens[m - 1];
  }

  Model(bool j, Int64 cycle, Integer epoch, Int64 ey)
      : julian(j), cycleYears(cycle), epochDay(std::move(epoch)), epochYear(ey) {
    Integer sum = 0;
    for (Int64 y = 0; y < cycleYears; ++y) sum += length(Integer(y));
    cycleDays = sum;
  }

  // Day count of 1 January of y: whole cycles, then year lengths one by one.
  Integer jan1(const Integer& y) const {
    auto [cycles, rest] = divMod(y - epochYear, Integer(cycleYears));
    Integer day = epochDay + cycles * cycleDays;
    for (Int64 k = 0; k < rest.toInt64Wrap(); ++k) day += length(Integer(epochYear + k));
    return day;
  }
};

const Model gregorian(false, 400, Integer(-678941), 0);
const Model julian(true, 4, Integer(-678577), 1);

// Monday 1 .. Sunday 7, counted from day 0, a Wednesday.
Int isoDay(const Integer& day) { return (mod(day + 2, Integer(7))).toInt64Wrap() + 1; }

// The ISO week of a day in Gregorian year y: the week belongs to the year of
// its Thursday, and counts from that year's first Thursday.
std::pair<Integer, Int> isoWeek(const Integer& day, const Integer& y) {
  Integer thursday = day - (isoDay(day) - 1) + 3;
  Integer wy = y;
  if (thursday < gregorian.jan1(y)) wy = y - 1;
  else if (thursday >= gregorian.jan1(y + 1)) wy = y + 1;
  Integer offset = thursday - gregorian.jan1(wy);
  return {wy, static_cast<Int>(offset.toInt64Wrap() / 7 + 1)};
}

void checkGregorian(const Integer& day, const Integer& y, Int m, Int d, Int ordinal) {
  Day dd(day);
  ASSERT_EQ(toGregorian(dd), std::make_tuple(y, m, d)) << day.toString();
  ASSERT_EQ(fromGregorian(y, m, d), dd) << day.toString();
  ASSERT_EQ(toOrdinalDate(dd), std::make_pair(y, ordinal)) << day.toString();
  ASSERT_EQ(fromOrdinalDate(y, ordinal), dd) << day.toString();
  Int n = isoDay(day);
  ASSERT_EQ(dayOfWeek(dd), Enum<DayOfWeek>::toEnum(n)) << day.toString();
  auto [wy, w] = isoWeek(day, y);
  ASSERT_EQ(toWeekDate(dd), std::make_tuple(wy, w, n)) << day.toString();
  ASSERT_EQ(fromWeekDate(wy, w, n), dd) << day.toString();
}

void checkJulian(const Integer& day, const Integer& y, Int m, Int d, Int ordinal) {
  Day dd(day);
  ASSERT_EQ(toJulian(dd), std::make_tuple(y, m, d)) << day.toString();
  ASSERT_EQ(fromJulian(y, m, d), dd) << day.toString();
  ASSERT_EQ(toJulianYearAndDay(dd), std::make_pair(y, ordinal)) << day.toString();
  ASSERT_EQ(fromJulianYearAndDay(y, ordinal), dd) << day.toString();
}

// Walks day by day from 1 January of `from` for `days` days.
template <class Check>
void walk(const Model& model, Int64 from, Int64 days, Check check) {
  Integer y = from;
  Int m = 1, d = 1, ordinal = 1;
  Integer day = model.jan1(y);
  for (Int64 i = 0; i < days; ++i) {
    check(day, y, m, d, ordinal);
    if (::testing::Test::HasFatalFailure()) return;
    day += 1;
    ++ordinal;
    if (++d > model.monthLen(y, m)) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ordinal = 1;
        y += 1;
      }
    }
  }
}

TEST(CalendarModel, EveryDayOfAGregorianCycleAcrossYearZero) {
  walk(gregorian, -200, 146097, checkGregorian);
}

TEST(CalendarModel, EveryDayOfTheModernCycle) { walk(gregorian, 1800, 146097 + 400, checkGregorian); }

TEST(CalendarModel, EveryDayOfJulianCenturiesAcrossYearZero) {
  walk(julian, -400, 1461 * 200, checkJulian);
}

// A random day of year y: the model walks the months to it.
template <class Check>
void randomDayOf(const Model& model, const Integer& y, std::mt19937_64& rng, Check check) {
  Int ordinal = static_cast<Int>(rng() % static_cast<Word64>(model.length(y))) + 1;
  Int m = 1, d = ordinal;
  while (d > model.monthLen(y, m)) d -= model.monthLen(y, m++);
  check(model.jan1(y) + (ordinal - 1), y, m, d, ordinal);
}

Integer randomYear(std::mt19937_64& rng, Int64 bound) {
  return Integer(static_cast<Int64>(rng() % static_cast<Word64>(2 * bound + 1)) - bound);
}

TEST(CalendarModel, RandomDaysOfYearsUpToAMillion) {
  std::mt19937_64 rng(20240229);
  for (int i = 0; i < 20000 && !HasFatalFailure(); ++i) {
    Integer y = randomYear(rng, 1000000);
    randomDayOf(gregorian, y, rng, checkGregorian);
    randomDayOf(julian, y, rng, checkJulian);
  }
}

TEST(CalendarModel, RandomDaysOfHugeYears) {
  std::mt19937_64 rng(7);
  const Integer two64 = Integer(1) << 64;
  const Int64 limits[] = {Int64(1) << 31, Int64(1) << 40, Int64(1) << 61};
  for (int i = 0; i < 6000 && !HasFatalFailure(); ++i) {
    Integer y;
    switch (i % 4) {
      case 0: y = randomYear(rng, limits[i / 4 % 3]); break;         // 64-bit day counts
      case 1: y = two64 * randomYear(rng, 1 << 20) + randomYear(rng, 1000000); break;
      case 2: y = -(two64 * two64) + randomYear(rng, 1000000); break;
      default: y = Integer(limits[i % 3]) + randomYear(rng, 500); break;  // the fast path's edges
    }
    randomDayOf(gregorian, y, rng, checkGregorian);
    randomDayOf(julian, y, rng, checkJulian);
  }
}

// Day counts on both sides of the 64-bit range, of the inline fast range,
// and of the 32-bit common range (days within 2^28, years within a million).
TEST(CalendarModel, RoundTripsAtRepresentationEdges) {
  const Integer edges[] = {
      Integer(INT64_MAX),          Integer(INT64_MIN),          Integer(INT64_MAX) + 1,
      Integer(INT64_MIN) - 1,      Integer(Int64(1) << 40),     -Integer(Int64(1) << 40),
      Integer((Int64(1) << 40) - 1), -Integer((Int64(1) << 40) - 1), Integer(1) << 100,
      Integer(Int64(1) << 28),     -Integer(Int64(1) << 28),    gregorian.jan1(Integer(1000000)),
      gregorian.jan1(Integer(-1000000)),
  };
  for (const Integer& e : edges) {
    for (Int64 k = -800; k <= 800; ++k) {
      Day d(e + k);
      auto [y, m, dd] = toGregorian(d);
      ASSERT_EQ(fromGregorian(y, m, dd), d) << d.toModifiedJulianDay.toString();
      auto [oy, on] = toOrdinalDate(d);
      ASSERT_EQ(oy, y);
      ASSERT_EQ(fromOrdinalDate(oy, on), d);
      auto [wy, w, wn] = toWeekDate(d);
      ASSERT_EQ(fromWeekDate(wy, w, wn), d);
      ASSERT_EQ(Enum<DayOfWeek>::fromEnum(dayOfWeek(d)), wn);
      auto [jy, jm, jd] = toJulian(d);
      ASSERT_EQ(fromJulian(jy, jm, jd), d);
      // The next day is the model's next date.
      auto next = dd < gregorian.monthLen(y, m) ? std::make_tuple(y, m, dd + 1)
                  : m < 12                      ? std::make_tuple(y, m + 1, Int(1))
                                                : std::make_tuple(y + 1, Int(1), Int(1));
      ASSERT_EQ(toGregorian(Day(e + k + 1)), next) << d.toModifiedJulianDay.toString();
    }
  }
}

}  // namespace test_cal_model
