// ISO 8601 date formats: calendar, ordinal and week dates, years, centuries,
// four-digit and expanded years, extended and basic forms.
#include <gtest/gtest.h>

#include "test_iso_support.hpp"

namespace strata::time {
namespace test_iso_dates {

using isotest::failure;
using isotest::noParse;
using isotest::parse;
using isotest::ymd;

// One day with its text in three kinds of date, each in extended and basic form. The week texts
// carry the week-date year, which can differ from the calendar year.
struct DayCase {
  Day day;
  const char* calExt;
  const char* calBasic;
  const char* ordExt;
  const char* ordBasic;
  const char* weekExt;
  const char* weekBasic;
};

// Printed in every form, and each text read back in its own form only.
TEST(IsoDates, EveryDayFormatBothForms) {
  // The days around New Year matter most: 2021-01-01 falls in week 53 of 2020, and 2024-12-30 in
  // week 1 of 2025. Year 0 exists and the year before it is -0001, whose sign comes on top of the
  // four digits.
  const DayCase cases[] = {
      {ModifiedJulianDay(0), "1858-11-17", "18581117", "1858-321", "1858321", "1858-W46-3", "1858W463"},
      {ymd(2023, 4, 5), "2023-04-05", "20230405", "2023-095", "2023095", "2023-W14-3", "2023W143"},
      {ymd(2021, 1, 1), "2021-01-01", "20210101", "2021-001", "2021001", "2020-W53-5", "2020W535"},
      {ymd(2024, 12, 30), "2024-12-30", "20241230", "2024-365", "2024365", "2025-W01-1", "2025W011"},
      {ymd(2024, 2, 29), "2024-02-29", "20240229", "2024-060", "2024060", "2024-W09-4", "2024W094"},
      {ymd(0, 1, 1), "0000-01-01", "00000101", "0000-001", "0000001", "-0001-W52-6", "-0001W526"},
      {ymd(-1, 12, 31), "-0001-12-31", "-00011231", "-0001-365", "-0001365", "-0001-W52-5", "-0001W525"},
  };
  for (const auto& c : cases) {
    struct Form {
      Format<Day> f;
      // The same kind of date in the opposite form, which must refuse the text. Separators are
      // thus neither optional in the one nor skipped in the other.
      Format<Day> other;
      const char* text;
    } forms[] = {
        {calendarFormat(ExtendedFormat), calendarFormat(BasicFormat), c.calExt},
        {calendarFormat(BasicFormat), calendarFormat(ExtendedFormat), c.calBasic},
        {ordinalDateFormat(ExtendedFormat), ordinalDateFormat(BasicFormat), c.ordExt},
        {ordinalDateFormat(BasicFormat), ordinalDateFormat(ExtendedFormat), c.ordBasic},
        {weekDateFormat(ExtendedFormat), weekDateFormat(BasicFormat), c.weekExt},
        {weekDateFormat(BasicFormat), weekDateFormat(ExtendedFormat), c.weekBasic},
    };
    for (const auto& form : forms) {
      EXPECT_EQ(formatShow(form.f, c.day), form.text);
      EXPECT_EQ(parse(form.f, form.text), Maybe<Day>(c.day)) << form.text;
      EXPECT_EQ(parse(form.other, form.text), Nothing) << form.text;
    }
  }
}

TEST(IsoDates, CalendarDatesRejectMissingDays) {
  auto f = calendarFormat(ExtendedFormat);
  EXPECT_EQ(parse(f, "2024-02-29"), Maybe<Day>(ymd(2024, 2, 29)));
  // Some of these have the right shape but name no real day, such as 2023-02-29 or month 13.
  // Others fail on shape alone: single digits, a plus sign, slashes, blanks, missing hyphens, a
  // trailing time or full-width digits.
  for (const char* bad : {"2023-02-29", "2023-04-31", "2023-13-01", "2023-00-10", "2023-01-00", "2023-4-5",
                          "+2023-04-05", "2023/04/05", "2023-04-05 ", " 2023-04-05", "20230405", "2023-04-05T10:00",
                          "２０２３-04-05", "1900-02-29"})
    EXPECT_EQ(failure(f, bad), noParse(bad)) << bad;
  // 2000 is divisible by 400 and so a leap year, unlike 1900 in the list above.
  EXPECT_EQ(parse(f, "2000-02-29"), Maybe<Day>(ymd(2000, 2, 29)));
  EXPECT_EQ(parse(calendarFormat(BasicFormat), "2023-04-05"), Nothing);
  // -0000 is year 0.
  EXPECT_EQ(parse(f, "-0000-03-01"), Maybe<Day>(ymd(0, 3, 1)));
}

// The reader stops after its pattern; only the whole-text parse demands the end.
TEST(IsoDates, ReaderLeavesTheRest) {
  // readP_to_S gives each reading together with the text it left unread; a date has one reading,
  // so there is one entry.
  auto rs = readp::readP_to_S(calendarFormat(ExtendedFormat).formatReadP, "2023-04-05T10:00");
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_EQ(rs[0].first, ymd(2023, 4, 5));
  EXPECT_EQ(rs[0].second, "T10:00");
}

TEST(IsoDates, OrdinalAndWeekDatesValidate) {
  auto o = ordinalDateFormat(ExtendedFormat);
  EXPECT_EQ(parse(o, "2023-365"), Maybe<Day>(ymd(2023, 12, 31)));
  EXPECT_EQ(parse(o, "2024-366"), Maybe<Day>(ymd(2024, 12, 31)));
  // Day 366 exists only in leap years, so the check needs the year as well as the number. Three
  // digits are required, hence "2023-95" fails too.
  EXPECT_EQ(parse(o, "2023-366"), Nothing);
  EXPECT_EQ(parse(o, "2023-000"), Nothing);
  EXPECT_EQ(parse(o, "2023-95"), Nothing);
  auto w = weekDateFormat(ExtendedFormat);
  EXPECT_EQ(parse(w, "2020-W53-4"), Maybe<Day>(ymd(2020, 12, 31)));
  // 2020 has 53 weeks and its last one runs into January 2021. 2021 has 52, so its week 53 is
  // refused below.
  EXPECT_EQ(parse(w, "2020-W53-5"), Maybe<Day>(ymd(2021, 1, 1)));
  for (const char* bad : {"2021-W53-1", "2021-W00-1", "2021-W01-0", "2021-W01-8", "2021-w01-1", "2021-W1-1", "2021W01-1"})
    EXPECT_EQ(parse(w, bad), Nothing) << bad;
}

TEST(IsoDates, PairsYearsAndCenturiesCheckOnlyTheShape) {
  auto yw = yearWeekFormat(ExtendedFormat);
  using P = std::pair<Integer, Int>;
  EXPECT_EQ(parse(yw, "2021-W53"), Maybe<P>(P(2021, 53)));
  // Week 99 is accepted because the result is a plain pair of numbers and no day is looked up. A
  // caller that needs a real week must check the range itself.
  EXPECT_EQ(parse(yw, "2021-W99"), Maybe<P>(P(2021, 99)));
  EXPECT_EQ(parse(yearWeekFormat(BasicFormat), "2021W05"), Maybe<P>(P(2021, 5)));
  EXPECT_EQ(formatShowM(yearWeekFormat(BasicFormat), P(2021, 5)), Maybe<String>("2021W05"));
  EXPECT_EQ(formatShowM(yw, P(2021, -1)), Nothing);
  auto ym = yearMonthFormat();
  EXPECT_EQ(parse(ym, "2023-13"), Maybe<P>(P(2023, 13)));
  // Two digits are a minimum when printing, so an overlong month comes out whole; a negative one
  // is refused.
  EXPECT_EQ(formatShowM(ym, P(2023, 123)), Maybe<String>("2023-123"));
  EXPECT_EQ(formatShowM(ym, P(2023, -1)), Nothing);
  EXPECT_EQ(parse(ym, "202313"), Nothing);
  auto c = centuryFormat();
  struct Case {
    Integer v;
    const char* text;
  } cs[] = {{20, "20"}, {5, "05"}, {-5, "-05"}, {123, "123"}};
  for (const auto& k : cs) EXPECT_EQ(formatShowM(c, k.v), Maybe<String>(k.text));
  EXPECT_EQ(parse(c, "-05"), Maybe<Integer>(-5));
  // The century 123 prints as "123" above but is not read back, as reading takes exactly two
  // digits.
  EXPECT_EQ(parse(c, "123"), Nothing);
  EXPECT_EQ(parse(c, "+05"), Nothing);
  auto y = yearFormat();
  EXPECT_EQ(formatShowM(y, Integer(0)), Maybe<String>("0000"));
  EXPECT_EQ(formatShowM(y, Integer(-1)), Maybe<String>("-0001"));
  EXPECT_EQ(parse(y, "-0000"), Maybe<Integer>(0));
  EXPECT_EQ(parse(y, "+2023"), Nothing);
}

// Expanded years: a sign always, exactly n digits when reading.
TEST(IsoDates, ExpandedYears) {
  EXPECT_EQ(formatShow(expandedCalendarFormat(6, ExtendedFormat), ymd(2023, 4, 5)), "+002023-04-05");
  // With no separators, the fixed count is what tells the year from the month: +002023, then 04,
  // then 05.
  EXPECT_EQ(formatShow(expandedCalendarFormat(6, BasicFormat), ymd(2023, 4, 5)), "+0020230405");
  EXPECT_EQ(formatShow(expandedOrdinalDateFormat(5, ExtendedFormat), ymd(2023, 4, 5)), "+02023-095");
  EXPECT_EQ(formatShow(expandedOrdinalDateFormat(5, BasicFormat), ymd(2023, 4, 5)), "+02023095");
  EXPECT_EQ(formatShow(expandedWeekDateFormat(5, ExtendedFormat), ymd(2023, 4, 5)), "+02023-W14-3");
  EXPECT_EQ(formatShow(expandedWeekDateFormat(5, BasicFormat), ymd(2023, 4, 5)), "+02023W143");
  using P = std::pair<Integer, Int>;
  // The count of five does not include the sign, so -12 becomes "-00012".
  EXPECT_EQ(formatShowM(expandedYearWeekFormat(5, ExtendedFormat), P(-12, 7)), Maybe<String>("-00012-W07"));
  EXPECT_EQ(parse(expandedYearWeekFormat(5, BasicFormat), "-00012W07"), Maybe<P>(P(-12, 7)));
  EXPECT_EQ(formatShowM(expandedYearMonthFormat(5), P(12345, 6)), Maybe<String>("+12345-06"));
  EXPECT_EQ(parse(expandedYearMonthFormat(5), "+12345-06"), Maybe<P>(P(12345, 6)));
  auto y6 = expandedYearFormat(6);
  EXPECT_EQ(formatShowM(y6, Integer(0)), Maybe<String>("+000000"));
  EXPECT_EQ(formatShowM(y6, Integer(-1)), Maybe<String>("-000001"));
  EXPECT_EQ(parse(y6, "0000"), Nothing);
  EXPECT_EQ(parse(y6, "+12345"), Nothing);
  EXPECT_EQ(parse(y6, "-000000"), Maybe<Integer>(0));
  EXPECT_EQ(formatShowM(expandedCenturyFormat(3), Integer(20)), Maybe<String>("+020"));
  auto y2 = expandedYearFormat(2);
  // The count is a minimum when printing, so a year that is too long for it prints whole but
  // cannot be read back with the same format.
  EXPECT_EQ(formatShowM(y2, Integer(2023)), Maybe<String>("+2023"));
  EXPECT_EQ(parse(y2, "+20"), Maybe<Integer>(20));
  EXPECT_EQ(parse(y2, "+2023"), Nothing);
  auto e4 = expandedCalendarFormat(4, ExtendedFormat);
  // Even with four digits the expanded form stays distinct from the plain one, because the sign is
  // required.
  EXPECT_EQ(parse(e4, "2023-04-05"), Nothing);
  EXPECT_EQ(parse(e4, "+2023-04-05"), Maybe<Day>(ymd(2023, 4, 5)));
}

// Four-digit formats print longer years whole, but read only four digits.
TEST(IsoDates, FourDigitYearRule) {
  Day big = ymd(12345, 6, 7);
  EXPECT_EQ(formatShow(calendarFormat(ExtendedFormat), big), "12345-06-07");
  // The reader takes four digits and then needs a hyphen, but finds the 5. Such a year needs the
  // expanded form with a matching count.
  EXPECT_EQ(parse(calendarFormat(ExtendedFormat), "12345-06-07"), Nothing);
  EXPECT_EQ(formatShow(expandedCalendarFormat(5, ExtendedFormat), big), "+12345-06-07");
  EXPECT_EQ(parse(expandedCalendarFormat(5, ExtendedFormat), "+12345-06-07"), Maybe<Day>(big));
  // Year -12345, month 01, day 02, run together.
  EXPECT_EQ(formatShow(calendarFormat(BasicFormat), ymd(-12345, 1, 2)), "-123450102");
  // Years beyond 64 bits print and read through the expanded form.
  Integer huge = *Integer::fromString("123456789012345678901234");
  Day far = fromGregorian(huge, 3, 4);
  // The year has exactly 24 digits, so the format adds the sign and no padding.
  EXPECT_EQ(formatShow(expandedCalendarFormat(24, ExtendedFormat), far), "+123456789012345678901234-03-04");
  EXPECT_EQ(parse(expandedCalendarFormat(24, ExtendedFormat), "+123456789012345678901234-03-04"), Maybe<Day>(far));
  // The week date is not spelled out; it is enough that the printed text reads back as the same
  // day.
  EXPECT_EQ(parse(expandedWeekDateFormat(24, ExtendedFormat), formatShow(expandedWeekDateFormat(24, ExtendedFormat), far)),
            Maybe<Day>(far));
}

TEST(IsoDates, DefaultFormatOfDay) {
  // The default for a day is the extended calendar form, and the basic form is refused below.
  EXPECT_EQ(iso8601Show(ymd(2023, 4, 5)), "2023-04-05");
  EXPECT_EQ(iso8601ParseM<Day>("2023-04-05"), Maybe<Day>(ymd(2023, 4, 5)));
  for (const char* bad : {"20230405", "2023-04-05 ", " 2023-04-05"}) {
    auto r = iso8601ParseEither<Day>(bad);
    // An ASSERT and not an EXPECT, since the next line takes the left side.
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(r.left(), noParse(bad));
  }
  // Both forms at once never give two readings for a date.
  EXPECT_EQ(parseFormatExtension(calendarFormat, "20230405"), Maybe<Day>(ymd(2023, 4, 5)));
  // parseFormatExtension is handed the function that builds the format, not a finished format, so
  // it can accept both the extended and the basic form.
  EXPECT_EQ(parseFormatExtension(calendarFormat, "2023-04-05"), Maybe<Day>(ymd(2023, 4, 5)));
  EXPECT_EQ(parseFormatExtension(weekDateFormat, "2023W143"), Maybe<Day>(ymd(2023, 4, 5)));
}

}  // namespace test_iso_dates
}  // namespace strata::time
