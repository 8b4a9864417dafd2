/*
 * Checks what each specifier letter renders for the calendar, clock, zone and duration types,
 * using tables that pair a format with its exact text. A test builds one value and hands it with
 * its table to checkTable, which runs every row through fmt and the default locale; a few tests
 * change a copy of the locale or call formatTime directly. Letters that a type does not have must
 * give empty text, so many tables list some of these too. The last test skips the tables and
 * compares the per-type interface, formatCharacter and formatLetter, with the text that formatTime
 * produces for the same letter.
 */
#include <gtest/gtest.h>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Clock/POSIX.hpp"
#include "strata/Data/Time/Format.hpp"
#include "strata/Control/Exception.hpp"

using namespace strata;
using namespace strata::time;

namespace test_fmt_letters {

struct Case {
  const char* format;
  const char* expected;
};

template <class T>
String fmt(const String& f, const T& x) {
  return formatTime(defaultTimeLocale(), f, x);
}

// N is deduced from the array, so a table needs no length or end marker. EXPECT_EQ lets the
// remaining rows run after a mismatch, and the message names both the value and the format.
template <class T, std::size_t N>
void checkTable(const T& x, const Case (&cases)[N], const char* what) {
  for (const auto& c : cases) EXPECT_EQ(fmt(c.format, x), c.expected) << what << ", format " << c.format;
}

// The two parts are added as signed picosecond counts, so a negative time with a fraction is
// written by borrowing: secs(-91, 750000000000) is -90.25 seconds.
Pico secs(Int64 whole, Int64 picos = 0) { return MkFixed<E12>(Integer(whole) * Integer(picosPerSecond) + Integer(picos)); }

// ---------------------------------------------------------------------------
// Calendar types

TEST(FmtCalendar, DayLetters) {
  // One-digit day and month make padding visible. March 5 is day 31 + 29 + 5 = 65 of a leap year.
  // The year began on a Monday, so %W has already counted the days before the first Sunday and
  // gives 10 where %U gives 09. A width below the letter's default does not shorten it (%1j is
  // still 065), while "-" with a width pads with spaces.
  const Case cases[] = {
      {"%d", "05"},    {"%e", " 5"},     {"%-d", "5"},        {"%j", "065"},        {"%m", "03"},
      {"%Y", "2024"},  {"%y", "24"},     {"%C", "20"},        {"%a", "Tue"},        {"%A", "Tuesday"},
      {"%b", "Mar"},   {"%h", "Mar"},    {"%B", "March"},     {"%u", "2"},          {"%w", "2"},
      {"%D", "03/05/24"}, {"%x", "03/05/24"}, {"%F", "2024-03-05"}, {"%G", "2024"}, {"%g", "24"},
      {"%f", "20"},    {"%V", "10"},     {"%U", "09"},        {"%W", "10"},
      // modifiers on numbers, names and composites
      {"%0e", "05"},   {"%_d", " 5"},    {"%-e", "5"},        {"%-j", "65"},        {"%_j", " 65"},
      {"%5j", "00065"}, {"%1j", "065"},  {"%-5j", "   65"},   {"%_m", " 3"},        {"%^a", "TUE"},
      {"%#A", "tuesday"}, {"%#B", "march"}, {"%^b", "MAR"},   {"%1B", "March"},     {"%8b", "     Mar"},
      {"%08b", "00000Mar"}, {"%-8b", "     Mar"}, {"%_A", "Tuesday"}, {"%10D", "  03/05/24"},
      {"%-D", "03/05/24"}, {"%012F", "002024-03-05"}, {"%^x", "03/05/24"},
      // the alternate flag is ignored
      {"%Ed", "05"},   {"%EY", "2024"},  {"%EA", "Tuesday"},  {"%Ex", "03/05/24"},
      // letters of other types
      {"%H", ""},      {"%Z", ""},       {"%s", ""},          {"%c", ""},           {"%q", ""},
  };
  checkTable(fromGregorian(2024, 3, 5), cases, "2024-03-05");
}

TEST(FmtCalendar, YearsArePaddedOnlyWhenAsked) {
  // A bare %Y has no padding, but any width switches it on with at least four places, so %2Y gives
  // 0005 just as %4Y does.
  const Case y5[] = {{"%Y", "5"}, {"%0Y", "0005"}, {"%4Y", "0005"}, {"%_Y", "   5"}, {"%y", "05"},
                     {"%C", "0"}, {"%0C", "00"},   {"%2Y", "0005"}, {"%-4Y", "   5"}, {"%G", "4"}};
  checkTable(fromGregorian(5, 1, 1), y5, "0005-01-01");  // a Saturday: ISO week 53 of year 4
  // The sign stands outside the padded width: %0Y is a minus and four digits, and %_Y puts its
  // spaces between the sign and the 1. Century and two-digit year split by flooring, so -1 becomes
  // century -1 and year 99, since -1 * 100 + 99 = -1.
  const Case neg[] = {{"%Y", "-1"}, {"%0Y", "-0001"}, {"%y", "99"}, {"%C", "-1"}, {"%_Y", "-   1"},
                      {"%F", "-1-06-15"}};
  checkTable(fromGregorian(-1, 6, 15), neg, "year -1");
  // Four places are a minimum, so a fifth digit is kept, and the century is all but the last two
  // digits: 123 and 45.
  const Case big[] = {{"%Y", "12345"}, {"%0Y", "12345"}, {"%y", "45"}, {"%C", "123"}};
  checkTable(fromGregorian(12345, 6, 15), big, "year 12345");
  // Years beyond 64 bits keep all their digits.
  Integer huge = Integer::fromString("123456789012345678901234567890").value();
  Day d = fromGregorian(huge, 7, 4);
  EXPECT_EQ(fmt("%Y", d), "123456789012345678901234567890");
  EXPECT_EQ(fmt("%C", d), "1234567890123456789012345678");
  EXPECT_EQ(fmt("%y-%m-%d", d), "90-07-04");
}

TEST(FmtCalendar, WeekDatesAtYearEnds) {
  // This Friday lies in ISO week 53 of 2020, so %G and %Y differ. It also comes before the year's
  // first Sunday and first Monday, which makes both %U and %W 00.
  const Case y2021[] = {{"%G", "2020"}, {"%V", "53"}, {"%u", "5"}, {"%g", "20"}, {"%f", "20"}, {"%Y", "2021"},
                        {"%U", "00"},   {"%W", "00"}, {"%w", "5"}, {"%j", "001"}};
  checkTable(fromGregorian(2021, 1, 1), y2021, "2021-01-01");
  // The opposite case: a Monday in December that already opens ISO week 1 of 2019. The year began
  // on a Monday, so day 365 is in Monday week (365 - 1) / 7 + 1 = 53, while Sunday weeks began on
  // January 7 and reach only 52.
  const Case y2018[] = {{"%G", "2019"}, {"%V", "01"}, {"%u", "1"}, {"%W", "53"}, {"%U", "52"}};
  checkTable(fromGregorian(2018, 12, 31), y2018, "2018-12-31");
  // January 1 is itself a Sunday, so it opens %U week 01 but still precedes the first Monday; the
  // next day moves %W to 01.
  const Case y2023[] = {{"%U", "01"}, {"%W", "00"}, {"%w", "0"}, {"%u", "7"}, {"%a", "Sun"}};
  checkTable(fromGregorian(2023, 1, 1), y2023, "2023-01-01");
  EXPECT_EQ(fmt("%W", fromGregorian(2023, 1, 2)), "01");
}

TEST(FmtCalendar, DayOfWeekAndMonth) {
  // Sunday is where the two numberings part: 7 in %u and 0 in %w. Monday to Saturday have the same
  // number in both.
  const Case sunday[] = {{"%u", "7"}, {"%w", "0"}, {"%a", "Sun"}, {"%A", "Sunday"}, {"%_3u", "  7"},
                         {"%Eu", "7"}, {"%d", ""}};
  checkTable(Sunday, sunday, "Sunday");
  const Case monday[] = {{"%u", "1"}, {"%w", "1"}, {"%^A", "MONDAY"}};
  checkTable(Monday, monday, "Monday");
  // A month has no day, so %d renders as empty text while the year and month letters work as they
  // do for a Day.
  const Case dec1999[] = {{"%Y-%m", "1999-12"}, {"%y", "99"}, {"%C", "19"}, {"%B", "December"},
                          {"%b %h", "Dec Dec"}, {"%d", ""},   {"%EB", "December"}, {"%-m", "12"}};
  checkTable(YearMonth(1999, 12), dec1999, "1999-12");
  EXPECT_EQ(fmt("%Y %m %B", YearMonth(-1, 1)), "-1 01 January");
}

TEST(FmtCalendar, LocaleFormatsAndNames) {
  TimeLocale l = defaultTimeLocale();
  // The %H inside the locale's format is looked up for a Day as well and gives nothing, which
  // leaves the trailing space in the expected text.
  l.dateFmt = "%d.%m.%Y %H";
  EXPECT_EQ(formatTime(l, "%x", fromGregorian(2024, 3, 5)), "05.03.2024 ");
  // A locale with too few names fails at the name letter, naming the call site.
  TimeLocale shortNames = defaultTimeLocale();
  // January and February remain, so February at index 1 is the last name that can be found and
  // March at index 2 must throw.
  shortNames.months.resize(2);
  EXPECT_EQ(formatTime(shortNames, "%B", fromGregorian(2024, 2, 5)), "February");
  try {
    formatTime(shortNames, "%B", fromGregorian(2024, 3, 5));
    // Reached only if formatTime returned; without this line a missing error would let the test
    // pass.
    ADD_FAILURE() << "no error";
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "Prelude.!!: index too large");
    // ASSERT rather than EXPECT, because the next line dereferences the optional call stack.
    ASSERT_TRUE(e.callStack().has_value());
    EXPECT_EQ(e.callStack()->at(0).second.srcLocModule, "Data.Time.Format.Format.Instances");
  }
  shortNames.wDays.resize(1);
  EXPECT_EQ(formatTime(shortNames, "%a", fromGregorian(2023, 1, 1)), "Sun");
  EXPECT_THROW(formatTime(shortNames, "%a", fromGregorian(2023, 1, 2)), ErrorCall);
}

