/*
 * Checks times of day, local times and their conversions to UTC and to universal time. Helpers
 * build values from plain numbers, and the tests compare them after conversion one way and often
 * back again. Much of the data sits at the edges: leap seconds, lengths below zero or beyond a
 * day, and shifts that cross midnight or a new year. Seconds are exact fractions throughout, so
 * equality needs no tolerance.
 */
#include <gtest/gtest.h>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Clock.hpp"
#include "strata/Data/Time/LocalTime.hpp"

using namespace strata;
using namespace strata::time;

namespace test_clock_localtime {

// Builds n/d seconds exactly, so pico(13, 4) is 3.25; leaving out d gives whole seconds.
Pico pico(Int n, Int d = 1) { return fromRational<Pico>(Rational(Integer(n), Integer(d))); }
DiffTime secR(Int n, Int d = 1) { return fromRational<DiffTime>(Rational(Integer(n), Integer(d))); }
NominalDiffTime nsec(Int n, Int d = 1) { return fromRational<NominalDiffTime>(Rational(Integer(n), Integer(d))); }
// Uses the constructor, which accepts parts out of range. The tables rely on this for values such
// as hour -1, minute 75 or second 3660; makeTimeOfDayValid is the checked way in.
TimeOfDay tod(Int h, Int m, Pico s) { return TimeOfDay(h, m, std::move(s)); }
LocalTime lt(Int y, Int mo, Int d, Int h, Int mi, Pico s) { return LocalTime(fromGregorian(y, mo, d), tod(h, mi, std::move(s))); }
UTCTime ut(Int y, Int mo, Int d, DiffTime t) { return UTCTime(fromGregorian(y, mo, d), std::move(t)); }

TEST(TimeOfDay, TextForms) {
  struct Case {
    TimeOfDay t;
    const char* text;
  };
  // Hours, minutes and seconds are padded to two digits but not cut, so 100 hours and 3660 seconds
  // appear in full, and a minus sign stands before the padding. Trailing zeros of the fraction are
  // dropped, yet the zero in a whole 10 seconds stays.
  const Case cases[] = {
      {tod(0, 0, pico(0)), "00:00:00"},
      {tod(9, 5, pico(13, 4)), "09:05:03.25"},
      {tod(7, 30, pico(21, 2)), "07:30:10.5"},
      {tod(12, 0, MkFixed<E12>(1)), "12:00:00.000000000001"},
      {tod(23, 59, pico(60)), "23:59:60"},
      {tod(23, 59, pico(3660)), "23:59:3660"},
      {tod(-1, 59, pico(59)), "-01:59:59"},
      {tod(100, 0, pico(0)), "100:00:00"},
      {tod(0, 0, MkFixed<E12>(9999999999999LL)), "00:00:09.999999999999"},
      {tod(0, 0, pico(10)), "00:00:10"},
      {tod(0, 0, pico(1, 2)), "00:00:00.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(show(c.t), c.text);
}

TEST(TimeOfDay, Validation) {
  // Seconds may run up to, but not reach, 61, which leaves room for a leap second. Hours end at 23
  // and minutes at 59.
  EXPECT_TRUE(makeTimeOfDayValid(23, 59, MkFixed<E12>(60999999999999LL)).has_value());
  EXPECT_FALSE(makeTimeOfDayValid(23, 59, pico(61)).has_value());
  EXPECT_FALSE(makeTimeOfDayValid(24, 0, pico(0)).has_value());
  EXPECT_FALSE(makeTimeOfDayValid(-1, 0, pico(0)).has_value());
  EXPECT_FALSE(makeTimeOfDayValid(0, 60, pico(0)).has_value());
  EXPECT_FALSE(makeTimeOfDayValid(0, 0, MkFixed<E12>(-1)).has_value());
}

TEST(TimeOfDay, LengthConversions) {
  EXPECT_EQ(timeToTimeOfDay(picosecondsToDiffTime(Integer(86399999999999999LL))), tod(23, 59, MkFixed<E12>(59999999999999LL)));
  // A length of a day or more keeps 23:59 and puts the whole excess into the seconds: 90000 -
  // 86340 = 3660. No day is split off here.
  EXPECT_EQ(timeToTimeOfDay(secR(86400)), tod(23, 59, pico(60)));
  EXPECT_EQ(timeToTimeOfDay(secR(345601, 4)), tod(23, 59, pico(241, 4)));
  EXPECT_EQ(timeToTimeOfDay(secR(90000)), tod(23, 59, pico(3660)));
  // Below zero the hour is rounded down and the other parts stay positive: -3600 + 3540 + 59 = -1.
  EXPECT_EQ(timeToTimeOfDay(secR(-1)), tod(-1, 59, pico(59)));
  EXPECT_EQ(timeToTimeOfDay(secR(-86400)), tod(-24, 0, pico(0)));
  // The way back simply adds up the parts, so 90 minutes count as 5400 seconds.
  EXPECT_EQ(timeOfDayToTime(tod(0, 90, pico(0))), secR(5400));
  for (Int n : {Int{-200000}, Int{-1}, Int{0}, Int{43210}, Int{86400}, Int{90000}, Int{200000}})
    for (Int frac : {Int{0}, Int{1}, Int{999999999999}}) {
      // The fractions are none, one picosecond, and one picosecond short of a full second, each
      // tried on negative, ordinary and overlong lengths.
      DiffTime t = secR(n) + picosecondsToDiffTime(frac);
      EXPECT_EQ(timeOfDayToTime(timeToTimeOfDay(t)), t);
    }
  struct Case {
    NominalDiffTime t;
    Int days;
    TimeOfDay tod;
  };
  // This conversion does split off days, rounding down, so the time left over lies within one day.
  // Half a second before zero is day -1 at 23:59:59.5, and 90061.5 seconds is day 1 at 01:01:01.5.
  const Case cases[] = {
      {nsec(0), 0, midnight},
      {nsec(86400), 1, midnight},
      {nsec(-1, 2), -1, tod(23, 59, pico(119, 2))},
      {nsec(-1), -1, tod(23, 59, pico(59))},
      {nsec(180123, 2), 1, tod(1, 1, pico(3, 2))},
  };
  for (const auto& c : cases) {
    auto [d, t] = timeToDaysAndTimeOfDay(c.t);
    EXPECT_EQ(d, Integer(c.days));
    EXPECT_EQ(t, c.tod);
    EXPECT_EQ(daysAndTimeOfDayToTime(d, t), c.t);
  }
  // Lengths whose minute count exceeds 64 bits keep their days exactly.
  Integer days = Integer::fromString("1000000000000000000000").value();
  auto [d, t] = timeToDaysAndTimeOfDay(daysAndTimeOfDayToTime(-days, tod(1, 2, pico(3))));
  EXPECT_EQ(d, -days);
  EXPECT_EQ(t, tod(1, 2, pico(3)));
}

TEST(TimeOfDay, ZoneShifts) {
  struct Case {
    Int zone;
    TimeOfDay in;
    Int dayChange;
    TimeOfDay out;
  };
  // The zone's minutes are added to hour and minute, and the whole days that result are returned
  // apart: 02:00 less 300 minutes is -180, which is day -1 at 21:00. Seconds pass through
  // unchanged, so a leap second keeps its 60 even at 00:59.
  const Case cases[] = {
      {-300, tod(2, 0, pico(0)), -1, tod(21, 0, pico(0))},
      {330, tod(20, 0, pico(0)), 1, tod(1, 30, pico(0))},
      {60, tod(23, 59, pico(60)), 1, tod(0, 59, pico(60))},
      {0, tod(10, 75, pico(0)), 0, tod(11, 15, pico(0))},
      {0, tod(13, 14, pico(15)), 0, tod(13, 14, pico(15))},
  };
  for (const auto& c : cases) {
    auto [k, l] = utcToLocalTimeOfDay(minutesToTimeZone(c.zone), c.in);
    EXPECT_EQ(k, Integer(c.dayChange));
    EXPECT_EQ(l, c.out);
    // An input such as 10:75 comes out as 11:15 and cannot be recovered, so the way back is tried
    // for regular minutes alone.
    if (c.in.todMin < 60) {
      auto [k2, back] = localToUTCTimeOfDay(minutesToTimeZone(c.zone), l);
      EXPECT_EQ(k2, Integer(-c.dayChange));
      EXPECT_EQ(back, c.in);
    }
  }
  auto [k, l] = localToUTCTimeOfDay(hoursToTimeZone(1), tod(0, 30, pico(0)));
  EXPECT_EQ(k, Integer(-1));
  EXPECT_EQ(l, tod(23, 30, pico(0)));
}

TEST(TimeOfDay, DayFractions) {
  // The fraction is the time in seconds over 86400, so the leap second 23:59:60 gives exactly 1,
  // and 1 leads back to it and not to midnight.
  EXPECT_EQ(timeOfDayToDayFraction(midday), Rational(1, 2));
  EXPECT_EQ(timeOfDayToDayFraction(tod(6, 0, pico(0))), Rational(1, 4));
  EXPECT_EQ(timeOfDayToDayFraction(tod(23, 59, pico(60))), Rational(1));
  EXPECT_EQ(dayFractionToTimeOfDay(Rational(1, 2)), midday);
  EXPECT_EQ(dayFractionToTimeOfDay(Rational(1)), tod(23, 59, pico(60)));
  EXPECT_EQ(dayFractionToTimeOfDay(Rational(1, 3)), tod(8, 0, pico(0)));
  // A seventh of a day has no finite decimal; the seconds are cut at the twelfth digit.
  EXPECT_EQ(show(dayFractionToTimeOfDay(Rational(1, 7))), "03:25:42.857142857142");
  // One and a half days are 129600 seconds, and 129600 - 86340 = 43260 go into the seconds.
  EXPECT_EQ(dayFractionToTimeOfDay(Rational(3, 2)), tod(23, 59, pico(43260)));
  EXPECT_EQ(dayFractionToTimeOfDay(Rational(-1, 4)), tod(-6, 0, pico(0)));
}

TEST(LocalTime, UTCConversions) {
  // 84600 seconds is 23:30, so one hour east it is already 00:30 the next day.
  EXPECT_EQ(utcToLocalTime(hoursToTimeZone(1), ut(2020, 1, 1, secR(84600))), lt(2020, 1, 2, 0, 30, pico(0)));
  EXPECT_EQ(utcToLocalTime(hoursToTimeZone(-5), ut(2020, 1, 1, secR(7200))), lt(2019, 12, 31, 21, 0, pico(0)));
  // 86400.5 seconds is the leap second 23:59:60.5. An hour east it falls on the next day and keeps
  // its 60.5 seconds, which is what lets the line below restore the exact UTC value.
  EXPECT_EQ(utcToLocalTime(hoursToTimeZone(1), ut(2016, 12, 31, secR(172801, 2))), lt(2017, 1, 1, 0, 59, pico(121, 2)));
  EXPECT_EQ(localTimeToUTC(hoursToTimeZone(1), lt(2017, 1, 1, 0, 59, pico(121, 2))), ut(2016, 12, 31, secR(172801, 2)));
  EXPECT_EQ(localTimeToUTC(utc, lt(2020, 1, 1, 10, 75, pico(0))), ut(2020, 1, 1, secR(40500)));
  // A negative time of day first becomes hour -1, and the shift, even by zero, turns that into the
  // previous day.
  EXPECT_EQ(utcToLocalTime(utc, ut(2020, 1, 1, secR(-1))), lt(2019, 12, 31, 23, 59, pico(59)));
  for (Int zone : {Int{-720}, Int{-210}, Int{0}, Int{330}, Int{845}})
    for (Int s : {Int{0}, Int{1}, Int{43200}, Int{86399}, Int{86400}})
      for (Int day = 58800; day < 58900; day += 7) {
        // The days run across the start of 2020 (day 58849), with zones that include part hours.
        // 86400 seconds puts the time inside a leap second, and the 123 picoseconds show that
        // small fractions survive.
        UTCTime u(ModifiedJulianDay(day), secR(s) + picosecondsToDiffTime(123));
        EXPECT_EQ(localTimeToUTC(minutesToTimeZone(zone), utcToLocalTime(minutesToTimeZone(zone), u)), u);
      }
}

TEST(LocalTime, ArithmeticAsIfUTC) {
  // Days count 86400 seconds each, so the leap second at the end of 2016 is not included. For the
  // same reason 23:59:60 and the following midnight are zero apart.
  EXPECT_EQ(diffLocalTime(lt(2017, 1, 1, 0, 0, pico(0)), lt(2016, 12, 31, 0, 0, pico(0))), nsec(86400));
  EXPECT_EQ(diffLocalTime(lt(2020, 1, 2, 0, 0, pico(0)), lt(2020, 1, 1, 23, 59, pico(60))), nsec(0));
  EXPECT_EQ(diffLocalTime(lt(2020, 1, 1, 12, 0, pico(0)), lt(2020, 1, 1, 13, 0, pico(0))), nsec(-3600));
  EXPECT_EQ(addLocalTime(nsec(1), lt(2020, 1, 1, 23, 59, pico(59))), lt(2020, 1, 2, 0, 0, pico(0)));
  EXPECT_EQ(addLocalTime(nsec(-1), lt(2020, 1, 1, 0, 0, pico(0))), lt(2019, 12, 31, 23, 59, pico(59)));
  // Even adding nothing normalises a leap second: 23:59:60.5 becomes the next midnight and its
  // half second is lost. Ordinary times come back unchanged.
  EXPECT_EQ(addLocalTime(nsec(0), lt(2020, 1, 1, 23, 59, pico(121, 2))), lt(2020, 1, 2, 0, 0, pico(0)));
  EXPECT_EQ(addLocalTime(nsec(0), lt(2021, 7, 4, 5, 6, pico(7))), lt(2021, 7, 4, 5, 6, pico(7)));
}

TEST(LocalTime, UniversalTime) {
  // Day 58849 is 2020-01-01, and the added half makes it noon.
  UniversalTime noon = ModJulianDate(Rational(Integer(58849)) + Rational(1, 2));
  EXPECT_EQ(ut1ToLocalTime(Rational(0), noon), lt(2020, 1, 1, 12, 0, pico(0)));
  // The first argument is a longitude in degrees, east positive, and 360 degrees make a day. So 90
  // adds six hours, and -75.5 takes off 5 hours 2 minutes, giving 06:58.
  EXPECT_EQ(ut1ToLocalTime(Rational(90), noon), lt(2020, 1, 1, 18, 0, pico(0)));
  EXPECT_EQ(ut1ToLocalTime(Rational(-151, 2), noon), lt(2020, 1, 1, 6, 58, pico(0)));
  // Half a day west of 06:00 is 18:00 on the day before.
  EXPECT_EQ(ut1ToLocalTime(Rational(-180), ModJulianDate(Rational(Integer(58849)) + Rational(1, 4))),
            lt(2019, 12, 31, 18, 0, pico(0)));
  EXPECT_EQ(localTimeToUT1(Rational(0), lt(2020, 1, 1, 12, 0, pico(0))), noon);
  EXPECT_EQ(localTimeToUT1(Rational(90), ut1ToLocalTime(Rational(90), noon)), noon);
  // Fractions are held in lowest terms, so 2/4 and 1/2 are equal, and the order is that of the
  // numbers, negatives included.
  EXPECT_EQ(ModJulianDate(Rational(1, 2)), ModJulianDate(Rational(2, 4)));
  EXPECT_LT(ModJulianDate(Rational(0)), ModJulianDate(Rational(1, 2)));
  EXPECT_LT(ModJulianDate(Rational(1, 2)), ModJulianDate(Rational(1)));
  EXPECT_LT(ModJulianDate(Rational(-1, 3)), ModJulianDate(Rational(0)));
}

TEST(LocalTime, TextForms) {
  EXPECT_EQ(show(lt(2020, 1, 1, 9, 5, pico(13, 4))), "2020-01-01 09:05:03.25");
  EXPECT_EQ(show(LocalTime(fromGregorian(2020, 1, 1), midnight)), "2020-01-01 00:00:00");
  EXPECT_EQ(show(lt(2016, 12, 31, 23, 59, pico(60))), "2016-12-31 23:59:60");
  // Universal time prints as the local time at longitude 0, with the fraction cut after twelve
  // digits as for a time of day.
  EXPECT_EQ(show(ModJulianDate(Rational(Integer(58849)) + Rational(1, 2))), "2020-01-01 12:00:00");
  EXPECT_EQ(show(ModJulianDate(Rational(Integer(58849)) + Rational(1, 7))), "2020-01-01 03:25:42.857142857142");
  EXPECT_EQ(show(std::vector<LocalTime>{lt(2020, 1, 1, 0, 0, pico(0))}), "[2020-01-01 00:00:00]");
}

}  // namespace test_clock_localtime
