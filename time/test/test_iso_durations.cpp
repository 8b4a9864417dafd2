// ISO 8601 durations (designator and alternative forms) and intervals.
#include <gtest/gtest.h>

#include "test_iso_support.hpp"

namespace strata::time {
namespace test_iso_durations {

using isotest::failure;
using isotest::multipleParses;
using isotest::nominal;
using isotest::noParse;
using isotest::parse;
using isotest::ymd;

using CDD = CalendarDiffDays;
using CDT = CalendarDiffTime;
// Checks durations and intervals by printing values through a format and comparing the text, or
// Nothing where a value has none, and by reading texts and comparing the value or the failure
// message. Each test builds or fetches the formats it needs, so the tests share no changing state
// and may run in any order. The designator form comes first, then the alternative form, and the
// interval tests combine those duration formats with calendar formats. Lengths of time are given
// in seconds, with this constant for whole days, and a separate count of picoseconds for the
// fraction.
constexpr Int64 day = 86400;

TEST(IsoDurations, DaysDesignatorPrinting) {
  struct Case {
    CDD d;
    // Nothing marks a value with no text, here a negative month or day count. Months are split by
    // 12, so 14 prints as 1Y2M, while days are not gathered into weeks: 14 stays P14D. The last
    // row needs a month count wider than 64 bits.
    Maybe<String> text;
  } cases[] = {
      {CDD(0, 0), "P0D"},   {CDD(14, 3), "P1Y2M3D"},   {CDD(12, 0), "P1Y"},   {CDD(0, 14), "P14D"},
      {CDD(1, 0), "P1M"},   {CDD(-1, 0), Nothing},      {CDD(-12, 0), Nothing}, {CDD(0, -1), Nothing},
      {CDD(*Integer::fromString("1200000000000000000000000"), 1), "P100000000000000000000000Y1D"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatShowM(durationDaysFormat(), c.d), c.text);
  EXPECT_EQ(iso8601Show(CDD(14, 3)), "P1Y2M3D");
  // There is no Maybe in this result, so the value that formatShowM turns into Nothing has to
  // surface as an exception.
  EXPECT_THROW(iso8601Show(CDD(-1, 0)), ErrorCall);
}

TEST(IsoDurations, DaysDesignatorReading) {
  struct Case {
    const char* text;
    // Reading takes more than printing writes: a bare P, zero parts, leading zeros and weeks,
    // which are added to the days, so 3W4D gives 3 * 7 + 4 = 25. The last row is 2^64 + 1 and
    // would come back as 1 if the count were held in 64 bits.
    CDD d;
  } cases[] = {{"P0D", CDD(0, 0)},       {"P", CDD(0, 0)},          {"P0Y0M0W0D", CDD(0, 0)}, {"P0W", CDD(0, 0)},
               {"P2W", CDD(0, 14)},      {"P1Y2M3W4D", CDD(14, 25)}, {"P007D", CDD(0, 7)},     {"P1Y", CDD(12, 0)},
               {"P18446744073709551617D", CDD(0, *Integer::fromString("18446744073709551617"))}};
  for (const auto& c : cases) EXPECT_EQ(iso8601ParseM<CDD>(c.text), Maybe<CDD>(c.d)) << c.text;
  for (const char* bad : {"P1D1Y", "p1d", "P 1D", "P-1D", "P+1D", "P1.5D", "1D", "", "P1D ", "P1d", "PT1H", "P1Y1Y"}) {
    auto r = iso8601ParseEither<CDD>(bad);
    // The assertion ends the test here, because left() below is meaningful only for a failed
    // parse.
    ASSERT_TRUE(r.isLeft()) << bad;
    EXPECT_EQ(r.left(), noParse(bad));
  }
}

TEST(IsoDurations, TimeDesignatorPrinting) {
  struct Case {
    CDT d;
    // Months are kept apart from the seconds, and the seconds are split into days of 86400, hours,
    // minutes and the rest. 90061 is 86400 + 3600 + 60 + 1, hence 1DT1H1M1, with the half second
    // appended. One negative part is enough to leave the whole value without a text.
    Maybe<String> text;
  } cases[] = {
      {CDT(0, nominal(0)), "P0D"},
      {CDT(0, nominal(5400)), "PT1H30M"},
      {CDT(0, nominal(day)), "P1D"},
      {CDT(1, nominal(90061, 500000000000)), "P1M1DT1H1M1.5S"},
      {CDT(0, nominal(0, 500000000000)), "PT0.5S"},
      {CDT(0, nominal(0, 1)), "PT0.000000000001S"},
      {CDT(0, nominal(25 * 3600)), "P1DT1H"},
      {CDT(0, nominal(90)), "PT1M30S"},
      {CDT(0, nominal(30)), "PT30S"},
      {CDT(14, nominal(0)), "P1Y2M"},
      {CDT(0, nominal(-1)), Nothing},
      {CDT(-1, nominal(1)), Nothing},
  };
  for (const auto& c : cases) EXPECT_EQ(formatShowM(durationTimeFormat(), c.d), c.text);
}

TEST(IsoDurations, TimeDesignatorReading) {
  struct Case {
    const char* text;
    // The T decides what M means: P1M is a month, PT1M is 60 seconds. Fraction digits past the
    // twelfth are dropped, so 0.0000000000019 reads as one picosecond. The largest hour count is
    // multiplied by 3600 as an Integer, since the product does not fit in 64 bits.
    CDT d;
  } cases[] = {
      {"PT36H", CDT(0, nominal(129600))}, {"PT1,5S", CDT(0, nominal(1, 500000000000))},
      {"P1M", CDT(1, nominal(0))},         {"PT1M", CDT(0, nominal(60))},
      {"PT", CDT(0, nominal(0))},          {"P", CDT(0, nominal(0))},
      {"P1DT", CDT(0, nominal(day))},      {"P1W", CDT(0, nominal(7 * day))},
      {"PT90M", CDT(0, nominal(5400))},    {"P1Y2M3W4DT5H6M7.25S", CDT(14, nominal(25 * day + 5 * 3600 + 6 * 60 + 7, 250000000000))},
      {"PT0.0000000000019S", CDT(0, nominal(0, 1))},
      {"PT9223372036854775807H", CDT(0, NominalDiffTime::fromInteger(Integer(std::numeric_limits<Int>::max()) * 3600))},
  };
  for (const auto& c : cases) EXPECT_EQ(iso8601ParseM<CDT>(c.text), Maybe<CDT>(c.d)) << c.text;
  // Printing regroups the seconds, so the text is not preserved: 129600 is 86400 + 12 * 3600.
  EXPECT_EQ(iso8601Show(*iso8601ParseM<CDT>("PT36H")), "P1DT12H");
  // Hours and minutes are 64-bit: a value that does not fit has no reading.
  for (const char* bad : {"PT0.5H", "PT1.S", "PT9223372036854775808H", "PT18446744073709551617M", "P1H", "PT1S1M",
                          "PT-1S", "P1DT1D"})
    EXPECT_EQ(iso8601ParseM<CDT>(bad), Nothing) << bad;
}

TEST(IsoDurations, AlternativeDaysForm) {
  auto ext = alternativeDurationDaysFormat(ExtendedFormat);
  auto basic = alternativeDurationDaysFormat(BasicFormat);
  EXPECT_EQ(formatShowM(ext, CDD(14, 3)), Maybe<String>("P0001-02-03"));
  EXPECT_EQ(formatShowM(basic, CDD(14, 3)), Maybe<String>("P00010203"));
  // The upper limits of this form: 119999 months is 9999 * 12 + 11, and one month or one day more
  // has no text, as the next line shows.
  EXPECT_EQ(formatShowM(ext, CDD(119999, 30)), Maybe<String>("P9999-11-30"));
  for (const CDD& d : {CDD(0, 31), CDD(120000, 0), CDD(-1, 0), CDD(0, -1)}) EXPECT_EQ(formatShowM(ext, d), Nothing);
  // The reader takes 12 in the month field and adds up the fields, giving the same value as one
  // year.
  EXPECT_EQ(parse(ext, "P0000-12-00"), Maybe<CDD>(CDD(12, 0)));
  EXPECT_EQ(parse(basic, "P00001200"), Maybe<CDD>(CDD(12, 0)));
  // A minus sign is accepted on a zero field, but P-0001-00-00 below is refused.
  EXPECT_EQ(parse(ext, "P-0000-00-00"), Maybe<CDD>(CDD(0, 0)));
  EXPECT_EQ(parse(ext, "P0000--00-00"), Maybe<CDD>(CDD(0, 0)));
  for (const char* bad : {"P0000-13-00", "P0000-00-31", "P0001-2-03", "P0001-02-03T00:00:00", "P-0001-00-00", "P00010203"})
    EXPECT_EQ(parse(ext, bad), Nothing) << bad;
  // The function that builds the format is passed, not a format, so both forms are tried. The
  // hyphens let just one of them read each of these texts.
  EXPECT_EQ(parseFormatExtension(alternativeDurationDaysFormat, "P00010203"), Maybe<CDD>(CDD(14, 3)));
  EXPECT_EQ(parseFormatExtension(alternativeDurationDaysFormat, "P0001-02-03"), Maybe<CDD>(CDD(14, 3)));
}

TEST(IsoDurations, AlternativeTimeForm) {
  auto ext = alternativeDurationTimeFormat(ExtendedFormat);
  auto basic = alternativeDurationTimeFormat(BasicFormat);
  CDT x(14, nominal(3 * day + 4 * 3600 + 5 * 60 + 6, 500000000000));
  EXPECT_EQ(formatShowM(ext, x), Maybe<String>("P0001-02-03T04:05:06.5"));
  EXPECT_EQ(formatShowM(basic, x), Maybe<String>("P00010203T040506.5"));
  EXPECT_EQ(formatShowM(ext, CDT(14, nominal(0))), Maybe<String>("P0001-02-00T00:00:00"));
  // The day field is computed from the seconds, so its limit of 30 applies to them too.
  EXPECT_EQ(formatShowM(ext, CDT(0, nominal(31 * day))), Nothing);
  EXPECT_EQ(formatShowM(ext, CDT(0, nominal(-1))), Nothing);
  EXPECT_EQ(parse(ext, "P0001-02-03T04:05:06.5"), Maybe<CDT>(x));
  EXPECT_EQ(parse(basic, "P00010203T040506.5"), Maybe<CDT>(x));
  // The clock part is a length and not a time of day, so 24 hours is a plain day and prints back
  // as one day and zero hours.
  EXPECT_EQ(parse(ext, "P0000-00-00T24:00:00"), Maybe<CDT>(CDT(0, nominal(day))));
  EXPECT_EQ(formatShowM(ext, *parse(ext, "P0000-00-00T24:00:00")), Maybe<String>("P0000-00-01T00:00:00"));
  EXPECT_EQ(parse(ext, "P0000-00-00T00:00:60"), Maybe<CDT>(CDT(0, nominal(60))));
  EXPECT_EQ(parse(ext, "P0000-00-00T00:00:05,25"), Maybe<CDT>(CDT(0, nominal(5, 250000000000))));
  // Each field may reach its upper limit at once: 86400 + 3600 + 60 seconds. Going past a limit,
  // as 60.5 seconds or 61 minutes do below, is refused.
  EXPECT_EQ(parse(ext, "P0000-00-00T24:60:60"), Maybe<CDT>(CDT(0, nominal(day + 3600 + 60))));
  for (const char* bad : {"P0000-00-00T00:00:60.5", "P0000-00-00T25:00:00", "P0000-00-00", "P0000-00-00T00:61:00",
                          "P0000-00-00T00:00", "P0000-00-00t00:00:00", "P00000000T000000"})
    EXPECT_EQ(parse(ext, bad), Nothing) << bad;
  EXPECT_EQ(parseFormatExtension(alternativeDurationTimeFormat, "P00010203T040506.5"), Maybe<CDT>(x));
}

TEST(IsoIntervals, IntervalsOfTwoFormats) {
  auto cal = calendarFormat(ExtendedFormat);
  auto f = intervalFormat(cal, cal);
  using P = std::pair<Day, Day>;
  P p(ymd(2023, 1, 1), ymd(2023, 1, 31));
  EXPECT_EQ(formatShowM(f, p), Maybe<String>("2023-01-01/2023-01-31"));
  EXPECT_EQ(parse(f, "2023-01-01/2023-01-31"), Maybe<P>(p));
  for (const char* bad : {"2023-01-012023-01-31", "2023-01-01 /2023-01-31", "2023-01-01/ 2023-01-31", "2023-01-01//2023-01-31"})
    EXPECT_EQ(failure(f, bad), noParse(bad)) << bad;
  auto g = intervalFormat(durationDaysFormat(), cal);
  using Q = std::pair<CDD, Day>;
  // An interval has a text only when both of its parts have one.
  EXPECT_EQ(formatShowM(g, Q(CDD(0, -1), ymd(2023, 1, 1))), Nothing);
  EXPECT_EQ(formatShowM(g, Q(CDD(1, 0), ymd(2023, 1, 1))), Maybe<String>("P1M/2023-01-01"));
  EXPECT_EQ(parse(g, "P1M/2023-01-01"), Maybe<Q>(Q(CDD(1, 0), ymd(2023, 1, 1))));
  // Parts that can both swallow a "/" split the text two ways.
  auto any = integerFormat<Int>(NoSign, Nothing);
  // This reads a number and an optional "/number", with 0 standing for a missing second one. In an
  // interval of two such parts, "1/2/3" is either (1,2) and (3,0) or (1,0) and (2,3), and the
  // reader reports the ambiguity instead of choosing.
  auto slashy = pPair(any, optionalFormat(Int(0), pSeqRight(literalFormat("/"), any)));
  auto h = intervalFormat(slashy, slashy);
  EXPECT_EQ(failure(h, "1/2/3"), multipleParses("1/2/3"));
}

TEST(IsoIntervals, RecurringIntervals) {
  auto f = recurringIntervalFormat(calendarFormat(ExtendedFormat), durationDaysFormat());
  using T = std::tuple<Int, Day, CDD>;
  EXPECT_EQ(formatShowM(f, T(5, ymd(2023, 1, 1), CDD(0, 1))), Maybe<String>("R5/2023-01-01/P1D"));
  EXPECT_EQ(formatShowM(f, T(0, ymd(2023, 1, 1), CDD(0, 1))), Maybe<String>("R0/2023-01-01/P1D"));
  EXPECT_EQ(formatShowM(f, T(-1, ymd(2023, 1, 1), CDD(0, 1))), Nothing);
  EXPECT_EQ(formatShowM(f, T(1, ymd(2023, 1, 1), CDD(0, -1))), Nothing);
  // Leading zeros in the count are read but not printed.
  EXPECT_EQ(parse(f, "R05/2023-01-01/P1D"), Maybe<T>(T(5, ymd(2023, 1, 1), CDD(0, 1))));
  EXPECT_EQ(parse(f, "R9223372036854775807/2023-01-01/P1D"),
            Maybe<T>(T(std::numeric_limits<Int>::max(), ymd(2023, 1, 1), CDD(0, 1))));
  // The count must be unsigned digits that fit in Int. 18446744073709551621 is 2^64 + 5, so a
  // reader that wrapped would wrongly accept it as 5.
  for (const char* bad : {"R/2023-01-01/P1D", "R+5/2023-01-01/P1D", "R-5/2023-01-01/P1D", "r5/2023-01-01/P1D",
                          "R9223372036854775808/2023-01-01/P1D", "R18446744073709551621/2023-01-01/P1D", "5/2023-01-01/P1D"})
    EXPECT_EQ(failure(f, bad), noParse(bad)) << bad;
}

}  // namespace test_iso_durations
}  // namespace strata::time