// ---------------------------------------------------------------------------
// Times of day and the compound times

TEST(FmtClock, TimeOfDayLetters) {
  // Hour 0 tells the clocks apart: 00 in %H, 12 in %I. The fraction letters pad and cut on the
  // right, as digits after a point must: .25 is 250 at width 3, and %1Q cuts it to .2 without
  // rounding. %Q writes the point and by default drops trailing zeros; %q writes twelve digits
  // without a point.
  const Case cases[] = {
      {"%H", "00"}, {"%k", " 0"}, {"%I", "12"}, {"%l", "12"}, {"%M", "05"}, {"%S", "07"},
      {"%p", "AM"}, {"%P", "am"}, {"%R", "00:05"}, {"%T", "00:05:07"}, {"%X", "00:05:07"},
      {"%r", "12:05:07 AM"}, {"%q", "250000000000"}, {"%3q", "250"}, {"%-q", "25"}, {"%Q", ".25"},
      {"%3Q", ".250"}, {"%1Q", ".2"}, {"%0Q", ".250000000000"}, {"%_Q", ".25          "},
      {"%_q", "25          "}, {"%0Q", ".250000000000"}, {"%-Q", ".25"}, {"%14q", "25000000000000"},
      {"%-H", "0"}, {"%_H", " 0"}, {"%0k", "00"}, {"%-k", "0"}, {"%3S", "007"}, {"%^p", "AM"},
      {"%#p", "am"}, {"%^P", "AM"}, {"%4p", "  AM"}, {"%10T", "  00:05:07"}, {"%EH", "00"},
      {"%ES", "07"}, {"%d", ""}, {"%z", ""}, {"%c", ""},
  };
  checkTable(TimeOfDay(0, 5, secs(7, 250000000000)), cases, "00:05:07.25");
}

