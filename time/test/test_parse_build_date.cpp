// Whole-text reading of numbers, and the Day and Month builders, called
// directly with specifier pairs.
#include <gtest/gtest.h>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Calendar/Month.hpp"
#include "strata/Data/Time/Format/Locale.hpp"
#include "strata/Data/Time/Format/Parse/Instances.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

using namespace strata;
using namespace strata::time;

namespace test_parse_build_date {

// Gives text for an optional value, with Nothing for an empty one. The Day and Month tests compare
// these texts, so a failure prints readable dates.
template <class T>
String shown(const Maybe<T>& m) {
  return m ? show(*m) : String("Nothing");
}

// The shared default locale, by reference. Tests that change names work on a copy.
const TimeLocale& dl() { return defaultTimeLocale(); }

// ---------------------------------------------------------------------------
// Whole-text reading

struct NumberCase {
  // The same text goes through all three readers, and the next three fields hold what each must
  // return.
  const char* text;
  Maybe<Int> asInt;
  Maybe<Integer> asInteger;
  // The number times 10^12. This is the only one of the three kinds that accepts a decimal point,
  // so "1.5" has a value here and in neither of the others.
  Maybe<Integer> asPicos;
};

// A text has to be one number from start to end. Spaces, Unicode ones included, may surround it
// and may also follow the minus. Brackets may nest and may hold a signed number, but a minus
// cannot stand in front of a bracket: "( -3 )" reads, "-(5)" does not. Hexadecimal and octal need
// at least one digit of their base and take no fraction. A decimal point needs digits on both
// sides; a plus sign and an exponent are refused.
TEST(ParseBuildWholeText, ReadsEachKindAsAWhole) {
  const Integer ps = picosPerSecond;
  const NumberCase cases[] = {
      {"05", 5, Integer(5), Integer(5) * ps},
      {"-5", -5, Integer(-5), Integer(-5) * ps},
      {" 7 ", 7, Integer(7), Integer(7) * ps},
      {"- 7", -7, Integer(-7), Integer(-7) * ps},
      {"(12)", 12, Integer(12), Integer(12) * ps},
      {" ( ( -3 ) ) ", -3, Integer(-3), Integer(-3) * ps},
      {"\t\u00a08\u3000", 8, Integer(8), Integer(8) * ps},  // no-break and ideographic spaces
      {"0x1F", 31, Integer(31), Integer(31) * ps},
      {"0X1f", 31, Integer(31), Integer(31) * ps},
      {"0o17", 15, Integer(15), Integer(15) * ps},
      {"-0x10", -16, Integer(-16), Integer(-16) * ps},
      {"1.5", Nothing, Nothing, Integer(1500000000000)},
      {"-0.25", Nothing, Nothing, Integer(-250000000000)},
      {"0.0000000000019", Nothing, Nothing, Integer(1)},     // cut after twelve digits
      {"-0.0000000000019", Nothing, Nothing, Integer(-1)},   // toward zero
      {"5.", Nothing, Nothing, Nothing},
      {".5", Nothing, Nothing, Nothing},
      {"1e3", Nothing, Nothing, Nothing},
      {"1.5e3", Nothing, Nothing, Nothing},
      {"+5", Nothing, Nothing, Nothing},
      {"", Nothing, Nothing, Nothing},
      {"   ", Nothing, Nothing, Nothing},
      {"5a", Nothing, Nothing, Nothing},
      {"5 5", Nothing, Nothing, Nothing},
      {"-(5)", Nothing, Nothing, Nothing},
      {"--5", Nothing, Nothing, Nothing},
      {"(5", Nothing, Nothing, Nothing},
      {"5)", Nothing, Nothing, Nothing},
      {"0x", Nothing, Nothing, Nothing},
      {"0xg", Nothing, Nothing, Nothing},
      {"0o8", Nothing, Nothing, Nothing},
      {"0x1.5", Nothing, Nothing, Nothing},
      {"\u0665", Nothing, Nothing, Nothing},  // only ASCII digits are digits
  };
  // The three readers are checked separately, so the message and its line show which kind went
  // wrong for a text.
  for (const auto& c : cases) {
    EXPECT_EQ(readWholeInt(c.text), c.asInt) << c.text;
    EXPECT_EQ(readWholeInteger(c.text), c.asInteger) << c.text;
    EXPECT_EQ(readWholePicoseconds(c.text), c.asPicos) << c.text;
  }
}

TEST(ParseBuildWholeText, IntOutsideSixtyFourBitsHasNoValue) {
  EXPECT_EQ(readWholeInt("9223372036854775807"), Int(9223372036854775807LL));
  // Written as the negated maximum minus one because C++ has no negative literals, and
  // 9223372036854775808 by itself does not fit a signed 64-bit type.
  EXPECT_EQ(readWholeInt("-9223372036854775808"), Int(-9223372036854775807LL - 1));
  // The limit is on the value and not on the number of digits: thirty leading zeros are harmless.
  EXPECT_EQ(readWholeInt("00000000000000000000000000000042"), 42);
  // One past the largest value, and in the next line one below the smallest, must both be refused.
  EXPECT_EQ(readWholeInt("9223372036854775808"), Nothing);
  EXPECT_EQ(readWholeInt("-9223372036854775809"), Nothing);
  // 2^64 + 5 would wrap to 5.
  EXPECT_EQ(readWholeInt("18446744073709551621"), Nothing);
  // The same 2^64 + 5 in hexadecimal: the limit holds in each base, not just for decimal digits.
  EXPECT_EQ(readWholeInt("0x10000000000000005"), Nothing);
  EXPECT_EQ(readWholeInt("0x7fffffffffffffff"), Int(9223372036854775807LL));
}

// None of these values fits 64 bits: the hexadecimal and the octal text have 25 digits each. They
// show that no base goes through a machine integer on the way.
TEST(ParseBuildWholeText, UnboundedKindsKeepEveryDigit) {
  EXPECT_EQ(readWholeInteger("-123456789012345678901234567890"),
            Integer::fromString("-123456789012345678901234567890"));
  EXPECT_EQ(readWholeInteger("0x123456789abcdef0123456789"), Integer::fromString("90144042682896311822508713865"));
  EXPECT_EQ(readWholeInteger("0o1234567012345670123456701"), Integer::fromString("6167968287699604757953"));
  // The half second adds 500000000000 picoseconds, and the scaled whole part is already far beyond
  // 64 bits.
  EXPECT_EQ(readWholePicoseconds("12345678901234567.5"),
            Integer::fromString("12345678901234567500000000000"));
}

// ---------------------------------------------------------------------------
// Day components

TEST(ParseBuildDayComponents, EachLetterGivesItsComponents) {
  using P = SpecifierPairs;
  using Cs = std::vector<DayComponent>;
  struct Case {
    P pairs;
    // Components come in the order of their pairs, as the Day and Month builders depend on which
    // came first or last. Nothing means that one of the texts was unusable.
    Maybe<Cs> components;
  };
  // A year text yields two components, split with rounding down so that the year of the century is
  // not negative: -5 gives century -1 and year 95, since -100 + 95 = -5. Weekdays are brought to
  // one numbering, Monday 1 to Sunday 7, so w "0" and u "7" are the same day. Clock, zone and
  // epoch letters add nothing and their texts are not read.
  const Case cases[] = {
      {{}, Cs{}},
      {{{U'H', "10"}, {U'z', "+0100"}, {U's', "x"}}, Cs{}},
      {{{U'Y', "2024"}}, Cs{DCCentury(20), DCCenturyYear(24)}},
      {{{U'G', "-5"}}, Cs{DCCentury(-1), DCCenturyYear(95)}},
      {{{U'C', "19"}, {U'f', "20"}, {U'y', "5"}, {U'g', "123"}},
       Cs{DCCentury(19), DCCentury(20), DCCenturyYear(5), DCCenturyYear(123)}},
      {{{U'B', "march"}, {U'b', "DEC"}, {U'm', "02"}}, Cs{DCYearMonth(3), DCYearMonth(12), DCYearMonth(2)}},
      {{{U'd', "31"}, {U'e', " 1"}, {U'j', "366"}}, Cs{DCMonthDay(31), DCMonthDay(1), DCYearDay(366)}},
      {{{U'V', "53"}, {U'U', "0"}, {U'W', "53"}},
       Cs{DCYearWeek(WeekType::ISOWeek, 53), DCYearWeek(WeekType::SundayWeek, 0),
          DCYearWeek(WeekType::MondayWeek, 53)}},
      {{{U'w', "0"}, {U'u', "7"}, {U'A', "Sunday"}, {U'a', "sun"}},
       Cs{DCWeekDay(7), DCWeekDay(7), DCWeekDay(7), DCWeekDay(7)}},
      {{{U'A', "Monday"}, {U'w', "6"}, {U'u', "1"}}, Cs{DCWeekDay(1), DCWeekDay(6), DCWeekDay(1)}},
      // Every date text must be usable, whether or not it would decide.
      {{{U'm', "0"}}, Nothing},
      {{{U'm', "13"}}, Nothing},
      {{{U'd', "0"}}, Nothing},
      {{{U'd', "32"}}, Nothing},
      {{{U'V', "0"}}, Nothing},
      {{{U'U', "54"}}, Nothing},
      {{{U'u', "0"}}, Nothing},
      {{{U'w', "7"}}, Nothing},
      {{{U'j', "0"}}, Nothing},
      {{{U'j', "367"}}, Nothing},
      {{{U'Y', "20x4"}}, Nothing},
      {{{U'a', "Tues"}}, Nothing},
      {{{U'B', "Febr"}}, Nothing},
      {{{U'Y', "2024"}, {U'd', "32"}, {U'm', "x"}}, Nothing},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(makeDayComponents(dl(), c.pairs) == c.components) << c.pairs.size();
  }
}

// ---------------------------------------------------------------------------
// Day

struct DayCase {
  SpecifierPairs pairs;
  // Nothing where a text is unusable or the pairs name a day that does not exist.
  Maybe<Day> day;
};

// Checks a table of day builds against one locale, comparing printed dates.
void checkDays(const TimeLocale& l, const std::vector<DayCase>& cases) {
  for (const auto& c : cases) {
    // Labels a failing case with its pairs, such as "Y=2024 m=02 ".
    String where;
    for (const auto& [k, t] : c.pairs) where += encodeChar(k) + "=" + t + " ";
    EXPECT_EQ(shown(ParseTime<Day>::buildTime(l, c.pairs)), shown(c.day)) << where;
  }
}

// The last century and the last year of the century are chosen independently and then joined as
// century * 100 + year. So Y "1999" followed by y "05" keeps century 19 and gives 1905, while the
// other order gives 1999. Without a century, years from 69 up go to 19 and lower ones to 20.
// Without a year of the century, 70 is used, so C "20" alone is 2070. The sum is not limited
// either: 1900 + 123 is 2023.
TEST(ParseBuildDay, YearFromCenturyAndYearOfCentury) {
  checkDays(dl(), {
                      {{}, fromGregorian(1970, 1, 1)},
                      {{{U'H', "10"}, {U'p', "XX"}}, fromGregorian(1970, 1, 1)},
                      {{{U'y', "68"}}, fromGregorian(2068, 1, 1)},
                      {{{U'y', "69"}}, fromGregorian(1969, 1, 1)},
                      {{{U'y', "00"}}, fromGregorian(2000, 1, 1)},
                      {{{U'C', "20"}}, fromGregorian(2070, 1, 1)},
                      {{{U'C', "19"}, {U'y', "05"}}, fromGregorian(1905, 1, 1)},
                      {{{U'Y', "1999"}, {U'y', "05"}}, fromGregorian(1905, 1, 1)},
                      {{{U'y', "05"}, {U'Y', "1999"}}, fromGregorian(1999, 1, 1)},
                      {{{U'y', "123"}}, fromGregorian(2023, 1, 1)},  // no range on the year of the century
                      {{{U'C', "-1"}, {U'y', "50"}}, fromGregorian(-50, 1, 1)},
                      {{{U'Y', "-5"}, {U'm', "03"}, {U'd', "01"}}, fromGregorian(-5, 3, 1)},
                      {{{U'Y', "-0044"}}, fromGregorian(-44, 1, 1)},
                      {{{U'Y', "123456789012345678901234"}, {U'm', "12"}, {U'd', "31"}},
                       fromGregorian(*Integer::fromString("123456789012345678901234"), 12, 31)},
                      {{{U'G', "2020"}, {U'g', "21"}}, fromGregorian(2021, 1, 1)},
                  });
}

// A missing month or day counts as 1, and of several days of the month the last one is used. The
// date must exist and is not moved to the end of the month: 29 February fails in 2023 and in 2100,
// which is divisible by 100 but not by 400, and works in 2000.
TEST(ParseBuildDay, MonthAndDayOfMonth) {
  checkDays(dl(), {
                      {{{U'Y', "2024"}, {U'm', "02"}, {U'd', "29"}}, fromGregorian(2024, 2, 29)},
                      {{{U'Y', "2023"}, {U'm', "02"}, {U'd', "29"}}, Nothing},
                      {{{U'Y', "2100"}, {U'm', "02"}, {U'd', "29"}}, Nothing},
                      {{{U'Y', "2000"}, {U'm', "02"}, {U'd', "29"}}, fromGregorian(2000, 2, 29)},
                      {{{U'Y', "2024"}, {U'm', "04"}, {U'd', "31"}}, Nothing},
                      {{{U'd', "15"}}, fromGregorian(1970, 1, 15)},
                      {{{U'm', "07"}}, fromGregorian(1970, 7, 1)},
                      {{{U'd', "05"}, {U'e', "9"}}, fromGregorian(1970, 1, 9)},
                      {{{U'B', "february"}}, fromGregorian(1970, 2, 1)},
                      {{{U'B', "FEBRUARY"}, {U'd', "28"}}, fromGregorian(1970, 2, 28)},
                      {{{U'b', "Sep"}, {U'Y', "2024"}, {U'd', "30"}}, fromGregorian(2024, 9, 30)},
                      {{{U'B', "Febr"}}, Nothing},
                      {{{U'm', "13"}, {U'Y', "2024"}}, Nothing},
                      {{{U'Y', "2024"}, {U'd', "0"}}, Nothing},
                      {{{U'Y', "2024"}, {U'd', "32"}}, Nothing},
                      // Twenty digits: leading zeros fit, a value of 2^64 + 5 does not wrap to 5.
                      {{{U'd', "00000000000000000005"}}, fromGregorian(1970, 1, 5)},
                      {{{U'd', "18446744073709551621"}}, Nothing},
                  });
}

// A month, a day of the year or a week each select a way to find the day, and the one that comes
// first is used. With j "100" before m "03" the result is day 100 of 2024: 31 + 29 + 31 = 91 days
// to the end of March, so 9 April. A weekday selects no form, so "Tue" alone leaves the default
// date, and "Friday" does not clash with a full date. Its text must still be a known name.
TEST(ParseBuildDay, TheFirstFormDecides) {
  checkDays(dl(), {
                      {{{U'Y', "2023"}, {U'j', "366"}}, Nothing},
                      {{{U'Y', "2024"}, {U'j', "366"}}, fromGregorian(2024, 12, 31)},
                      {{{U'Y', "2024"}, {U'm', "03"}, {U'j', "100"}}, fromGregorian(2024, 3, 1)},
                      {{{U'Y', "2024"}, {U'j', "100"}, {U'm', "03"}}, fromGregorian(2024, 4, 9)},
                      // A contradicting form is ignored, whatever it says.
                      {{{U'Y', "2024"}, {U'j', "060"}, {U'V', "01"}, {U'm', "12"}, {U'd', "31"}},
                       fromGregorian(2024, 2, 29)},
                      {{{U'a', "Tue"}}, fromGregorian(1970, 1, 1)},
                      {{{U'a', "Tues"}}, Nothing},
                      {{{U'Y', "2024"}, {U'm', "02"}, {U'd', "05"}, {U'A', "Friday"}}, fromGregorian(2024, 2, 5)},
                  });
}

// Without a weekday, Thursday is taken: Sunday-based week 01 of 2024 starts on 7 January, which
// gives the 11th. Week 00 holds the days before the first Sunday or Monday, and a day of it that
// falls into the previous year fails. 2024 begins on a Monday, so its Monday-based week 00 is
// empty, while 2023 begins on a Sunday, which lies in week 00. ISO week 53 exists in 2020 but not
// in 2021, and may reach into the next January.
TEST(ParseBuildDay, WeekForms) {
  checkDays(dl(), {
                      {{{U'G', "2020"}, {U'V', "53"}}, fromGregorian(2020, 12, 31)},
                      {{{U'G', "2020"}, {U'V', "53"}, {U'u', "1"}}, fromGregorian(2020, 12, 28)},
                      {{{U'G', "2020"}, {U'V', "53"}, {U'a', "Sun"}}, fromGregorian(2021, 1, 3)},
                      {{{U'G', "2021"}, {U'V', "53"}}, Nothing},
                      {{{U'Y', "2024"}, {U'U', "00"}, {U'w', "1"}}, fromGregorian(2024, 1, 1)},
                      {{{U'Y', "2024"}, {U'U', "00"}, {U'w', "0"}}, Nothing},
                      {{{U'Y', "2024"}, {U'U', "01"}, {U'u', "7"}}, fromGregorian(2024, 1, 7)},
                      {{{U'Y', "2024"}, {U'U', "01"}}, fromGregorian(2024, 1, 11)},
                      {{{U'Y', "2024"}, {U'W', "01"}, {U'u', "1"}}, fromGregorian(2024, 1, 1)},
                      {{{U'Y', "2024"}, {U'W', "00"}, {U'u', "1"}}, Nothing},
                      {{{U'Y', "2023"}, {U'W', "00"}, {U'A', "Sunday"}}, fromGregorian(2023, 1, 1)},
                      // The last day of the week counts.
                      {{{U'Y', "2024"}, {U'W', "10"}, {U'u', "1"}, {U'u', "3"}}, fromGregorian(2024, 3, 6)},
                  });
}

// Folding reaches beyond ASCII, so "É" matches "é", but accents are not removed: "fevrier" finds
// no month.
TEST(ParseBuildDay, NamesCompareCaseFoldedOnBothSides) {
  TimeLocale l = dl();
  // The list counts from zero, so index 1 is February.
  l.months[1] = {"février", "fév"};
  // Weekdays start with Sunday at index 0, so index 2 is Tuesday, which in the first Monday-based
  // week of 2024 is 2 January.
  l.wDays[2] = {"mardi", "mar"};
  checkDays(l, {
                   {{{U'B', "FÉVRIER"}}, fromGregorian(1970, 2, 1)},
                   {{{U'b', "fév"}}, fromGregorian(1970, 2, 1)},
                   {{{U'B', "fevrier"}}, Nothing},
                   {{{U'Y', "2024"}, {U'W', "01"}, {U'a', "MAR"}}, fromGregorian(2024, 1, 2)},
               });
  // The first equal name wins: May's full and abbreviated names are equal.
  l.months[0] = {"May", "May"};
  // January now carries the same name as the fifth entry, and the search stops at the first match,
  // so the result is in January.
  checkDays(l, {{{{U'b', "may"}}, fromGregorian(1970, 1, 1)}});
}

// ---------------------------------------------------------------------------
// Month

TEST(ParseBuildMonth, YearAndFirstMonth) {
  struct Case {
    SpecifierPairs pairs;
    // Expected month, or Nothing if a date text is unusable.
    Maybe<Month> month;
  };
  // The year is found by the same rules as for a day, and the first month pair is used: with m
  // "03" then m "05" the month is 3. A day of the year is no rival here, even when it comes first,
  // and a missing month means January.
  const Case cases[] = {
      {{}, YearMonth(1970, 1)},
      {{{U'Y', "2024"}, {U'b', "Dec"}}, YearMonth(2024, 12)},
      {{{U'Y', "2024"}}, YearMonth(2024, 1)},
      {{{U'Y', "2024"}, {U'd', "31"}}, YearMonth(2024, 1)},
      {{{U'Y', "2024"}, {U'm', "02"}, {U'd', "31"}}, YearMonth(2024, 2)},  // days are not checked
      {{{U'Y', "2024"}, {U'd', "32"}}, Nothing},                           // but must be usable
      {{{U'Y', "2024"}, {U'j', "100"}, {U'm', "03"}, {U'm', "05"}}, YearMonth(2024, 3)},
      {{{U'y', "99"}, {U'B', "july"}}, YearMonth(1999, 7)},
      {{{U'Y', "-1"}, {U'm', "12"}}, YearMonth(-1, 12)},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(ParseTime<Month>::buildTime(dl(), c.pairs)), shown(c.month));
}

// The month number comes from the position of the name, and it is still checked against 1 to 12
// after the name has matched.
TEST(ParseBuildMonth, ALocaleWithAThirteenthMonthNameBuildsNothing) {
  TimeLocale l = dl();
  // Appended at index 12, the name stands for month 13, which no date can have.
  l.months.emplace_back("Undecimber", "Und");
  EXPECT_EQ(shown(ParseTime<Month>::buildTime(l, {{U'B', "Undecimber"}})), "Nothing");
  EXPECT_EQ(shown(ParseTime<Day>::buildTime(l, {{U'b', "Und"}})), "Nothing");
  // The extra entry does not disturb the others: "Dec" is still month 12.
  EXPECT_EQ(shown(ParseTime<Month>::buildTime(l, {{U'b', "Dec"}})), show(YearMonth(1970, 12)));
}

}  // namespace test_parse_build_date
