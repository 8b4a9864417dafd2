/*
 * Checks the two duration types, DiffTime and NominalDiffTime, as exact counts of picoseconds, and
 * then CalendarDiffTime, which pairs months with a duration. Small helpers build durations from
 * picoseconds, seconds or fractions, and the tests follow them through printing, rounding,
 * enumeration, division and reading back. Enumerations are cut to a few cells before they are
 * compared, because some are endless and others would hold 10^12 entries or more.
 */
#include <gtest/gtest.h>

#include "strata/Data/Enum.hpp"
#include "strata/Data/Time/Clock.hpp"
#include "strata/Data/Time/LocalTime.hpp"
#include "strata/Text/Read.hpp"

using namespace strata;
using namespace strata::time;

namespace test_clock_durations {

// Counts picoseconds, the smallest step a duration can hold, where sec below counts whole seconds.
DiffTime ps(Int n) { return picosecondsToDiffTime(n); }
DiffTime sec(Int n) { return secondsToDiffTime(n); }
// Gives n/d seconds. A fraction that falls between two picoseconds is rounded down, not towards
// zero, so 1/3 ends in ...333 and -1/3 in ...334.
DiffTime fromR(Int n, Int d) { return fromRational<DiffTime>(Rational(Integer(n), Integer(d))); }

TEST(Durations, TextForms) {
  struct Case {
    DiffTime t;
    const char* text;
  };
  // Printing drops trailing zeros, and the point too when the seconds are whole. The quotient and
  // product cases show the same rounding down: half of 1 picosecond is 0, but half of -1 is -1.
  // signum gives one whole second, not one picosecond.
  const Case cases[] = {
      {sec(0), "0s"},
      {ps(1), "0.000000000001s"},
      {fromR(-3, 2), "-1.5s"},
      {sec(90), "90s"},
      {sec(3), "3s"},
      {sec(123456789) + ps(1000000000), "123456789.001s"},
      {fromR(1, 3), "0.333333333333s"},
      {fromR(-1, 3), "-0.333333333334s"},
      {sec(1) / sec(3), "0.333333333333s"},
      {recip(sec(3)), "0.333333333333s"},
      {recip(sec(-3)), "-0.333333333334s"},
      {ps(1) * fromR(1, 2), "0s"},
      {ps(-1) * fromR(1, 2), "-0.000000000001s"},
      {signum(fromR(1, 2)), "1s"},
      {signum(sec(0)), "0s"},
  };
  for (const auto& c : cases) EXPECT_EQ(show(c.t), c.text);
  EXPECT_EQ(show(nominalDay), "86400s");
  EXPECT_EQ(show(std::vector<DiffTime>{sec(1), fromR(5, 2)}), "[1s,2.5s]");
  String s;
  showsPrec(11, sec(-1), s);
  EXPECT_EQ(s, "-1s");  // never parenthesised
}

TEST(Durations, Conversions) {
  EXPECT_EQ(secondsToDiffTime(3), DiffTime::fromInteger(3));
  EXPECT_EQ(diffTimeToPicoseconds(sec(2)), Integer(2000000000000LL));
  EXPECT_EQ(nominalDiffTimeToSeconds(nominalDay), Pico::fromInteger(86400));
  for (Int n : {Int{0}, Int{1}, Int{-1}, Int{123456789012345LL}, Int{-987654321987LL}}) {
    DiffTime d = ps(n);
    // The detour through a rational loses nothing, since a whole number of picoseconds is an exact
    // fraction over 10^12.
    NominalDiffTime nd = fromRational<NominalDiffTime>(toRational(d));
    EXPECT_EQ(nd.picos(), Integer(n));
    EXPECT_EQ(fromRational<DiffTime>(toRational(nd)), d);
  }
}

TEST(Durations, IntegerParts) {
  DiffTime m15 = fromR(-3, 2);
  // properFraction cuts towards zero and leaves a rest of the same sign: -1.5 splits into -1 and
  // -0.5. floor goes down to -2 instead.
  auto [n, f] = properFraction<Int>(m15);
  EXPECT_EQ(n, -1);
  EXPECT_EQ(show(f), "-0.5s");
  EXPECT_EQ(truncate(m15), Integer(-1));
  EXPECT_EQ(floor(m15), Integer(-2));
  EXPECT_EQ(ceiling(m15), Integer(-1));
  // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4 and -2.5 to -2.
  EXPECT_EQ(round(fromR(5, 2)), Integer(2));
  EXPECT_EQ(round(fromR(7, 2)), Integer(4));
  EXPECT_EQ(round(fromR(-5, 2)), Integer(-2));
}

TEST(Durations, Enumeration) {
  // Enumeration moves by one picosecond, so toEnum and fromEnum also deal in picoseconds and one
  // second is 10^12.
  EXPECT_EQ(succ(sec(0)), ps(1));
  EXPECT_EQ(pred(sec(0)), ps(-1));
  EXPECT_EQ(DiffTime::toEnum(5), ps(5));
  EXPECT_EQ(fromEnum(sec(1)), 1000000000000LL);
  // Stops after n cells, which the unbounded and zero-step lists below depend on to finish.
  auto firstN = [](const List<DiffTime>& xs, std::size_t n) {
    std::vector<DiffTime> out;
    for (const auto& x : xs) {
      if (out.size() == n) break;
      out.push_back(x);
    }
    return out;
  };
  EXPECT_EQ(firstN(enumFromTo(ps(0), ps(2)), 10), (std::vector<DiffTime>{ps(0), ps(1), ps(2)}));
  EXPECT_TRUE(firstN(enumFromTo(ps(3), ps(2)), 10).empty());
  // A falling range stops at the last value not below its limit: after 1 the next would be -2.
  EXPECT_EQ(firstN(enumFromThenTo(ps(10), ps(7), ps(0)), 10), (std::vector<DiffTime>{ps(10), ps(7), ps(4), ps(1)}));
  // The step decides which side of the limit counts as past it. Going down from 0 with a limit of
  // 1 starts beyond the limit, so the list is empty.
  EXPECT_TRUE(firstN(enumFromThenTo(ps(0), ps(-1), ps(1)), 10).empty());
  // A zero step with the limit not below the start repeats for ever, hence the cap of 3.
  EXPECT_EQ(firstN(enumFromThenTo(ps(5), ps(5), ps(6)), 3), (std::vector<DiffTime>{ps(5), ps(5), ps(5)}));
  EXPECT_EQ(firstN(enumFrom(ps(-1)), 3), (std::vector<DiffTime>{ps(-1), ps(0), ps(1)}));
  EXPECT_EQ(firstN(enumFromThen(ps(0), ps(-2)), 3), (std::vector<DiffTime>{ps(0), ps(-2), ps(-4)}));
  // The bounded forms are made on demand too: the first cells of a range of
  // 10^12 picoseconds (a second), up and down, for both duration types.
  EXPECT_EQ(firstN(enumFromTo(ps(0), sec(1)), 3), (std::vector<DiffTime>{ps(0), ps(1), ps(2)}));
  EXPECT_EQ(firstN(enumFromThenTo(ps(0), ps(2), sec(1)), 3), (std::vector<DiffTime>{ps(0), ps(2), ps(4)}));
  EXPECT_EQ(firstN(enumFromThenTo(sec(1), sec(1) - ps(1), ps(0)), 2), (std::vector<DiffTime>{sec(1), sec(1) - ps(1)}));
  auto nominal = [](Int n) { return fromRational<NominalDiffTime>(Rational(Integer(n), Integer(1000000000000LL))); };
  // The full range has 86400 * 10^12 + 1 cells; just the first two are asked for.
  auto tail = enumFromTo(nominal(0), nominalDay);
  EXPECT_EQ(tail.head(), nominal(0));
  EXPECT_EQ(tail.tail().head(), nominal(1));
}

// Code generic over any enumeration reaches both types through their records.
template <IsEnum D>
std::vector<D> everyOtherUpTo(const D& a, const D& e) {
  // Two succ calls make the second element, so the step is two picoseconds. From -2 with limit 3
  // that gives -2, 0, 2, because 4 is beyond the limit. take keeps the result to ten elements.
  return strata::take(10, strata::enumFromThenTo(a, strata::succ(strata::succ(a)), e)).toVector();
}
TEST(Durations, EnumRecords) {
  EXPECT_EQ(everyOtherUpTo(ps(-2), ps(3)), (std::vector<DiffTime>{ps(-2), ps(0), ps(2)}));
  EXPECT_EQ(strata::toEnum<DiffTime>(5), ps(5));
  EXPECT_EQ(strata::fromEnum(strata::pred(sec(1))), 999999999999LL);
  EXPECT_EQ(strata::take(2, strata::enumFrom(sec(-1))).toVector(), (std::vector<DiffTime>{sec(-1), sec(-1) + ps(1)}));
  // Counts beyond 64 bits keep their low bits in fromEnum.
  EXPECT_EQ(strata::fromEnum(picosecondsToDiffTime(Integer(1) << 64) + ps(7)), 7);
  const NominalDiffTime day = nominalDay;
  EXPECT_EQ(strata::fromEnum(day), 86400000000000000LL);
  EXPECT_EQ(strata::take(2, strata::enumFromThen(day, strata::pred(day))).toVector(),
            (std::vector<NominalDiffTime>{day, strata::pred(day)}));
  // The range counts upwards, so an end one picosecond before the start leaves it empty.
  EXPECT_TRUE(strata::enumFromTo(day, strata::pred(day)).null());
}

TEST(Durations, DivisionByZeroRaises) {
  // A zero divisor raises an exception, as there is no infinite duration to return. The default
  // NominalDiffTime two lines below is zero.
  EXPECT_THROW(sec(1) / sec(0), ArithException);
  EXPECT_THROW(recip(sec(0)), ArithException);
  EXPECT_THROW(recip(NominalDiffTime()), ArithException);
}

TEST(Durations, Reader) {
  // Nothing in picos marks text that must be refused.
  struct Case {
    const char* text;
    Maybe<Int> picos;
  };
  // The unit must follow the number directly, and exponents are refused. Digits past the twelfth
  // are cut towards zero, so -0.0000000000019s reads as -1 picosecond, whereas the conversion from
  // a fraction rounds down.
  const Case cases[] = {
      {"1.5s", 1500000000000LL}, {"-0.5s", -500000000000LL}, {"1.5 s", Nothing},
      {"1.5", Nothing},          {"0.0000000000019s", 1},     {"-0.0000000000019s", -1},
      {"  (2)s", 2000000000000LL}, {"1e3s", Nothing},         {"s", Nothing},
  };
  for (const auto& c : cases) {
    auto r = readMaybe<DiffTime>(c.text);
    // Once both sides agree on having a value, a filled r means that c.picos can be dereferenced
    // below.
    ASSERT_EQ(r.has_value(), c.picos.has_value()) << c.text;
    if (r) {
      EXPECT_EQ(r->picos(), Integer(*c.picos)) << c.text;
    }
    // For the second type the table checks acceptance, not the value.
    auto n = readMaybe<NominalDiffTime>(c.text);
    EXPECT_EQ(n.has_value(), c.picos.has_value()) << c.text;
  }
  // Printed text has at most twelve decimals, so reading it back is exact even for the rounded
  // -1/3.
  for (const DiffTime& t : {ps(1), fromR(-3, 2), sec(86400), fromR(-1, 3)})
    EXPECT_EQ(readMaybe<DiffTime>(show(t)), t);
  // The list form, and a duration as a constructor argument.
  EXPECT_EQ(readMaybe<std::vector<DiffTime>>("[1s, -2.5s]"),
            (std::vector<DiffTime>{sec(1), fromR(-5, 2)}));
  EXPECT_EQ(show(std::vector<NominalDiffTime>{NominalDiffTime::fromInteger(1)}), "[1s]");
  // The parentheses belong to the number: the unit follows them.
  EXPECT_EQ(readMaybe<Maybe<DiffTime>>("Just (-1)s"), Just(sec(-1)));
  EXPECT_EQ(readMaybe<Maybe<DiffTime>>("Just (-1s)"), Nothing);
  // A bare negative number cannot stand as a constructor argument; it needs the parentheses of the
  // first form.
  EXPECT_EQ(readMaybe<Maybe<DiffTime>>("Just -1s"), Nothing);
}

TEST(CalendarDiffTime, TextAndAlgebra) {
  auto cdt = [](Int m, NominalDiffTime t) { return CalendarDiffTime(m, t); };
  auto nsec = [](Int n) { return NominalDiffTime::fromInteger(n); };
  const CalendarDiffTime e = Monoid<CalendarDiffTime>::mempty();
  EXPECT_EQ(show(e), "P0MT0S");
  EXPECT_EQ(show(calendarTimeDays(calendarMonth)), "P1MT0S");
  EXPECT_EQ(show(calendarTimeDays(calendarWeek)), "P0MT604800S");
  EXPECT_EQ(show(cdt(1, fromRational<NominalDiffTime>(Rational(181, 2)))), "P1MT90.5S");
  EXPECT_EQ(show(cdt(0, fromRational<NominalDiffTime>(Rational(-3, 2)))), "P0MT-1.5S");
  EXPECT_EQ(show(cdt(-2, NominalDiffTime::fromPicoseconds(1))), "P-2MT0.000000000001S");
  // A calendar day is counted as 86400 seconds; weeks and negative days follow from that, so -2
  // days is -172800.
  EXPECT_EQ(calendarTimeDays(calendarDay), calendarTimeTime(nominalDay));
  EXPECT_EQ(show(calendarTimeDays(calendarDay)), "P0MT86400S");
  EXPECT_EQ(show(calendarTimeDays(CalendarDiffDays(1, -2))), "P1MT-172800S");
  // Time is not carried into months, however long it is: 40 days stay 3456000 seconds.
  EXPECT_EQ(calendarTimeTime(nsec(40 * 86400)), cdt(0, nsec(3456000)));
  EXPECT_EQ(show(scaleCalendarDiffTime(2, cdt(1, fromRational<NominalDiffTime>(Rational(1, 2))))), "P2MT1S");
  EXPECT_EQ(scaleCalendarDiffTime(0, cdt(5, nsec(7))), e);
  // Months and time are added separately. One month plus 30 days stays one month and 2592000
  // seconds, which is not equal to two months.
  CalendarDiffTime s = Semigroup<CalendarDiffTime>::sappend(cdt(1, nsec(0)), cdt(0, nsec(30 * 86400)));
  EXPECT_EQ(s, cdt(1, nsec(2592000)));
  EXPECT_NE(s, cdt(2, nsec(0)));
  // Joining an empty list gives the neutral element, zero months and zero time.
  EXPECT_EQ(mconcat(List<CalendarDiffTime>{}), e);
  CalendarDiffTime one = calendarTimeTime(nsec(1));
  EXPECT_EQ(mconcat(List<CalendarDiffTime>{one, one, one}), cdt(0, nsec(3)));
}

}  // namespace test_clock_durations