TEST(FmtClock, HalfDaysSecondsAndLeapSeconds) {
  const Case noon[] = {{"%p", "PM"}, {"%I", "12"}, {"%l", "12"}, {"%P", "pm"}, {"%^P", "PM"}};
  checkTable(TimeOfDay(12, 0, secs(0)), noon, "12:00");
  const Case one[] = {{"%I", "01"}, {"%l", " 1"}, {"%p", "PM"}, {"%r", "01:00:00 PM"}};
  checkTable(TimeOfDay(13, 0, secs(0)), one, "13:00");
  const Case late[] = {{"%I", "11"}, {"%H", "23"}};
  checkTable(TimeOfDay(23, 59, secs(0)), late, "23:59");
  // With no fraction a bare %Q drops the point too, but a width brings it back, even over blanks
  // (%-3Q). In %0Q the 0 is the modifier and gives twelve zeros; in %-0Q the modifier is already
  // taken, so 0 is a width and nothing is written.
  const Case whole[] = {{"%Q", ""}, {"%q", "000000000000"}, {"%3Q", ".000"}, {"%0Q", ".000000000000"},
                        {"%-q", ""}, {"%0q", "000000000000"}, {"%-3Q", ".   "}, {"%0Q", ".000000000000"},
                        {"%-0Q", ""}};
  checkTable(TimeOfDay(10, 0, secs(7)), whole, "whole seconds");
  const Case leap[] = {{"%S", "60"}, {"%Q", ".5"}, {"%T", "23:59:60"}};
  checkTable(TimeOfDay(23, 59, secs(60, 500000000000)), leap, "leap second");
  // End of the day, and an unchecked hour.
  EXPECT_EQ(fmt("%H %I %p", TimeOfDay(24, 0, secs(0))), "24 12 PM");
  const Case tiny[] = {{"%q", "000000000001"}, {"%Q", ".000000000001"}, {"%5Q", ".00000"}};
  checkTable(TimeOfDay(0, 0, secs(0, 1)), tiny, "one picosecond");
}

