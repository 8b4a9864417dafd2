// ISO 8601 times of day, offsets, and local, zoned and UTC times.
#include <gtest/gtest.h>

#include "test_iso_support.hpp"

namespace strata::time {
namespace test_iso_times {

using isotest::failure;
using isotest::multipleParses;
using isotest::noParse;
using isotest::parse;
using isotest::parseGeneral;
using isotest::seconds;
using isotest::ymd;

// Checks times of day, offsets, and the local, zoned and UTC times built from them, by comparing
// printed texts, values read back and refusals. It starts with the parts and moves on to the
// combinations, so when a time or offset test fails, the date-time tests that use the same part
// are likely to fail with it. Expected values are built directly from fields, without going
// through a reader. Some reading tests also call the general reader, to see that it gives the same
// answer as the whole-text route.
TimeOfDay tod(Int h, Int m, Int64 s, Int64 ps = 0) { return TimeOfDay(h, m, seconds(s, ps)); }
// The end of a day is a value of its own, with hour 24. It is not the same as 00:00:00, and the
// readers of times of day return it as it is.
const TimeOfDay endOfDay(24, 0, Pico());

TEST(IsoTimeOfDay, PrintedInEveryForm) {
  struct Case {
    TimeOfDay t;
    // The last three columns turn the smaller units into a fraction, cut and not rounded: 09:05:03
    // is 5.05 minutes, or 303 / 3600 = 0.08416... of an hour. A second of 60 carries over, so
    // 23:59:60.25 prints as 24:00 and 0.25 / 60 of a minute.
    const char *ext, *basic, *hmExt, *hmBasic, *h;
  } cases[] = {
      {tod(9, 5, 3), "09:05:03", "090503", "09:05.05", "0905.05", "09.0841666666666666"},
      {tod(12, 0, 0, 500000000000), "12:00:00.5", "120000.5", "12:00.00833333333333", "1200.00833333333333",
       "12.0001388888888888"},
      {tod(12, 30, 30), "12:30:30", "123030", "12:30.5", "1230.5", "12.5083333333333333"},
      {tod(0, 0, 1), "00:00:01", "000001", "00:00.01666666666666", "0000.01666666666666", "00.0002777777777777"},
      {tod(12, 30, 0), "12:30:00", "123000", "12:30", "1230", "12.5"},
      {tod(23, 59, 60, 250000000000), "23:59:60.25", "235960.25", "24:00.00416666666666", "2400.00416666666666",
       "24.0000694444444444"},
      {endOfDay, "24:00:00", "240000", "24:00", "2400", "24"},
      {tod(0, 0, 0, 1), "00:00:00.000000000001", "000000.000000000001", "00:00.00000000000001", "0000.00000000000001",
       "00.0000000000000002"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatShow(timeOfDayFormat(ExtendedFormat), c.t), c.ext);
    EXPECT_EQ(formatShow(timeOfDayFormat(BasicFormat), c.t), c.basic);
    EXPECT_EQ(formatShow(hourMinuteFormat(ExtendedFormat), c.t), c.hmExt);
    EXPECT_EQ(formatShow(hourMinuteFormat(BasicFormat), c.t), c.hmBasic);
    EXPECT_EQ(formatShow(hourFormat(), c.t), c.h);
    // Just the complete forms are read back here, because the reduced ones may have lost digits.
    EXPECT_EQ(parse(timeOfDayFormat(ExtendedFormat), c.ext), Maybe<TimeOfDay>(c.t)) << c.ext;
    EXPECT_EQ(parse(timeOfDayFormat(BasicFormat), c.basic), Maybe<TimeOfDay>(c.t)) << c.basic;
    // Each form must refuse the other's text. Reading with both forms relies on this to find a
    // single answer.
    EXPECT_EQ(parse(timeOfDayFormat(BasicFormat), c.ext), Nothing) << c.ext;
    EXPECT_EQ(parse(timeOfDayFormat(ExtendedFormat), c.basic), Nothing) << c.basic;
  }
  EXPECT_EQ(iso8601Show(tod(12, 30, 5, 250000000000)), "12:30:05.25");
}

TEST(IsoTimeOfDay, CompleteTimeReading) {
  auto f = timeOfDayFormat(ExtendedFormat);
  EXPECT_EQ(parse(f, "24:00:00"), Maybe<TimeOfDay>(endOfDay));
  // A fraction of zeros leaves the value at exactly 24:00:00, so it is accepted, while 24:00:01 is
  // refused below.
  EXPECT_EQ(parse(f, "24:00:00.000"), Maybe<TimeOfDay>(endOfDay));
  EXPECT_EQ(parse(f, "23:59:60.999"), Maybe<TimeOfDay>(tod(23, 59, 60, 999000000000)));
  // A second of 60 is accepted in any minute, not just in the last one of the day.
  EXPECT_EQ(parse(f, "00:00:60"), Maybe<TimeOfDay>(tod(0, 0, 60)));
  EXPECT_EQ(parse(f, "12:30:05,5"), Maybe<TimeOfDay>(tod(12, 30, 5, 500000000000)));
  // The thirteenth fraction digit is dropped without rounding, although it is a 9.
  EXPECT_EQ(parse(f, "12:30:05.1234567890129"), Maybe<TimeOfDay>(tod(12, 30, 5, 123456789012)));
  // Out-of-range fields, missing digits, wrong separators and extra characters all give the same
  // message, which quotes the text.
  for (const char* bad : {"24:00:01", "24:01:00", "23:60:00", "23:59:61", "25:00:00", "12:30", "12:30:5",
                          "12:30:05.", "1:30:05", "12-30-05", "12:30:05Z", "T12:30:05", "-1:00:00", "12:30:05 "})
    EXPECT_EQ(failure(f, bad), noParse(bad)) << bad;
  EXPECT_EQ(parse(timeOfDayFormat(BasicFormat), "123005"), Maybe<TimeOfDay>(tod(12, 30, 5)));
  EXPECT_EQ(parse(timeOfDayFormat(BasicFormat), "12:30:05"), Nothing);
  EXPECT_EQ(iso8601ParseM<TimeOfDay>("12:30:05.25"), Maybe<TimeOfDay>(tod(12, 30, 5, 250000000000)));
}

TEST(IsoTimeOfDay, ReducedFormsReading) {
  auto hm = hourMinuteFormat(ExtendedFormat);
  EXPECT_EQ(parse(hm, "12:30.5"), Maybe<TimeOfDay>(tod(12, 30, 30)));
  // The minutes are not limited to 59. What counts is the total, 12 * 60 + 75 = 825 minutes, or
  // 13:15, and it may go up to 24:00 but not to 24:01.
  EXPECT_EQ(parse(hm, "12:75"), Maybe<TimeOfDay>(tod(13, 15, 0)));
  EXPECT_EQ(parse(hm, "23:60"), Maybe<TimeOfDay>(endOfDay));
  EXPECT_EQ(parse(hm, "24:00"), Maybe<TimeOfDay>(endOfDay));
  EXPECT_EQ(parse(hm, "24:01"), Nothing);
  // The text is 0.6 picoseconds short of 24:00 and reads as one whole picosecond before it.
  EXPECT_EQ(parse(hm, "23:59.99999999999999"), Maybe<TimeOfDay>(tod(23, 59, 59, 999999999999)));
  EXPECT_EQ(parse(hm, "12:30,25"), Maybe<TimeOfDay>(tod(12, 30, 15)));
  EXPECT_EQ(parse(hm, "1230"), Nothing);
  EXPECT_EQ(parse(hourMinuteFormat(BasicFormat), "1230.5"), Maybe<TimeOfDay>(tod(12, 30, 30)));
  auto h = hourFormat();
  EXPECT_EQ(parse(h, "24"), Maybe<TimeOfDay>(endOfDay));
  EXPECT_EQ(parse(h, "24.5"), Nothing);
  EXPECT_EQ(parse(h, "25"), Nothing);
  EXPECT_EQ(parse(h, "12,25"), Maybe<TimeOfDay>(tod(12, 15, 0)));
  // Here the text is just 0.36 picoseconds short of 24 hours, and the result is the end of the day
  // itself.
  EXPECT_EQ(parse(h, "23.9999999999999999"), Maybe<TimeOfDay>(endOfDay));
  EXPECT_EQ(parse(h, "12.5"), Maybe<TimeOfDay>(tod(12, 30, 0)));
  // hh alone: both forms read it, so reading with both is ambiguous.
  EXPECT_EQ(parseFormatExtensionEither([](FormatExtension) { return hourFormat(); }, "12").left(), multipleParses("12"));
}

TEST(IsoTimeOfDay, ValidityAndDesignator) {
  EXPECT_EQ(isoMakeTimeOfDayValid(24, 0, Pico()), Maybe<TimeOfDay>(endOfDay));
  // A single picosecond past 24:00:00 is already invalid.
  EXPECT_EQ(isoMakeTimeOfDayValid(24, 0, seconds(0, 1)), Nothing);
  // Seconds are valid up to but not including 61, so the last picosecond of a leap second still
  // passes.
  EXPECT_EQ(isoMakeTimeOfDayValid(3, 7, seconds(60, 999999999999)), Maybe<TimeOfDay>(tod(3, 7, 60, 999999999999)));
  EXPECT_EQ(isoMakeTimeOfDayValid(3, 7, seconds(61)), Nothing);
  EXPECT_EQ(isoMakeTimeOfDayValid(-1, 0, Pico()), Nothing);
  // The wrapper puts a T in front when printing and demands it when reading. The letter must be
  // upper case.
  auto t = withTimeDesignator(timeOfDayFormat(ExtendedFormat));
  EXPECT_EQ(parse(t, "T12:30:05"), Maybe<TimeOfDay>(tod(12, 30, 5)));
  EXPECT_EQ(parse(t, "t12:30:05"), Nothing);
  EXPECT_EQ(parse(t, "12:30:05"), Nothing);
  EXPECT_EQ(formatShow(t, tod(1, 2, 3)), "T01:02:03");
  // The same format builder reads both texts, since the colons tell the two forms apart.
  EXPECT_EQ(parseFormatExtension(timeOfDayFormat, "12:30:05"), Maybe<TimeOfDay>(tod(12, 30, 5)));
  EXPECT_EQ(parseFormatExtension(timeOfDayFormat, "123005"), Maybe<TimeOfDay>(tod(12, 30, 5)));
}

TEST(IsoOffsets, PrintAndRead) {
  struct Case {
    // The sign belongs to the whole offset, not to the hours, so -30 minutes prints as -00:30.
    // Hours are padded to two digits but may take more: 6000 minutes is +100:00.
    Int minutes;
    const char *ext, *basic;
  } cases[] = {{330, "+05:30", "+0530"}, {0, "+00:00", "+0000"},     {-300, "-05:00", "-0500"},
               {-30, "-00:30", "-0030"}, {6000, "+100:00", "+10000"}, {-1439, "-23:59", "-2359"}};
  for (const auto& c : cases) {
    EXPECT_EQ(formatShow(timeOffsetFormat(ExtendedFormat), minutesToTimeZone(c.minutes)), c.ext);
    EXPECT_EQ(formatShow(timeOffsetFormat(BasicFormat), minutesToTimeZone(c.minutes)), c.basic);
  }
  auto ext = timeOffsetFormat(ExtendedFormat);
  auto basic = timeOffsetFormat(BasicFormat);
  EXPECT_EQ(parse(ext, "+05:30"), Maybe<TimeZone>(TimeZone(330, false, "")));
  // The minutes may be left out when reading, although the printer writes them.
  EXPECT_EQ(parse(ext, "+05"), Maybe<TimeZone>(minutesToTimeZone(300)));
  EXPECT_EQ(parse(ext, "-00:00"), Maybe<TimeZone>(minutesToTimeZone(0)));
  EXPECT_EQ(parse(ext, "+0530"), Nothing);
  EXPECT_EQ(parse(basic, "+0530"), Maybe<TimeZone>(minutesToTimeZone(330)));
  EXPECT_EQ(parse(basic, "+05"), Maybe<TimeZone>(minutesToTimeZone(300)));
  EXPECT_EQ(parse(basic, "-0530"), Maybe<TimeZone>(minutesToTimeZone(-330)));
  // Hours take exactly two digits when reading, so +100:00 is refused even though the printer can
  // produce it. Offsets of 100 hours or more therefore do not survive a round trip.
  for (const char* bad : {"Z", "05:30", "+5:30", "+05:3", "+05:30:00", "z", "+100:00", "±05:00"})
    EXPECT_EQ(parse(ext, bad), Nothing) << bad;
  // Z belongs to the UTC format and is not read as an offset of zero.
  EXPECT_EQ(iso8601ParseEither<TimeZone>("Z").left(), noParse("Z"));
  EXPECT_EQ(iso8601ParseEither<TimeZone>("+0530").left(), noParse("+0530"));
  // An offset of hours alone has the same text in both forms, so trying both gives two readings
  // and fails. With minutes, as on the next line, just one form matches.
  EXPECT_EQ(parseFormatExtensionEither(timeOffsetFormat, "+05").left(), multipleParses("+05"));
  EXPECT_EQ(parseFormatExtension(timeOffsetFormat, "+0530"), Maybe<TimeZone>(minutesToTimeZone(330)));
  // Only the offset is written; a zone read back has no name or summer flag.
  TimeZone est(-300, true, "EST");
  EXPECT_EQ(iso8601Show(est), "-05:00");
  EXPECT_EQ(iso8601ParseM<TimeZone>("-05:00"), Maybe<TimeZone>(TimeZone(-300, false, "")));
  // The smallest Int has no positive counterpart in the same type, so it gets no text. The largest
  // one prints normally: 153722867280912930 * 60 + 7.
  EXPECT_EQ(formatShowM(ext, minutesToTimeZone(std::numeric_limits<Int>::min())), Nothing);
  EXPECT_EQ(formatShowM(ext, minutesToTimeZone(std::numeric_limits<Int>::max())),
            Maybe<String>("+153722867280912930:07"));
}

// Hours are not limited, minutes stop at 59 and every hour and minute
// character is a digit (as "%z" reads them), in the whole-text path, the
// general reader and inside a zoned time.
TEST(IsoOffsets, MinutesStopAt59) {
  struct Case {
    FormatExtension fe;
    const char* text;
    // Nothing means that the text must be refused. The rows step over the limit of 59 minutes and
    // put a space or a second sign where a digit belongs.
    Maybe<Int> minutes;
  } cases[] = {{ExtendedFormat, "+99:59", 5999}, {ExtendedFormat, "-00:59", -59}, {ExtendedFormat, "+99", 5940},
               {ExtendedFormat, "+01:60", Nothing}, {ExtendedFormat, "+99:99", Nothing},
               {ExtendedFormat, "-00:75", Nothing}, {BasicFormat, "+2359", 1439}, {BasicFormat, "+0160", Nothing},
               {BasicFormat, "-9999", Nothing}, {ExtendedFormat, "+ 1:30", Nothing},
               {ExtendedFormat, "+-1:30", Nothing}, {BasicFormat, "+01-3", Nothing}};
  for (const auto& c : cases) {
    // Starts as Nothing and is filled in only for texts that should read, so the same comparison
    // covers both outcomes.
    Maybe<TimeZone> want;
    if (c.minutes) want = minutesToTimeZone(*c.minutes);
    EXPECT_EQ(parse(timeOffsetFormat(c.fe), c.text), want) << c.text;
    EXPECT_EQ(parseGeneral(timeOffsetFormat(c.fe), c.text), want) << c.text;
  }
  auto zoned = [](std::string_view text) { return iso8601ParseM<ZonedTime>(text); };
  EXPECT_TRUE(zoned("2023-07-01T12:30:05+05:59"));
  EXPECT_FALSE(zoned("2023-07-01T12:30:05+05:60"));
  EXPECT_FALSE(parseGeneral(iso8601Format<ZonedTime>(), "2023-07-01T12:30:05+05:60"));
  EXPECT_EQ(parseFormatExtension(timeOffsetFormat, "+0160"), Nothing);
}

TEST(IsoDateTimes, LocalTimes) {
  LocalTime l(ymd(2023, 7, 1), tod(12, 30, 5, 250000000000));
  EXPECT_EQ(iso8601Show(l), "2023-07-01T12:30:05.25");
  EXPECT_EQ(iso8601ParseM<LocalTime>("2023-07-01T12:30:05.25"), Maybe<LocalTime>(l));
  // A local time keeps 24:00:00 on the day that was written and is not moved to the next day.
  EXPECT_EQ(iso8601ParseM<LocalTime>("2023-07-01T24:00:00"), Maybe<LocalTime>(LocalTime(ymd(2023, 7, 1), endOfDay)));
  for (const char* bad : {"2023-07-01t12:30:05", "2023-07-01 12:30:05", "2023-07-0112:30:05", "2023-07-01T12:30:05Z",
                          "20230701T123005"})
    EXPECT_EQ(iso8601ParseM<LocalTime>(bad), Nothing) << bad;
  auto basic = localTimeFormat(calendarFormat(BasicFormat), timeOfDayFormat(BasicFormat));
  EXPECT_EQ(formatShow(basic, l), "20230701T123005.25");
  EXPECT_EQ(parse(basic, "20230701T123005.25"), Maybe<LocalTime>(l));
  // The date and time parts may come from any format of the right type. February 1 is day 31 + 1 =
  // 32 of the year, printed with three digits, and the whole minute needs no fraction.
  auto mixed = localTimeFormat(ordinalDateFormat(ExtendedFormat), hourMinuteFormat(ExtendedFormat));
  EXPECT_EQ(formatShow(mixed, LocalTime(ymd(2023, 2, 1), tod(10, 15, 0))), "2023-032T10:15");
  auto dt = dayAndTimeFormat(weekDateFormat(ExtendedFormat), hourFormat());
  // April 5, 2023 is the Wednesday of week 14, so its weekday number is 3.
  EXPECT_EQ(formatShow(dt, std::pair<Day, TimeOfDay>(ymd(2023, 4, 5), tod(6, 0, 0))), "2023-W14-3T06");
}

TEST(IsoDateTimes, ZonedTimes) {
  ZonedTime z(LocalTime(ymd(2023, 7, 1), tod(23, 30, 0)), minutesToTimeZone(-300));
  EXPECT_EQ(iso8601Show(z), "2023-07-01T23:30:00-05:00");
  EXPECT_TRUE(isotest::same(iso8601ParseM<ZonedTime>("2023-07-01T23:30:00-05:00"), Maybe<ZonedTime>(z)));
  auto at = [](const char* text) { return iso8601ParseM<ZonedTime>(text); };
  // Hours alone are enough for the offset here too. The arrow relies on the reading having
  // succeeded.
  EXPECT_EQ(at("2023-07-01T12:30:05+05")->zonedTimeZone, minutesToTimeZone(300));
  EXPECT_EQ(at("2023-07-01T12:30:05-00:30")->zonedTimeZone, minutesToTimeZone(-30));
  EXPECT_EQ(at("2023-07-01T12:30:05+05")->zonedTimeToLocalTime, LocalTime(ymd(2023, 7, 1), tod(12, 30, 5)));
  // The extended form goes for the offset as well, so +0530 after an extended time is refused, as
  // are Z, a missing offset and a space before it.
  for (const char* bad : {"2023-07-01T12:30:05+0530", "2023-07-01T12:30:05Z", "2023-07-01T12:30:05", "2023-07-01T12:30:05 +05:30"})
    EXPECT_FALSE(at(bad)) << bad;
  auto basic = zonedTimeFormat(calendarFormat(BasicFormat), timeOfDayFormat(BasicFormat), BasicFormat);
  EXPECT_EQ(formatShow(basic, z), "20230701T233000-0500");
  EXPECT_TRUE(isotest::same(parse(basic, "20230701T233000-0500"), Maybe<ZonedTime>(z)));
  auto to = timeOfDayAndOffsetFormat(ExtendedFormat);
  using P = std::pair<TimeOfDay, TimeZone>;
  EXPECT_EQ(formatShow(to, P(tod(1, 2, 3), minutesToTimeZone(90))), "01:02:03+01:30");
  EXPECT_EQ(parse(to, "01:02:03+01"), Maybe<P>(P(tod(1, 2, 3), minutesToTimeZone(60))));
  // Time and offset formats are chosen separately: an hour with a fraction, 01.5 for 01:30,
  // followed by a basic offset.
  EXPECT_EQ(formatShow(timeAndOffsetFormat(hourFormat(), BasicFormat), P(tod(1, 30, 0), minutesToTimeZone(0))), "01.5+0000");
}

TEST(IsoDateTimes, UTCTimes) {
  // 45005 seconds after midnight is 12 * 3600 + 30 * 60 + 5.
  UTCTime t(ymd(2023, 7, 1), DiffTime(seconds(45005, 250000000000)));
  EXPECT_EQ(iso8601Show(t), "2023-07-01T12:30:05.25Z");
  EXPECT_EQ(iso8601ParseM<UTCTime>("2023-07-01T12:30:05.25Z"), Maybe<UTCTime>(t));
  // Unlike a local time, a UTC time holds a day and the time since its midnight, so 24:00:00
  // becomes the start of the next day.
  EXPECT_EQ(iso8601ParseM<UTCTime>("2023-07-01T24:00:00Z"), Maybe<UTCTime>(UTCTime(ymd(2023, 7, 2), DiffTime())));
  // Half a second past 86400 lies inside a leap second. It prints as second 60 of the last minute
  // and must not roll over into the next day.
  UTCTime leap(ymd(2016, 12, 31), DiffTime(seconds(86400, 500000000000)));
  EXPECT_EQ(iso8601Show(leap), "2016-12-31T23:59:60.5Z");
  EXPECT_EQ(iso8601ParseM<UTCTime>("2016-12-31T23:59:60.5Z"), Maybe<UTCTime>(leap));
  // An offset of +00:00 does not replace the Z, which must be a single capital letter. A date that
  // does not exist and a time without seconds fail with the same message.
  for (const char* bad : {"2023-07-01T12:30:05", "2023-07-01T12:30:05+00:00", "2023-07-01T12:30:05z",
                          "2023-07-01T12:30:05ZZ", "2023-02-29T00:00:00Z", "2023-07-01T12:30Z"}) {
    auto r = iso8601ParseEither<UTCTime>(bad);
    ASSERT_TRUE(r.isLeft()) << bad;
    EXPECT_EQ(r.left(), noParse(bad));
  }
  auto basic = utcTimeFormat(calendarFormat(BasicFormat), timeOfDayFormat(BasicFormat));
  EXPECT_EQ(formatShow(basic, t), "20230701T123005.25Z");
  EXPECT_EQ(parse(basic, "20230701T123005.25Z"), Maybe<UTCTime>(t));
  // Wraps any time format with a closing Z, in the same way that the T wrapper works at the front.
  auto z = withUTCDesignator(timeOfDayFormat(ExtendedFormat));
  EXPECT_EQ(formatShow(z, tod(1, 0, 0)), "01:00:00Z");
  EXPECT_EQ(parse(z, "01:00:00z"), Nothing);
}

}  // namespace test_iso_times
}  // namespace strata::time
