// The builders of times of day, local times, zones, zoned, UTC and universal
// times, called directly with specifier pairs.
#include <gtest/gtest.h>

#include "strata/Data/Char.hpp"
#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Clock/POSIX.hpp"
#include "strata/Data/Time/Format/Locale.hpp"
#include "strata/Data/Time/Format/Parse/Instances.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

using namespace strata;
using namespace strata::time;

namespace test_parse_build_clock {

// Turns an optional result into text: the value through show, or the word Nothing. checkTimes uses
// it only in its failure message, while the LocalTime and UTCTime tests compare these texts
// themselves, so there two results count as equal when they print alike.
template <class T>
String shown(const Maybe<T>& m) {
  return m ? show(*m) : String("Nothing");
}

// Lists the pairs in their given order for failure messages: {U'H', "24"}, {U'M', "05"} becomes
// "(H,24)(M,05)", and an empty list gives an empty string.
String describe(const SpecifierPairs& ps) {
  String s;
  for (const auto& [k, t] : ps) s += "(" + encodeChar(k) + "," + t + ")";
  return s;
}

// Hands out a reference to the shared default locale. A test that needs other names first copies
// it into its own TimeLocale and edits the copy, so the remaining tests still see the defaults.
const TimeLocale& dl() { return defaultTimeLocale(); }

// Builds a seconds value from whole seconds plus picoseconds: seconds(5, 250000000000) is 5.25 s.
// The product is formed as an Integer, so a large count of whole seconds does not overflow Int64
// before the picoseconds are added.
Pico seconds(Int64 whole, Int64 picos = 0) { return MkFixed<E12>(Integer(whole) * picosPerSecond + picos); }

// Minutes are signed and count east of UTC, so +05:30 is 330 and -08:00 is -480.
TimeZone zone(Int minutes, bool summer, const char* name) { return TimeZone(minutes, summer, name); }

// ---------------------------------------------------------------------------
// TimeOfDay

struct TodCase {
  // Order matters: the builder applies the pairs from left to right.
  SpecifierPairs pairs;
  // Nothing means that the build must fail.
  Maybe<TimeOfDay> tod;
};

// Runs a table against one locale, comparing the values with == and not their printed forms. The
// text after the macro is only produced on failure, which is when buildTime runs a second time to
// show what came out.
void checkTimes(const TimeLocale& l, const std::vector<TodCase>& cases) {
  for (const auto& c : cases)
    EXPECT_TRUE(ParseTime<TimeOfDay>::buildTime(l, c.pairs) == c.tod)
        << describe(c.pairs) << " gave " << shown(ParseTime<TimeOfDay>::buildTime(l, c.pairs));
}

// The build starts at midnight and each clock pair replaces one field, so fields that are not
// given stay 0. Letters that belong to dates and zones are passed over without reading their text,
// which is why "bad" under z does no harm. Second 60 is accepted with any hour and minute, not
// only at 23:59, while 61 is refused. Range checks apply to the number and not to its length:
// twenty digits with leading zeros still give hour 5.
TEST(ParseBuildTimeOfDay, FieldsAndRanges) {
  checkTimes(dl(), {
                       {{}, TimeOfDay(0, 0, seconds(0))},
                       {{{U'Y', "2024"}, {U'z', "bad"}}, TimeOfDay(0, 0, seconds(0))},
                       {{{U'H', "23"}, {U'M', "59"}, {U'S', "60"}}, TimeOfDay(23, 59, seconds(60))},
                       {{{U'H', "00"}, {U'S', "60"}}, TimeOfDay(0, 0, seconds(60))},
                       {{{U'k', " 7"}, {U'M', "05"}}, TimeOfDay(7, 5, seconds(0))},
                       {{{U'H', "10"}, {U'k', "11"}}, TimeOfDay(11, 0, seconds(0))},  // the later pair wins
                       {{{U'H', "24"}}, Nothing},
                       {{{U'k', "-1"}}, Nothing},
                       {{{U'M', "60"}}, Nothing},
                       {{{U'S', "61"}}, Nothing},
                       {{{U'I', "00"}}, Nothing},
                       {{{U'I', "13"}}, Nothing},
                       {{{U'l', "12"}}, TimeOfDay(12, 0, seconds(0))},
                       {{{U'H', "1x"}}, Nothing},
                       // Twenty digits that are 2^64 + 5: no wrapping into the hours.
                       {{{U'H', "18446744073709551621"}}, Nothing},
                       {{{U'S', "18446744073709551617"}}, Nothing},
                       {{{U'H', "00000000000000000005"}}, TimeOfDay(5, 0, seconds(0))},
                       // A failing pair ends the build, whatever follows.
                       {{{U'H', "25"}, {U'H', "01"}}, Nothing},
                   });
}

TEST(ParseBuildTimeOfDay, HalfDayMarkers) {
  checkTimes(dl(), {
                       {{{U'I', "12"}, {U'p', "AM"}}, TimeOfDay(0, 0, seconds(0))},
                       {{{U'I', "12"}, {U'p', "PM"}}, TimeOfDay(12, 0, seconds(0))},
                       {{{U'I', "01"}, {U'p', "PM"}}, TimeOfDay(13, 0, seconds(0))},
                       {{{U'I', "12"}}, TimeOfDay(12, 0, seconds(0))},
                       {{{U'H', "13"}, {U'p', "AM"}}, TimeOfDay(1, 0, seconds(0))},
                       {{{U'H', "13"}, {U'P', "PM"}}, TimeOfDay(13, 0, seconds(0))},
                       {{{U'p', "PM"}, {U'I', "01"}}, TimeOfDay(1, 0, seconds(0))},  // applied to hour 0
                       {{{U'I', "03"}, {U'p', "pm"}}, TimeOfDay(15, 0, seconds(0))},
                       {{{U'I', "03"}, {U'p', "Pm"}}, TimeOfDay(15, 0, seconds(0))},
                       {{{U'I', "03"}, {U'p', "NOON"}}, Nothing},
                       {{{U'I', "03"}, {U'p', ""}}, Nothing},
                   });
}

// Both the locale's marker and the input are case folded before they are compared, so "PM" finds
// "pm". Punctuation is not dropped: "p.m." does not match "pm".
TEST(ParseBuildTimeOfDay, LowerCaseMarkersOfALocaleMatch) {
  TimeLocale l = dl();
  // The first entry stands for the morning half and the second for the afternoon half; the builder
  // goes by position, not by the wording.
  l.amPm = {"am", "pm"};
  checkTimes(l, {
                    {{{U'I', "12"}, {U'p', "am"}}, TimeOfDay(0, 0, seconds(0))},
                    {{{U'I', "02"}, {U'p', "pm"}}, TimeOfDay(14, 0, seconds(0))},
                    {{{U'I', "02"}, {U'P', "PM"}}, TimeOfDay(14, 0, seconds(0))},
                    {{{U'I', "02"}, {U'p', "p.m."}}, Nothing},
                });
  // Markers of any length work, since the whole text is compared: "NACHM." equals the second
  // entry, so hour 2 becomes 14.
  l.amPm = {"vorm.", "nachm."};
  checkTimes(l, {{{{U'I', "02"}, {U'p', "NACHM."}}, TimeOfDay(14, 0, seconds(0))}});
}

// A fraction text is padded on the right with zeros to twelve places and cut there, so "25" means
// 250000000000 picoseconds and a thirteenth 9 is lost. The new fraction replaces the old one and
// the whole second stays: 7.25 followed by q "5" is 7.5. The two letters differ on empty text: Q
// leaves the seconds as they are, q clears the fraction. A later S sets the seconds afresh and so
// drops a fraction that came before it.
TEST(ParseBuildTimeOfDay, FractionsOfTheSecond) {
  checkTimes(dl(), {
                       {{{U'S', "05"}, {U'Q', "25"}}, TimeOfDay(0, 0, seconds(5, 250000000000))},
                       {{{U'S', "05"}, {U'q', "5"}}, TimeOfDay(0, 0, seconds(5, 500000000000))},
                       {{{U'S', "07"}, {U'Q', ""}}, TimeOfDay(0, 0, seconds(7))},
                       {{{U'S', "07"}, {U'q', ""}}, TimeOfDay(0, 0, seconds(7))},
                       {{{U'S', "07"}, {U'Q', "25"}, {U'q', ""}}, TimeOfDay(0, 0, seconds(7))},
                       {{{U'S', "07"}, {U'Q', "25"}, {U'Q', ""}}, TimeOfDay(0, 0, seconds(7, 250000000000))},
                       {{{U'Q', "9999999999999"}}, TimeOfDay(0, 0, seconds(0, 999999999999))},
                       {{{U'q', "000000000001"}}, TimeOfDay(0, 0, seconds(0, 1))},
                       {{{U'q', "25"}, {U'S', "07"}}, TimeOfDay(0, 0, seconds(7))},
                       {{{U'S', "07"}, {U'q', "25"}, {U'q', "5"}}, TimeOfDay(0, 0, seconds(7, 500000000000))},
                       {{{U'S', "07"}, {U'q', "ab"}}, TimeOfDay(0, 0, seconds(7))},  // unreadable: zero
                       {{{U'S', "07"}, {U'q', "5 "}}, TimeOfDay(0, 0, seconds(7))},   // "5 0000000000"
                   });
}

// ---------------------------------------------------------------------------
// LocalTime

TEST(ParseBuildLocalTime, DayAndTimeOfDayFromTheSamePairs) {
  // The day builder and the time-of-day builder both go over the full list, each picking out its
  // own letters, so interleaving date and clock pairs changes nothing. If either one fails, there
  // is no local time.
  struct Case {
    SpecifierPairs pairs;
    Maybe<LocalTime> local;
  };
  // Without date pairs the day is 1970-01-01. In the last case the zone and epoch letters play no
  // part in a local time, so the clock is not shifted by "+0100" and the unreadable "s" text is
  // ignored.
  const Case cases[] = {
      {{{U'Y', "2024"}, {U'm', "02"}, {U'd', "29"}, {U'H', "12"}, {U'M', "30"}},
       LocalTime(fromGregorian(2024, 2, 29), TimeOfDay(12, 30, seconds(0)))},
      {{{U'H', "12"}, {U'Y', "2024"}, {U'M', "30"}, {U'm', "02"}, {U'd', "29"}},
       LocalTime(fromGregorian(2024, 2, 29), TimeOfDay(12, 30, seconds(0)))},
      {{{U'Y', "2024"}, {U'm', "02"}, {U'd', "30"}, {U'H', "12"}, {U'M', "30"}}, Nothing},
      {{{U'Y', "2024"}, {U'H', "24"}}, Nothing},
      {{{U'H', "07"}}, LocalTime(fromGregorian(1970, 1, 1), TimeOfDay(7, 0, seconds(0)))},
      {{{U'H', "07"}, {U'z', "+0100"}, {U's', "bad"}}, LocalTime(fromGregorian(1970, 1, 1), TimeOfDay(7, 0, seconds(0)))},
  };
  // The comparison is made on the printed forms, with Nothing as the text for a failed build.
  for (const auto& c : cases)
    EXPECT_EQ(shown(ParseTime<LocalTime>::buildTime(dl(), c.pairs)), shown(c.local)) << describe(c.pairs);
}

// ---------------------------------------------------------------------------
// Zone texts and the zone builder

TEST(ParseBuildZone, OffsetTexts) {
  struct Case {
    const char* text;
    // Signed offset in minutes, or Nothing where the text is no offset.
    Maybe<Int> minutes;
  };
  // The accepted form is a sign, two hour digits, an optional colon and two minute digits, with
  // nothing before or after. The value is hours times 60 plus minutes, under the sign: "+0530" is
  // 5 * 60 + 30 = 330. Minutes stop at 59, but hours may use both digits in full, so "+9959" gives
  // 99 * 60 + 59 = 5999.
  const Case cases[] = {
      {"+0530", 330}, {"-08:00", -480}, {"+2400", 1440}, {"+0059", 59}, {"-0000", 0}, {"+9959", 5999},
      // Minutes beyond 59 and anything but digits in the hour and minute places.
      {"+9999", Nothing}, {"+0099", Nothing}, {"+0060", Nothing}, {"+-130", Nothing}, {"+ 130", Nothing},
      {"+1:30", Nothing}, {"+01:3", Nothing}, {"+013 ", Nothing}, {"+01-30", Nothing}, {"+0130x", Nothing},
      {"0130", Nothing}, {"*0130", Nothing}, {"+01300", Nothing}, {"", Nothing}, {"+01:300", Nothing},
      {"+0x10", Nothing},
  };
  for (const auto& c : cases) EXPECT_EQ(zoneOffsetFromText(c.text), c.minutes) << c.text;
}

TEST(ParseBuildZone, MilitaryLetters) {
  // Letters A to M run east from 1 to 12 hours and N to Y run west from -1 to -12, with Z at zero.
  // J has no zone, so the count skips it and K is 10, not 11.
  const std::pair<Char, Int> hours[] = {{U'A', 1},  {U'B', 2},   {U'C', 3},   {U'D', 4},   {U'E', 5},
                                        {U'F', 6},  {U'G', 7},   {U'H', 8},   {U'I', 9},   {U'K', 10},
                                        {U'L', 11}, {U'M', 12},  {U'N', -1},  {U'O', -2},  {U'P', -3},
                                        {U'Q', -4}, {U'R', -5},  {U'S', -6},  {U'T', -7},  {U'U', -8},
                                        {U'V', -9}, {U'W', -10}, {U'X', -11}, {U'Y', -12}, {U'Z', 0}};
  for (auto [c, h] : hours) {
    EXPECT_EQ(militaryZone(c), zone(h * 60, false, encodeChar(c).c_str())) << encodeChar(c);
    // A lower-case letter gives the same zone, and the zone's name is still the capital letter.
    EXPECT_EQ(militaryZone(toLower(c)), zone(h * 60, false, encodeChar(c).c_str())) << encodeChar(c);
  }
  EXPECT_EQ(militaryZone(U'J'), Nothing);
  EXPECT_EQ(militaryZone(U'j'), Nothing);
  // '@' and '[' are the direct neighbours of 'A' and 'Z' in ASCII, so these two checks pin both
  // ends of the letter range.
  EXPECT_EQ(militaryZone(U'@'), Nothing);
  EXPECT_EQ(militaryZone(U'['), Nothing);
  EXPECT_EQ(militaryZone(U'1'), Nothing);
  EXPECT_EQ(militaryZone(U'\u0131'), zone(540, false, "I"));  // dotless i maps to I
}

// The lookup returns the locale's own entry, with its spelling: "est" yields a zone named "EST",
// and "MEZ" one named "mez". The whole name has to match, so neither a shortened "ES" nor a longer
// "ESTX" finds anything.
TEST(ParseBuildZone, KnownZonesCompareCaseFoldedOnBothSides) {
  EXPECT_EQ(knownZoneNamed(dl(), "est"), zone(-300, false, "EST"));
  EXPECT_EQ(knownZoneNamed(dl(), "PdT"), zone(-420, true, "PDT"));
  EXPECT_EQ(knownZoneNamed(dl(), "ESTX"), Nothing);
  EXPECT_EQ(knownZoneNamed(dl(), "ES"), Nothing);
  TimeLocale l = dl();
  // Entries in lower and mixed case show that the locale side is folded too; folding the input
  // alone would miss "Mesz".
  l.knownTimeZones = {zone(60, false, "mez"), zone(120, true, "Mesz"), zone(0, false, "gmt")};
  EXPECT_EQ(knownZoneNamed(l, "MEZ"), zone(60, false, "mez"));
  EXPECT_EQ(knownZoneNamed(l, "mesz"), zone(120, true, "Mesz"));
  EXPECT_EQ(knownZoneNamed(l, "GMT"), zone(0, false, "gmt"));
}

struct ZoneCase {
  SpecifierPairs pairs;
  // Nothing where some zone pair cannot be used.
  Maybe<TimeZone> zone;
};

// Runs zone tables against a given locale, so that tests can pass their own list of known zones.
void checkZones(const TimeLocale& l, const std::vector<ZoneCase>& cases) {
  for (const auto& c : cases)
    EXPECT_EQ(ParseTime<TimeZone>::buildTime(l, c.pairs), c.zone) << describe(c.pairs);
}

// The build starts from offset 0 with an empty name and no summer flag. A z pair changes the
// minutes only: after "EDT", "+0000" gives offset 0 but keeps the name and the summer flag. A Z
// pair replaces the whole zone: after "EDT", "+0100" leaves an unnamed zone without summer time. A
// Z text may be an offset, a name of the locale, exactly "UTC" or a single military letter. The
// first unusable pair fails the build, even if a good one follows.
TEST(ParseBuildZone, PairsInOrder) {
  checkZones(dl(), {
                       {{}, zone(0, false, "")},
                       {{{U'H', "10"}, {U'Y', "x"}}, zone(0, false, "")},
                       {{{U'z', "+0530"}}, zone(330, false, "")},
                       {{{U'z', "-08:00"}}, zone(-480, false, "")},
                       {{{U'Z', "+0100"}}, zone(60, false, "")},
                       {{{U'Z', "est"}}, zone(-300, false, "EST")},
                       {{{U'Z', "Gmt"}}, zone(0, false, "GMT")},
                       {{{U'Z', "UTC"}}, utc},
                       {{{U'Z', "utc"}}, Nothing},  // "UTC" itself is matched exactly; the locale has none
                       {{{U'Z', "a"}}, zone(60, false, "A")},
                       {{{U'Z', "n"}}, zone(-60, false, "N")},
                       {{{U'Z', "Z"}}, zone(0, false, "Z")},
                       {{{U'Z', "z"}}, zone(0, false, "Z")},
                       {{{U'Z', "J"}}, Nothing},
                       {{{U'Z', "\u0131"}}, zone(540, false, "I")},
                       {{{U'Z', ""}}, Nothing},
                       {{{U'Z', "5"}}, Nothing},
                       {{{U'Z', "CEST"}}, Nothing},
                       {{{U'Z', "EDT"}, {U'z', "+0000"}}, zone(0, true, "EDT")},
                       {{{U'z', "+0100"}, {U'Z', "EST"}}, zone(-300, false, "EST")},
                       {{{U'Z', "EDT"}, {U'Z', "+0100"}}, zone(60, false, "")},
                       {{{U'Z', "EDT"}, {U'Z', "B"}}, zone(120, false, "B")},
                       {{{U'z', "+1:30"}}, Nothing},
                       {{{U'z', "+-130"}}, Nothing},
                       {{{U'z', "+9999"}}, Nothing},
                       {{{U'z', "+01:3"}}, Nothing},
                       {{{U'z', "EST"}}, Nothing},  // "z" takes offsets only
                       {{{U'z', "+2400"}}, zone(1440, false, "")},
                       {{{U'z', "bad"}, {U'Z', "EST"}}, Nothing},
                   });
}

TEST(ParseBuildZone, LocaleZonesComeBeforeTheBuiltInOnes) {
  TimeLocale none = dl();
  // With no locale names left, "UTC" and the military letters still work, as they do not come from
  // the locale. "GMT" does, so it now fails.
  none.knownTimeZones.clear();
  checkZones(none, {{{{U'Z', "GMT"}}, Nothing}, {{{U'Z', "UTC"}}, utc}, {{{U'Z', "a"}}, zone(60, false, "A")}});
  TimeLocale odd = dl();
  // Both entries clash with built-in names on purpose. The locale must win: "UTC" becomes 120
  // minutes, and "A" finds the entry "a" at -30 minutes instead of the military zone at 60.
  odd.knownTimeZones = {zone(120, true, "UTC"), zone(-30, false, "a")};
  checkZones(odd, {{{{U'Z', "UTC"}}, zone(120, true, "UTC")}, {{{U'Z', "A"}}, zone(-30, false, "a")}});
}

// ---------------------------------------------------------------------------
// ZonedTime, UTCTime, UniversalTime

LocalTime local(Int y, Int mo, Int d, Int h, Int mi, Pico s) {
  return LocalTime(fromGregorian(y, mo, d), TimeOfDay(h, mi, std::move(s)));
}

struct ZonedCase {
  SpecifierPairs pairs;
  Maybe<ZonedTime> zoned;
};

// The local time and the zone are built from the whole list first, and only then do the s pairs
// apply, so it makes no difference whether s stands before or after z. Each s replaces day and
// clock by that instant seen in the zone, and keeps just the fraction of the second: with S "30",
// Q "25" and s "10" the result is 10.25 s. Second 86400 at +0100 reads 01:00 on 2 January. Without
// s, the zone is attached and the clock stays as written.
TEST(ParseBuildZoned, DayClockZoneThenEpochSeconds) {
  const ZonedCase cases[] = {
      {{}, ZonedTime(local(1970, 1, 1, 0, 0, seconds(0)), zone(0, false, ""))},
      {{{U's', "0"}}, ZonedTime(local(1970, 1, 1, 0, 0, seconds(0)), zone(0, false, ""))},
      {{{U's', "-1"}}, ZonedTime(local(1969, 12, 31, 23, 59, seconds(59)), zone(0, false, ""))},
      {{{U's', "86400"}, {U'z', "+0100"}}, ZonedTime(local(1970, 1, 2, 1, 0, seconds(0)), zone(60, false, ""))},
      {{{U'z', "+0100"}, {U's', "86400"}}, ZonedTime(local(1970, 1, 2, 1, 0, seconds(0)), zone(60, false, ""))},
      {{{U'Y', "2024"}, {U'H', "05"}, {U'S', "30"}, {U'Q', "25"}, {U's', "10"}},
       ZonedTime(local(1970, 1, 1, 0, 0, seconds(10, 250000000000)), zone(0, false, ""))},
      {{{U's', "5"}, {U's', "7"}}, ZonedTime(local(1970, 1, 1, 0, 0, seconds(7)), zone(0, false, ""))},
      {{{U's', "0x10"}}, ZonedTime(local(1970, 1, 1, 0, 0, seconds(16)), zone(0, false, ""))},
      {{{U's', "- 5"}}, ZonedTime(local(1969, 12, 31, 23, 59, seconds(55)), zone(0, false, ""))},
      {{{U'Z', "EST"}, {U's', "0"}}, ZonedTime(local(1969, 12, 31, 19, 0, seconds(0)), zone(-300, false, "EST"))},
      {{{U'z', "+0100"}}, ZonedTime(local(1970, 1, 1, 0, 0, seconds(0)), zone(60, false, ""))},
      {{{U'Y', "2024"}, {U'm', "02"}, {U'd', "05"}, {U'H', "10"}, {U'M', "20"}, {U'Z', "EDT"}},
       ZonedTime(local(2024, 2, 5, 10, 20, seconds(0)), zone(-240, true, "EDT"))},
      {{{U's', "+5"}}, Nothing},
      {{{U's', "12a"}}, Nothing},
      {{{U's', ""}}, Nothing},
      {{{U'd', "32"}, {U's', "0"}}, Nothing},  // the date must exist although "s" replaces it
      {{{U'Y', "2023"}, {U'm', "02"}, {U'd', "29"}, {U's', "0"}}, Nothing},
      {{{U'H', "24"}, {U's', "0"}}, Nothing},
      {{{U'Z', "J"}, {U's', "0"}}, Nothing},
  };
  for (const auto& c : cases) {
    auto z = ParseTime<ZonedTime>::buildTime(dl(), c.pairs);
    // This has to be an ASSERT: it ends the test when only one side has a value, so the reads
    // through c.zoned below never touch an empty one.
    ASSERT_EQ(z.has_value(), c.zoned.has_value()) << describe(c.pairs);
    // Both sides are empty here, which is the expected failure, so there are no parts to compare.
    if (!z) continue;
    // Local time and zone are checked apart, so a failure tells which half is wrong.
    EXPECT_EQ(z->zonedTimeToLocalTime, c.zoned->zonedTimeToLocalTime) << describe(c.pairs) << " " << show(*z);
    EXPECT_EQ(z->zonedTimeZone, c.zoned->zonedTimeZone) << describe(c.pairs);
  }
}

TEST(ParseBuildZoned, EpochSecondsBeyondSixtyFourBits) {
  // 2^70 s after the epoch, and back: no limit on the value.
  Integer big = *Integer::fromString("1180591620717411303424");
  // The zoned result is turned back into UTC and compared with an instant made straight from
  // picoseconds, which avoids writing out a date that far away.
  auto z = ParseTime<ZonedTime>::buildTime(dl(), {{U's', "1180591620717411303424"}});
  ASSERT_TRUE(z);
  EXPECT_EQ(zonedTimeToUTC(*z),
            posixSecondsToUTCTime(NominalDiffTime::fromPicoseconds(big * Integer(picosPerSecond))));
  // The offset of 90 minutes must cancel out: it moves the local clock, but the UTC instant is
  // still the number given in "s".
  auto u = ParseTime<UTCTime>::buildTime(dl(), {{U's', "-1180591620717411303424"}, {U'z', "+0130"}});
  ASSERT_TRUE(u);
  EXPECT_EQ(utcTimeToPOSIXSeconds(*u), NominalDiffTime::fromPicoseconds(-big * Integer(picosPerSecond)));
}

// Pins how the kept fraction behaves below zero. It keeps its sign instead of being raised to
// 0.95, so the first s pair lands just before its whole second. The result then has a positive
// fraction, and that is what the next s pair takes over.
TEST(ParseBuildZoned, ANegativeFractionCarriesIntoLaterEpochPairs) {
  // A fraction text of the caller's making, "-5", reads as "-50000000000"
  // picoseconds: seconds of -0.05, whose fraction -0.05 one "s" pair keeps.
  // After that pair the seconds are 2.95, so a second pair keeps 0.95.
  SpecifierPairs one{{U'q', "-5"}, {U's', "10"}};
  SpecifierPairs two{{U'q', "-5"}, {U's', "3"}, {U's', "10"}};
  auto a = ParseTime<UTCTime>::buildTime(dl(), one);
  auto b = ParseTime<UTCTime>::buildTime(dl(), two);
  ASSERT_TRUE(a && b);
  // 10 - 0.05 = 9.95 s.
  EXPECT_EQ(utcTimeToPOSIXSeconds(*a), NominalDiffTime::fromPicoseconds(Integer(9950000000000)));
  // 3 - 0.05 = 2.95 s after the first s pair, then 10 + 0.95 = 10.95 s after the second.
  EXPECT_EQ(utcTimeToPOSIXSeconds(*b), NominalDiffTime::fromPicoseconds(Integer(10950000000000)));
}

TEST(ParseBuildUTC, TheZonedTimeInUTC) {
  struct Case {
    SpecifierPairs pairs;
    Maybe<UTCTime> time;
  };
  // Takes the time as seconds since midnight, which may be 86400 so that a leap second can be
  // written as part of its own day.
  auto at = [](Int y, Int mo, Int d, Int64 secs) {
    return UTCTime(fromGregorian(y, mo, d), secondsToDiffTime(secs));
  };
  // The offset is subtracted from the local time, and the day follows: midnight at +0100 is 23:00
  // on the day before, and 1 March at +1400 falls on 29 February in a leap year. With s the
  // instant is already fixed, so PST in the epoch case does not move it.
  const Case cases[] = {
      {{}, at(1970, 1, 1, 0)},
      {{{U's', "86400"}, {U'z', "+0100"}}, at(1970, 1, 2, 0)},
      {{{U'z', "+0100"}}, at(1969, 12, 31, 23 * 3600)},
      {{{U'Y', "2024"}, {U'm', "02"}, {U'd', "05"}, {U'H', "10"}, {U'M', "20"}, {U'S', "30"}, {U'Z', "+0100"}},
       at(2024, 2, 5, 9 * 3600 + 20 * 60 + 30)},
      {{{U'Y', "2024"}, {U'm', "02"}, {U'd', "05"}, {U'H', "23"}, {U'M', "59"}, {U'S', "60"}},
       at(2024, 2, 5, 86400)},  // a leap second stays on its day
      {{{U'Y', "2024"}, {U'm', "03"}, {U'd', "01"}, {U'H', "01"}, {U'Z', "EST"}}, at(2024, 3, 1, 6 * 3600)},
      {{{U'Y', "2024"}, {U'm', "03"}, {U'd', "01"}, {U'Z', "+1400"}}, at(2024, 2, 29, 10 * 3600)},
      {{{U's', "1707128430"}, {U'Z', "PST"}}, at(2024, 2, 5, 10 * 3600 + 20 * 60 + 30)},
      {{{U's', "x"}}, Nothing},
      {{{U'm', "02"}, {U'd', "30"}}, Nothing},
  };
  // Compared as printed text, so a failed build shows up as Nothing.
  for (const auto& c : cases)
    EXPECT_EQ(shown(ParseTime<UTCTime>::buildTime(dl(), c.pairs)), shown(c.time)) << describe(c.pairs);
}

TEST(ParseBuildUniversal, DayAndClockAtLongitudeZero) {
  using U = ParseTime<UniversalTime>;
  // Unwraps the date for comparison. A failed build becomes -1, which none of the expected values
  // equals, so it cannot pass for a result.
  auto mjd = [](const Maybe<UniversalTime>& u) { return u ? u->getModJulianDate : Rational(-1); };
  // 40587 is the Modified Julian Date of 1970-01-01, the default day.
  EXPECT_EQ(mjd(U::buildTime(dl(), {})), Rational(40587));
  // The zone is not applied: the same pair would move a UTC time back by an hour.
  EXPECT_EQ(mjd(U::buildTime(dl(), {{U'z', "+0100"}})), Rational(40587));
  EXPECT_EQ(mjd(U::buildTime(dl(), {{U's', "86400"}, {U'Z', "bad"}})), Rational(40587));  // never read
  // Noon is half a day, so the date is 60345 + 1/2, written as one exact fraction.
  EXPECT_EQ(mjd(U::buildTime(dl(), {{U'Y', "2024"}, {U'm', "02"}, {U'd', "05"}, {U'H', "12"}})),
            Rational(Integer(60345 * 2 + 1), Integer(2)));
  // 06:00:00.5 is 21600.5 s of 86400. Doubling both sides keeps the fraction exact: 43201 /
  // 172800.
  EXPECT_EQ(mjd(U::buildTime(dl(), {{U'H', "06"}, {U'M', "00"}, {U'S', "00"}, {U'Q', "5"}})),
            Rational(40587) + Rational(Integer(6 * 3600 * 2 + 1), Integer(86400 * 2)));
  // An impossible day and an impossible minute each fail the build on their own.
  EXPECT_FALSE(U::buildTime(dl(), {{U'd', "32"}}));
  EXPECT_FALSE(U::buildTime(dl(), {{U'M', "60"}}));
}

}  // namespace test_parse_build_clock