TEST(FmtClock, LocalTimeLetters) {
  LocalTime lt(fromGregorian(2024, 3, 5), TimeOfDay(13, 45, secs(7)));
  // %c has two spaces before the year because the zone name between them is empty for a local
  // time. The width in %30c has no effect here, unlike for a zoned time, but the case modifier in
  // %^c still applies.
  const Case cases[] = {{"%c", "Tue Mar  5 13:45:07  2024"}, {"%30c", "Tue Mar  5 13:45:07  2024"},
                        {"%-c", "Tue Mar  5 13:45:07  2024"}, {"%^c", "TUE MAR  5 13:45:07  2024"},
                        {"%Y-%m-%d %H:%M:%S", "2024-03-05 13:45:07"}, {"%D %T", "03/05/24 13:45:07"},
                        {"%Ez", ""}, {"%z", ""}, {"%Z", ""}, {"%s", ""}, {"%EH", "13"}, {"%I%p", "01PM"},
                        {"%Ec", "Tue Mar  5 13:45:07  2024"}};
  checkTable(lt, cases, "local 2024-03-05 13:45:07");
}

TEST(FmtClock, ZonedTimeLetters) {
  LocalTime lt(fromGregorian(2024, 3, 5), TimeOfDay(13, 45, secs(7)));
  ZonedTime zt(lt, TimeZone(-300, false, "EST"));
  // %s counts from the UTC instant, not the local clock: 13:45:07 at -300 minutes is 18:45:07 UTC,
  // 18000 seconds more than the same clock reading gives in the UTC test. The plain %c text has 28
  // characters, so %30c adds two spaces.
  const Case cases[] = {{"%c", "Tue Mar  5 13:45:07 EST 2024"}, {"%30c", "  Tue Mar  5 13:45:07 EST 2024"},
                        {"%z", "-0500"}, {"%Ez", "-05:00"}, {"%Z", "EST"}, {"%EZ", "EST"},
                        {"%s", "1709664307"}, {"%Es", "1709664307"}, {"%Ec", "Tue Mar  5 13:45:07 EST 2024"},
                        {"%EH", "13"}, {"%12s", "001709664307"}, {"%_12s", "  1709664307"},
                        {"%#c", "tue mar  5 13:45:07 est 2024"}, {"%F %T%z", "2024-03-05 13:45:07-0500"}};
  checkTable(zt, cases, "zoned EST");
  // Local midnight one hour east of UTC is 23:00 on the day before, hence -3600. The zone has no
  // name, so %Z falls back to the offset.
  ZonedTime epoch(LocalTime(fromGregorian(1970, 1, 1), midnight), minutesToTimeZone(60));
  EXPECT_EQ(fmt("%s", epoch), "-3600");
  EXPECT_EQ(fmt("%Z", epoch), "+0100");
  EXPECT_EQ(fmt("%EZ", epoch), "+01:00");
  // %c with the zone's name in the default date-time format.
  EXPECT_EQ(fmt("%c", epoch), "Thu Jan  1 00:00:00 +0100 1970");
}

