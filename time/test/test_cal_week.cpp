/*
 * Checks the weekday type and the week dates built on it against fixed values. Weekdays are tried
 * as a cyclic enumeration, as non-cyclic index ranges, as text and as the weekday of a day count;
 * week dates are tried in the ISO form and under two first-week rules with each starting day. The
 * tests share no state, so they can run in any order. Lists go through firstN, since several of
 * the enumerations have no end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Calendar/Week.hpp"
#include "strata/Data/Time/Calendar/WeekDate.hpp"
#include "strata/Data/Typeable.hpp"
#include "strata/Text/Read.hpp"

using namespace strata;
using namespace strata::time;

namespace test_cal_week {

using E = Enum<DayOfWeek>;
using W = std::vector<DayOfWeek>;

Day ymd(Int y, Int m, Int d) { return fromGregorian(y, m, d); }

// Copies at most n elements by walking the list and stopping once n are held, which is what lets
// the endless enumerations be compared. Callers that expect a finite list pass a cap above its
// length, such as 9 for 7 days, so a list that runs on too long fails as well.
template <class T>
std::vector<T> firstN(const List<T>& xs, std::size_t n) {
  std::vector<T> out;
  for (const T& x : xs) {
    if (out.size() == n) break;
    out.push_back(x);
  }
  return out;
}

TEST(DayOfWeek, NumbersAreCyclic) {
  // toEnum reduces its argument modulo 7. 2^63 leaves remainder 1, so INT64_MAX and INT64_MIN + 1
  // are both multiples of 7 and give Sunday, while INT64_MIN leaves 6 and gives Saturday.
  for (Int n : {Int(0), Int(7), Int(14), Int(INT64_MIN + 1), Int(INT64_MAX)}) EXPECT_EQ(E::toEnum(n), Sunday) << n;
  EXPECT_EQ(E::toEnum(-1), Saturday);
  EXPECT_EQ(E::toEnum(8), Monday);
  EXPECT_EQ(E::toEnum(INT64_MIN), Saturday);
  // Both 0 and 7 convert to Sunday, but the way back yields 7, so fromEnum stays within 1 to 7.
  EXPECT_EQ(E::fromEnum(Sunday), 7);
  EXPECT_EQ(E::fromEnum(Monday), 1);
  EXPECT_EQ(E::succ(Sunday), Monday);
  EXPECT_EQ(E::pred(Monday), Sunday);
  EXPECT_GT(Sunday, Monday);  // ordering is by declaration
}

TEST(DayOfWeek, Enumerations) {
  EXPECT_EQ(firstN(E::enumFromTo(Sunday, Monday), 9), (W{Sunday, Monday}));
  EXPECT_EQ(firstN(E::enumFromTo(Friday, Monday), 9), (W{Friday, Saturday, Sunday, Monday}));
  EXPECT_EQ(firstN(E::enumFromTo(Monday, Monday), 9), W{Monday});
  // The range wraps past Sunday until it meets its end, so Tuesday to Monday is a whole week; the
  // cap of 9 shows that it stops there.
  EXPECT_EQ(firstN(E::enumFromTo(Tuesday, Monday), 9).size(), 7u);
  EXPECT_EQ(firstN(E::enumFrom(Friday), 5), (W{Friday, Saturday, Sunday, Monday, Tuesday}));
  EXPECT_EQ(firstN(E::enumFromThen(Saturday, Sunday), 4), (W{Saturday, Sunday, Monday, Tuesday}));
  EXPECT_EQ(firstN(E::enumFromThen(Sunday, Monday), 4), (W{Sunday, Monday, Tuesday, Wednesday}));
  // A zero step repeats one day without end, so the cap decides the length.
  EXPECT_EQ(firstN(E::enumFromThen(Monday, Monday), 6), W(6, Monday));
  EXPECT_EQ(firstN(E::enumFromThenTo(Monday, Wednesday, Sunday), 9), (W{Monday, Wednesday, Friday, Sunday}));
  // The end test does not apply to the starting element: steps of two run 1, 3, 5, 7, 2, 4, 6, 1
  // and stop when Monday comes round again.
  EXPECT_EQ(firstN(E::enumFromThenTo(Monday, Wednesday, Monday), 20),
            (W{Monday, Wednesday, Friday, Sunday, Tuesday, Thursday, Saturday, Monday}));
  // With a zero step the second element already equals the end, which gives two Mondays. With
  // Tuesday as the end, the next line's list never arrives and stays endless.
  EXPECT_EQ(firstN(E::enumFromThenTo(Monday, Monday, Monday), 9), (W{Monday, Monday}));
  EXPECT_EQ(firstN(E::enumFromThenTo(Monday, Monday, Tuesday), 6), W(6, Monday));
}

TEST(DayOfWeek, IndexRangesAreNotCyclic) {
  using X = Ix<DayOfWeek>;
  // Index ranges follow declaration order, Monday first, so Sunday to Monday is empty here
  // although enumFromTo gives two days for the same pair.
  EXPECT_TRUE(X::range({Sunday, Monday}).null());
  EXPECT_EQ(firstN(X::range({Monday, Sunday}), 9).size(), 7u);
  EXPECT_EQ(X::rangeSize({Friday, Monday}), 0);
  // Positions count from zero at the lower bound, and a day outside the bounds raises an error
  // instead of wrapping.
  EXPECT_EQ(X::index({Monday, Friday}, Wednesday), 2);
  EXPECT_THROW(X::index({Monday, Friday}, Saturday), ErrorCall);
  EXPECT_TRUE(X::inRange({Monday, Friday}, Friday));
}

TEST(DayOfWeek, TextForm) {
  const char* names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  for (int i = 0; i < 7; ++i) {
    String s;
    // The enumerators' underlying values run from 0 for Monday to 6 for Sunday, one less than
    // fromEnum gives. Precedence 11 is where a constructor with arguments would get parentheses; a
    // bare name gets none.
    showsPrec(11, static_cast<DayOfWeek>(i), s);
    EXPECT_EQ(s, names[i]);
  }
}

TEST(DayOfWeek, OfDays) {
  // Day 0 is a Wednesday, number 3, so the weekday is the day count plus 3, modulo 7. For 60310
  // the remainder is 5, and 5 + 3 = 8 is Monday.
  EXPECT_EQ(dayOfWeek(ModifiedJulianDay(0)), Wednesday);
  EXPECT_EQ(dayOfWeek(ModifiedJulianDay(60310)), Monday);
  EXPECT_EQ(dayOfWeek(ModifiedJulianDay(-1)), Tuesday);
  // A count too large for 64 bits; as a multiple of 7 it falls on the same weekday as day 0.
  EXPECT_EQ(dayOfWeek(Day((Integer(1) << 64) * 7)), Wednesday);
  // floorMod gives 6 here, so the expected day is toEnum(9), a Tuesday.
  EXPECT_EQ(dayOfWeek(Day(Integer(INT64_MIN))), E::toEnum(floorMod(INT64_MIN, 7) + 3));
  // The difference is first minus second, modulo 7, and so lies in 0 to 6: 1 - 7 = -6 becomes 1.
  EXPECT_EQ(dayOfWeekDiff(Monday, Sunday), 1);
  EXPECT_EQ(dayOfWeekDiff(Sunday, Monday), 6);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(dayOfWeekDiff(static_cast<DayOfWeek>(i), static_cast<DayOfWeek>(i)), 0);
}

TEST(DayOfWeek, Weeks) {
  Day sunday = ymd(2023, 1, 1);
  // 2023-01-01 is a Sunday, so it closes a week that starts on Monday and opens one that starts on
  // Sunday.
  EXPECT_EQ(weekFirstDay(Monday, sunday), addDays(-6, sunday));
  EXPECT_EQ(weekLastDay(Monday, sunday), sunday);
  EXPECT_EQ(weekFirstDay(Sunday, sunday), sunday);
  EXPECT_EQ(weekLastDay(Sunday, sunday), addDays(6, sunday));
  // A day that already has the wanted weekday is returned itself, not the one a week later.
  EXPECT_EQ(firstDayOfWeekOnAfter(Sunday, sunday), sunday);
  EXPECT_EQ(firstDayOfWeekOnAfter(Monday, sunday), addDays(1, sunday));
  for (int w = 0; w < 7; ++w) {
    auto days = firstN(weekAllDays(static_cast<DayOfWeek>(w), sunday), 10);
    // ASSERT ends the test here on a wrong length, because the lines below index into the vector.
    ASSERT_EQ(days.size(), 7u);
    EXPECT_EQ(dayOfWeek(days[0]), static_cast<DayOfWeek>(w));
    EXPECT_LE(days.front(), sunday);
    EXPECT_GE(days.back(), sunday);
  }
}

// -- week dates -----------------------------------------------------------------

TEST(WeekDate, IsoWeekDates) {
  struct Case {
    Day d;
    Int y, w, n;
    const char* text;
  };
  // The cases sit where the week year and the calendar year part: 2008-12-29 is already in week 1
  // of 2009, and 2010-01-03 is still in week 53 of 2009. The last two fix the text form, with the
  // year padded to four digits after the sign.
  const Case cases[] = {
      {ymd(2008, 12, 29), 2009, 1, 1, "2009-W01-1"}, {ymd(2010, 1, 3), 2009, 53, 7, "2009-W53-7"},
      {ymd(2005, 1, 1), 2004, 53, 6, "2004-W53-6"},  {ymd(2007, 1, 1), 2007, 1, 1, "2007-W01-1"},
      {ymd(2021, 1, 1), 2020, 53, 5, "2020-W53-5"},  {ymd(5, 6, 1), 5, 22, 3, "0005-W22-3"},
      {ymd(-5, 6, 1), -5, 22, 4, "-0005-W22-4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toWeekDate(c.d), std::make_tuple(Integer(c.y), c.w, c.n)) << showGregorian(c.d);
    EXPECT_EQ(showWeekDate(c.d), c.text);
    // The same triple must lead back to the day, through the checked function and through
    // YearWeekDay, which takes a DayOfWeek where the others take a number from 1 to 7.
    EXPECT_EQ(fromWeekDateValid(c.y, c.w, c.n), Just(c.d));
    EXPECT_EQ(matchYearWeekDay(c.d), std::make_tuple(Integer(c.y), c.w, E::toEnum(c.n)));
    EXPECT_EQ(YearWeekDay(c.y, c.w, E::toEnum(c.n)), c.d);
  }
}

TEST(WeekDate, ClippingAndValidation) {
  // Out-of-range parts are clipped to the nearest valid one, while the Valid form gives Nothing.
  // 2010 has 52 weeks, so week 53 becomes week 52, whose Monday is 27 December; 2015 does have a
  // week 53.
  EXPECT_EQ(fromWeekDate(2010, 53, 1), ymd(2010, 12, 27));
  EXPECT_EQ(fromWeekDateValid(2010, 53, 1), Nothing);
  EXPECT_EQ(fromWeekDate(2015, 53, 4), ymd(2015, 12, 31));
  EXPECT_EQ(fromWeekDateValid(2015, 53, 4), Just(ymd(2015, 12, 31)));
  EXPECT_EQ(fromWeekDate(2010, 0, 3), ymd(2010, 1, 6));
  EXPECT_EQ(fromWeekDateValid(2010, 0, 3), Nothing);
  EXPECT_EQ(fromWeekDate(2015, 60, 4), fromWeekDate(2015, 53, 4));
  // Day numbers are clipped too: 0 becomes 1 (Monday) and 9 becomes 7 (Sunday).
  EXPECT_EQ(fromWeekDate(2009, 1, 0), ymd(2008, 12, 29));
  EXPECT_EQ(fromWeekDate(2009, 1, 9), ymd(2009, 1, 4));
  EXPECT_EQ(fromWeekDateValid(2009, 1, 0), Nothing);
  EXPECT_EQ(fromWeekDateValid(2009, 1, 8), Nothing);
}

TEST(WeekDate, GeneralWeekCalendars) {
  using T = std::tuple<Integer, Int, DayOfWeek>;
  // 2024 begins on a Monday, so its first whole Sunday week starts on 7 January, and the days
  // before that belong to week 53 of 2023.
  EXPECT_EQ(toWeekCalendar(FirstWholeWeek, Sunday, ymd(2024, 1, 1)), T(2023, 53, Monday));
  EXPECT_EQ(toWeekCalendar(FirstWholeWeek, Sunday, ymd(2024, 1, 7)), T(2024, 1, Sunday));
  EXPECT_EQ(toWeekCalendar(FirstWholeWeek, Sunday, ymd(2023, 1, 1)), T(2023, 1, Sunday));
  EXPECT_EQ(toWeekCalendar(FirstWholeWeek, Monday, ymd(2023, 1, 1)), T(2022, 52, Sunday));
  // 1 January 2009 is a Thursday. The Monday week around it has four days in 2009, enough for
  // FirstMostWeek, but FirstWholeWeek has to wait until 5 January.
  EXPECT_EQ(firstDayOfWeekCalendar(FirstMostWeek, Monday, 2009), ymd(2008, 12, 29));
  EXPECT_EQ(firstDayOfWeekCalendar(FirstWholeWeek, Monday, 2009), ymd(2009, 1, 5));
  // Every rule and starting day converts back, over the turn of several years.
  for (FirstWeekType t : {FirstWholeWeek, FirstMostWeek})
    for (int s = 0; s < 7; ++s)
      for (Day d = ymd(2019, 12, 1); d <= ymd(2024, 1, 31); d = addDays(3, d)) {
        // The days advance by 3, which shares no factor with 7, so seven successive steps meet all
        // seven weekdays.
        auto [y, w, dw] = toWeekCalendar(t, static_cast<DayOfWeek>(s), d);
        ASSERT_EQ(dw, dayOfWeek(d));
        ASSERT_EQ(fromWeekCalendar(t, static_cast<DayOfWeek>(s), y, w, dw), d);
        ASSERT_EQ(fromWeekCalendarValid(t, static_cast<DayOfWeek>(s), y, w, dw), Just(d));
      }
}

// The rule has a run-time representation naming it and its constructors in
// the week-date module, and equality; nothing else.
TEST(WeekDate, FirstWeekTypeRepresentation) {
  const TypeRep r = typeRep<FirstWeekType>();
  EXPECT_EQ(show(r), "FirstWeekType");
  EXPECT_EQ(tyConModule(r.tyCon()), "Data.Time.Calendar.WeekDate");
  EXPECT_EQ(tyConPackage(r.tyCon()), "time");
  // Promoted constructors are looked up by zero-based position, and their names carry a leading
  // tick.
  EXPECT_EQ(tyConName(promotedTypeRep<FirstWeekType>(0).tyCon()), "'FirstWholeWeek");
  EXPECT_EQ(tyConName(promotedTypeRep<FirstWeekType>(1).tyCon()), "'FirstMostWeek");
  EXPECT_EQ(show(tyConKindRep(promotedTypeRep<FirstWeekType>(1).tyCon())), "KindRepTyConApp FirstWeekType []");
  EXPECT_NE(r, typeRep<DayOfWeek>());
  EXPECT_TRUE(FirstMostWeek == FirstMostWeek && FirstMostWeek != FirstWholeWeek);
}

TEST(DayOfWeek, Reader) {
  const char* names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(read<DayOfWeek>(names[i]), static_cast<DayOfWeek>(i));
  // Spaces and parentheses around a name are accepted, but the name itself must match in full and
  // in case.
  EXPECT_EQ(readMaybe<DayOfWeek>(" (Friday) "), Just(Friday));
  EXPECT_EQ(readMaybe<DayOfWeek>("friday"), Nothing);
  EXPECT_EQ(readMaybe<DayOfWeek>("Fri"), Nothing);
  EXPECT_EQ(readMaybe<std::vector<DayOfWeek>>("[Monday,Sunday]"), Just(W{Monday, Sunday}));
  EXPECT_EQ(show(List<DayOfWeek>{Monday, Sunday}), "[Monday,Sunday]");
}

}  // namespace test_cal_week