TEST(FmtClock, UTCAndUniversalTime) {
  UTCTime u(fromGregorian(2024, 3, 5), DiffTime::fromInteger(13 * 3600 + 45 * 60 + 7));
  const Case cases[] = {{"%Z", "UTC"}, {"%z", "+0000"}, {"%Ez", "+00:00"}, {"%H", "13"},
                        {"%s", "1709646307"}, {"%c", "Tue Mar  5 13:45:07 UTC 2024"},
                        {"%FT%T%Q%z", "2024-03-05T13:45:07+0000"}};
  checkTable(u, cases, "UTC");
  // Half a second before the epoch: %s floors -0.5 to -1, while the clock letters read 59.5 from
  // the time of day.
  UTCTime before(fromGregorian(1969, 12, 31), MkDiffTime(secs(86399, 500000000000)));
  EXPECT_EQ(fmt("%s", before), "-1");
  EXPECT_EQ(fmt("%S%Q", before), "59.5");
  UTCTime leap(fromGregorian(2016, 12, 31), MkDiffTime(secs(86400, 250000000000)));
  EXPECT_EQ(fmt("%T%Q", leap), "23:59:60.25");

  // MJD 60000.75: 2023-02-25 18:00.
  UniversalTime ut = ModJulianDate(Rational(Integer(240003), Integer(4)));
  const Case ucases[] = {{"%H:%M", "18:00"}, {"%F", "2023-02-25"}, {"%Z", ""}, {"%z", ""}, {"%s", ""},
                         {"%c", "Sat Feb 25 18:00:00  2023"}, {"%EH", "18"}};
  checkTable(ut, ucases, "universal");
}

// ---------------------------------------------------------------------------
// Zones

TEST(FmtZone, OffsetsAndNames) {
  // The sign is outside the width, but the colon of %Ez counts: %8Ez gives eight characters,
  // 00005:00, after the minus. Padding goes to the hours, so the minutes keep both digits even in
  // %-z.
  const Case est[] = {{"%z", "-0500"}, {"%Ez", "-05:00"}, {"%-z", "-500"}, {"%-Ez", "-5:00"},
                      {"%_z", "- 500"}, {"%_Ez", "- 5:00"}, {"%6z", "-000500"}, {"%3z", "-0500"},
                      {"%-3z", "-500"}, {"%8Ez", "-00005:00"}, {"%Z", "EST"}, {"%EZ", "EST"},
                      {"%6Z", "   EST"}, {"%-Z", "EST"}, {"%0Z", "EST"}, {"%#Z", "est"},
                      {"%Ea", ""}, {"%y", ""}, {"%H", ""}};
  checkTable(TimeZone(-300, false, "EST"), est, "EST");
  const Case zero[] = {{"%z", "+0000"}, {"%Ez", "+00:00"}, {"%Z", "+0000"}, {"%EZ", "+00:00"}};
  checkTable(minutesToTimeZone(0), zero, "zero");
  // An unnamed zone's %Z follows the offset's padding rules, so width 6 gives -000500, where the
  // name EST is filled with spaces.
  const Case unnamed[] = {{"%Z", "-0500"}, {"%EZ", "-05:00"}, {"%-Z", "-500"}, {"%6Z", "-000500"}};
  checkTable(minutesToTimeZone(-300), unnamed, "-300 unnamed");
  EXPECT_EQ(fmt("%z %Ez", minutesToTimeZone(330)), "+0530 +05:30");
  EXPECT_EQ(fmt("%z %Ez", minutesToTimeZone(-90)), "-0130 -01:30");
  EXPECT_EQ(fmt("%z", minutesToTimeZone(345)), "+0545");
  EXPECT_EQ(fmt("%z %Ez", minutesToTimeZone(6000)), "+10000 +100:00");
  EXPECT_EQ(fmt("%^Z", TimeZone(60, false, "cet")), "CET");
  EXPECT_EQ(fmt("%Z %z", TimeZone(-240, true, "EDT")), fmt("%Z %z", TimeZone(-240, false, "EDT")));
}

// ---------------------------------------------------------------------------
// Durations

NominalDiffTime nominal(Int64 whole, Int64 picos = 0) { return secondsToNominalDiffTime(secs(whole, picos)); }

TEST(FmtDuration, TotalsAndRemainders) {
  // 93784.5 s is 1 day, 2 h, 3 min and 4.5 s. Lower-case %h, %m and %s give totals (26, 1563,
  // 93784); %H, %M and %S give what is left after the next larger unit. In %_ES the whole seconds
  // are padded on the left and the fraction on the right.
  const Case pos[] = {
      {"%d", "1"}, {"%D", "1"}, {"%h", "26"}, {"%H", "2"}, {"%m", "1563"}, {"%M", "3"}, {"%s", "93784"},
      {"%S", "4"}, {"%w", "0"}, {"%H:%M:%S", "2:3:4"}, {"%0H:%0M:%0S", "02:03:04"}, {"%_H", " 2"},
      {"%Es", "93784.5"}, {"%ES", "4.5"}, {"%0ES", "04.500000000000"}, {"%3ES", "04.500"},
      {"%3Es", "93784.500"}, {"%_ES", " 4.5           "}, {"%-ES", "4.5"}, {"%1ES", "04.5"},
      {"%Ed", "1"}, {"%EH", "2"}, {"%4d", "0001"}, {"%-4h", "  26"}, {"%Z", ""}, {"%a", ""}, {"%y", ""},
  };
  checkTable(nominal(93784, 500000000000), pos, "93784.5 s");
  checkTable(MkDiffTime(secs(93784, 500000000000)), pos, "93784.5 s as DiffTime");
  // The value is -91 + 0.75 = -90.25 s. Division truncates toward zero, so it splits into -1
  // minute and -30 seconds, and %s gives -90 where flooring would give -91.
  const Case neg[] = {{"%s", "-90"}, {"%S", "-30"}, {"%m", "-1"}, {"%M", "-1"}, {"%0S", "-30"},
                      {"%0M", "-01"}, {"%Es", "-90.25"}, {"%ES", "-30.25"}, {"%d", "0"}, {"%H", "0"},
                      {"%0ES", "-30.250000000000"}};
  checkTable(nominal(-91, 750000000000), neg, "-90.25 s");
  const Case five[] = {{"%Es", "5"}, {"%2Es", "5.00"}, {"%ES", "5"}, {"%0ES", "05.000000000000"}};
  checkTable(nominal(5), five, "5 s");
  const Case weeks[] = {{"%w", "2"}, {"%d", "15"}, {"%D", "1"}, {"%h", "360"}};
  checkTable(nominal(15 * 86400), weeks, "15 days");
}

TEST(FmtDuration, CalendarDifferences) {
  // Months and days split separately: 14 months are 1 year and 2 months, and -10 days are -1 week
  // and -3 days, again truncating toward zero.
  const Case days[] = {{"%y", "1"}, {"%b", "14"}, {"%B", "2"}, {"%0B", "02"}, {"%w", "-1"}, {"%d", "-10"},
                       {"%D", "-3"}, {"%Ey", "1"}, {"%Z", ""}, {"%a", ""}, {"%H", ""}, {"%s", ""}};
  checkTable(CalendarDiffDays(14, -10), days, "14 months, -10 days");
  // 90061 s is 86400 + 3600 + 60 + 1, so day, hour, minute and second each show 1, beside months
  // that are negative.
  CalendarDiffTime t(-13, nominal(90061));
  const Case time[] = {{"%y", "-1"}, {"%B", "-1"}, {"%b", "-13"}, {"%d", "1"}, {"%H", "1"}, {"%M", "1"},
                       {"%S", "1"}, {"%Es", "90061"}, {"%h", "25"}, {"%Z", ""}};
  checkTable(t, time, "-13 months, 90061 s");
  EXPECT_EQ(fmt("%d", CalendarDiffTime(1, nominal(2 * 86400))), "2");  // the parts never mix
}

// ---------------------------------------------------------------------------
// The interface: formatCharacter agrees with what the driver renders.

template <class T>
void checkInterface(const T& x, const char* what) {
  for (int alt = 0; alt < 2; ++alt) {
    // The loop covers the printable ASCII characters after the space, so characters that are no
    // letter of the type are checked for absence too.
    for (Char c = 0x21; c < 0x7F; ++c) {
      auto f = FormatTime<T>::formatCharacter(alt != 0, c);
      String direct;
      FormatOutput w(direct);
      bool has = FormatTime<T>::formatLetter(alt != 0, c, MkFormatOptions(defaultTimeLocale(), Nothing, Nothing),
                                             x, w);
      // Flushed before direct is compared, so that text still held by the writer counts.
      w.flush();
      EXPECT_EQ(f.has_value(), has) << what << " letter " << static_cast<char>(c);
      if (!f) {
        EXPECT_EQ(direct, "") << what << " letter " << static_cast<char>(c);
        continue;
      }
      // These letters get the presence check above but no text comparison.
      if (c == U'%' || c == U't' || c == U'n') continue;  // the driver's own letters
      String specifier = alt ? "%E" : "%";
      specifier += static_cast<char>(c);
      EXPECT_EQ((*f)(MkFormatOptions(defaultTimeLocale(), Nothing, Nothing), x), fmt(specifier, x))
          << what << " " << specifier;
    }
  }
}

TEST(FmtInterface, FormatCharacterMatchesTheDriver) {
  Day d = fromGregorian(2024, 3, 5);
  // Five picoseconds put a digit in the last place of the fraction, so a letter that lost
  // precision on one path would show a difference.
  LocalTime lt(d, TimeOfDay(13, 45, secs(7, 5)));
  checkInterface(d, "Day");
  checkInterface(YearMonth(2024, 3), "Month");
  checkInterface(Wednesday, "DayOfWeek");
  checkInterface(lt.localTimeOfDay, "TimeOfDay");
  checkInterface(lt, "LocalTime");
  checkInterface(ZonedTime(lt, TimeZone(60, true, "CEST")), "ZonedTime");
  checkInterface(TimeZone(60, true, "CEST"), "TimeZone");
  checkInterface(localTimeToUTC(utc, lt), "UTCTime");
  checkInterface(localTimeToUT1(Rational(0), lt), "UniversalTime");
  checkInterface(nominal(-93784, 5), "NominalDiffTime");
  checkInterface(MkDiffTime(secs(93784, 5)), "DiffTime");
  checkInterface(CalendarDiffDays(-14, 10), "CalendarDiffDays");
  checkInterface(CalendarDiffTime(14, nominal(93784)), "CalendarDiffTime");
  // Options built by hand carry their modifiers to the letters as the driver's do.
  auto f = FormatTime<Day>::formatCharacter(false, U'd');
  ASSERT_TRUE(f.has_value());
  // The padding argument has two levels: a Char inside stands for a written pad modifier (a space
  // for "_"), an empty Maybe<Char> stands for "-", and Nothing means that no modifier was written.
  EXPECT_EQ((*f)(MkFormatOptions(defaultTimeLocale(), Maybe<Char>(U' '), 5), d), fmt("%_5d", d));
  EXPECT_EQ((*f)(MkFormatOptions(defaultTimeLocale(), Maybe<Char>(), Nothing), d), fmt("%-d", d));
  auto z = FormatTime<TimeZone>::formatCharacter(true, U'z');
  ASSERT_TRUE(z.has_value());
  EXPECT_EQ((*z)(MkFormatOptions(defaultTimeLocale(), Maybe<Char>(U'0'), 8), minutesToTimeZone(-300)), "-00005:00");
  EXPECT_FALSE(FormatTime<Day>::formatCharacter(false, U'H').has_value());
  EXPECT_TRUE(FormatTime<TimeZone>::formatCharacter(true, U'z').has_value());
  EXPECT_FALSE(FormatTime<TimeZone>::formatCharacter(true, U'a').has_value());
}

}  // namespace test_fmt_letters
