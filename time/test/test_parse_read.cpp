// The text-form readers of the time types: what each reads, its rest, its
// parentheses, and read . show on random values.

#include <gtest/gtest.h>

#include <random>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Format/Parse.hpp"

using namespace strata;
using namespace strata::time;

namespace test_parse_read {

// The argument counts picoseconds, not seconds: 30'000'000'000'000 makes 30 s, and
// 30'500'000'000'000 makes 30.5 s.
Pico secs(Int picos) { return MkFixed<E12>(Integer(picos)); }
const Day feb5 = fromGregorian(2024, 2, 5);
const TimeOfDay t102030 = TimeOfDay(10, 20, secs(30'000'000'000'000));

// Keeps only the unread text of each reading, in the reader's order, so one comparison checks both
// how many readings there are and where each one stops.
template <class T>
std::vector<String> rests(std::string_view s) {
  std::vector<String> out;
  for (auto& r : Read<T>::readsPrec(0, s)) out.push_back(r.second);
  return out;
}

TEST(ParseRead, Day) {
  // White space may stand before, after and between the parentheses, and they may nest; every
  // spelling must give the same day.
  for (const char* s : {"2024-02-05", " 2024-02-05", "(2024-02-05)", " ( (2024-02-05) ) ", "2024-02-05 "})
    EXPECT_EQ(readMaybe<Day>(s), Just(feb5)) << s;
  // readsPrec, unlike readMaybe, accepts unread text and hands it back whole, with its leading
  // space.
  auto rs = Read<Day>::readsPrec(0, "2024-02-05 rest");
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_EQ(rs[0], std::pair(feb5, String(" rest")));
  // Month and day need both digits. The reader also refuses 30 February, whereas fromGregorian
  // clips such a day to the end of the month, so the expected days here must be real dates.
  EXPECT_EQ(readMaybe<Day>("2024-2-5"), Nothing);
  EXPECT_EQ(readMaybe<Day>("2024-02-30"), Nothing);
  EXPECT_EQ(readMaybe<Day>("(2024-02-05"), Nothing);
  EXPECT_EQ(readMaybe<std::vector<Day>>("[2024-02-05, 2024-02-06]"),
            Just(std::vector<Day>{feb5, fromGregorian(2024, 2, 6)}));
}

TEST(ParseRead, TimeOfDayAndLocalTime) {
  EXPECT_EQ(readMaybe<TimeOfDay>("10:20:30"), Just(t102030));
  EXPECT_EQ(readMaybe<TimeOfDay>("10:20:30.5"), Just(TimeOfDay(10, 20, secs(30'500'000'000'000))));
  EXPECT_EQ(readMaybe<TimeOfDay>("10:20"), Nothing);
  EXPECT_EQ(readMaybe<LocalTime>("2024-02-05 10:20:30"), Just(LocalTime(feb5, t102030)));
  // The single space of the format matches a run of white space, but not the T two lines below.
  EXPECT_EQ(readMaybe<LocalTime>("2024-02-05   10:20:30"), Just(LocalTime(feb5, t102030)));
  EXPECT_EQ(readMaybe<LocalTime>("(2024-02-05 10:20:30)"), Just(LocalTime(feb5, t102030)));
  EXPECT_EQ(readMaybe<LocalTime>("2024-02-05T10:20:30"), Nothing);
  EXPECT_EQ(readMaybe<LocalTime>("2024-02-30 10:20:30"), Nothing);
}

TEST(ParseRead, ZonesAndZonedTimes) {
  // Offsets are in minutes: -300 is five hours behind UTC. A known name is kept in the zone, while
  // a numeric offset leaves the name empty.
  EXPECT_EQ(readMaybe<TimeZone>("EST"), Just(TimeZone(-300, false, "EST")));
  EXPECT_EQ(readMaybe<TimeZone>("+0100"), Just(TimeZone(60, false, "")));
  EXPECT_EQ(readMaybe<TimeZone>("+01:00"), Just(TimeZone(60, false, "")));
  // The minutes of an offset stop at 59, so this is refused rather than carried to +0200.
  EXPECT_EQ(readMaybe<TimeZone>("+0160"), Nothing);
  auto z = readMaybe<ZonedTime>("2024-02-05 10:20:30 EST");
  ASSERT_TRUE(z);
  EXPECT_EQ(z->zonedTimeToLocalTime, LocalTime(feb5, t102030));
  EXPECT_EQ(z->zonedTimeZone, TimeZone(-300, false, "EST"));
  EXPECT_EQ(readMaybe<ZonedTime>("2024-02-05 10:20:30"), Nothing);
  // The local time, the zone and the pair of them each take parentheses of their own.
  EXPECT_TRUE(readMaybe<ZonedTime>("((2024-02-05 10:20:30) (EST))"));
}

TEST(ParseRead, UTCTimeZoneIsOptional) {
  const UTCTime at1020 = UTCTime(feb5, secondsToDiffTime(10 * 3600 + 20 * 60 + 30));
  // 10:20:30 on a clock one hour ahead of UTC is 09:20:30 UTC, the value expected once +0100 is
  // read as the zone.
  const UTCTime at0920 = UTCTime(feb5, secondsToDiffTime(9 * 3600 + 20 * 60 + 30));
  EXPECT_EQ(readMaybe<UTCTime>("2024-02-05 10:20:30"), Just(at1020));
  auto rs = Read<UTCTime>::readsPrec(0, "2024-02-05 10:20:30 +0100");
  // The zone may be read or left, giving two readings, the longer first. readMaybe still succeeds
  // on this text, because only the longer one reaches the end.
  ASSERT_EQ(rs.size(), 2u);
  EXPECT_EQ(rs[0], std::pair(at0920, String("")));
  EXPECT_EQ(rs[1], std::pair(at1020, String(" +0100")));
  EXPECT_EQ(readMaybe<UTCTime>("2024-02-05 10:20:30 +0100"), Just(at0920));
  EXPECT_EQ(readMaybe<UTCTime>("2024-02-05 10:20:30 UTC"), Just(at1020));
  // These parentheses belong to the local time inside, which is why the zone has to follow them.
  EXPECT_EQ(readMaybe<UTCTime>("(2024-02-05 10:20:30) UTC"), Just(at1020));
  EXPECT_EQ(readMaybe<UTCTime>("(2024-02-05 10:20:30 UTC)"), Nothing);  // no parentheses of its own
}

TEST(ParseRead, UniversalTime) {
  auto u = readMaybe<UniversalTime>("2024-02-05 12:00:00");
  ASSERT_TRUE(u);
  // Noon is half a day past midnight, so the expected value is the day number plus exactly 1/2.
  EXPECT_EQ(u->getModJulianDate, Rational(feb5.toModifiedJulianDay) + Rational(Integer(1), Integer(2)));
  EXPECT_EQ(rests<UniversalTime>("2024-02-05 12:00:00"), std::vector<String>{""});
}

// The readers as the platform's optional parentheses over the bare readers
// compose them: what the readers, which share the reading of the
// parentheses, must give, readings and order alike.
readp::ReadP<LocalTime> composedLocalTime() {
  // The first argument lets white space precede the text. %Q takes the fraction together with its
  // point, or nothing, so whole seconds read too.
  return parens(readprec::lift(readPTime<LocalTime>(true, defaultTimeLocale(), "%Y-%m-%d %H:%M:%S%Q"))).at(0);
}
readp::ReadP<TimeZone> composedTimeZone() {
  return parens(readprec::lift(readPTime<TimeZone>(true, defaultTimeLocale(), "%Z"))).at(0);
}
// Optional parentheses stand at three levels: around the local time, around the zone, and around
// both. Text with redundant parentheses may therefore divide in more than one way.
readp::ReadP<ZonedTime> composedZonedTime() {
  auto body = readp::bind(composedLocalTime(), [](LocalTime&& lt) {
    // lt is captured by value because the returned parser can outlive the call that received it.
    return readp::fmap([lt](TimeZone&& z) { return ZonedTime(lt, std::move(z)); }, composedTimeZone());
  });
  return parens(readprec::lift(body)).at(0);
}

// ZonedTime has no equality, so values are compared by their text. The order of the readings is
// kept, since it is part of what is tested.
template <class T>
std::vector<std::pair<String, String>> shown(std::vector<std::pair<T, String>> rs) {
  std::vector<std::pair<String, String>> out;
  for (auto& [v, rest] : rs) out.emplace_back(show(v), std::move(rest));
  return out;
}

TEST(ParseRead, ParenthesesReadAsComposed) {
  // The fixed seed repeats the same random sequence on each run.
  std::mt19937_64 gen(7);
  auto pick = [&gen](const std::vector<const char*>& v) { return String(v[gen() % v.size()]); };
  auto brackets = [&](char c) {
    String out;
    // Draws zero to three brackets, each after zero to two spaces.
    for (int n = static_cast<int>(gen() % 4); n > 0; --n) out += pick({"", " ", "  "}) + c;
    return out;
  };
  const std::vector<const char*> locals = {"2024-02-05 10:20:30", " 2024-02-05 10:20:30.5", "2024-02-05 10:20:30.25",
                                           "2024-02-05  10:20:30.", "2024-02-30 10:20:30", "2024-02-05"};
  const std::vector<const char*> zones = {" EST", "EST", " +01:00", "+0100", " x", "", " UTC"};
  // The empty tail is listed twice to be drawn more often, which leaves more inputs that can be
  // read to their end.
  const std::vector<const char*> tails = {"", "", " rest", ")", " (", "5", " EST"};
  for (int i = 0; i < 1500; ++i) {
    // Opening and closing counts are drawn independently, so many inputs are unbalanced and must
    // fail or leave a rest in both readers. The second closing group can close parentheses opened
    // before the date.
    String input = brackets('(') + pick(locals) + brackets(')') + brackets('(') + pick(zones) + brackets(')') +
                   brackets(')') + pick(tails);
    ASSERT_EQ(shown(Read<ZonedTime>::readsPrec(0, input)), shown(readp::readP_to_S(composedZonedTime(), input)))
        << input;
    ASSERT_EQ(shown(Read<LocalTime>::readsPrec(0, input)), shown(readp::readP_to_S(composedLocalTime(), input)))
        << input;
    ASSERT_EQ(shown(Read<TimeZone>::readsPrec(0, input)), shown(readp::readP_to_S(composedTimeZone(), input)))
        << input;
  }
  // A list of zoned times: each element's readings meet the list's commas.
  auto list = readMaybe<std::vector<ZonedTime>>("[((2024-02-05 10:20:30) EST), (2024-02-05 10:20:30 (+01:00))]");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  // The second element has its zone in parentheses inside those of the whole element, and must
  // still yield 60 minutes.
  EXPECT_EQ((*list)[1].zonedTimeZone, TimeZone(60, false, ""));
}

// read . show on random values, zones with offsets and the known names.
TEST(ParseRead, ReadShowRoundTrips) {
  std::mt19937_64 gen(11);
  // Both ends are included: pick(0, 23) takes the remainder by 24.
  auto pick = [&gen](Int lo, Int hi) { return lo + static_cast<Int>(gen() % static_cast<Word>(hi - lo + 1)); };
  const std::vector<TimeZone> zones = {utc, TimeZone(-300, false, "EST"), TimeZone(-240, true, "EDT"),
                                       TimeZone(0, false, "GMT")};
  for (int i = 0; i < 300; ++i) {
    // Day 0 is 17 November 1858, so the range runs from roughly year -332 to year 10072 and covers
    // negative and five-digit years.
    Day d = ModifiedJulianDay(Integer(pick(-800000, 3000000)));
    Int picos = i % 3 == 0 ? 0 : pick(0, 59'999'999'999'999);
    // Every fifth time is cut to whole seconds: 12'345'678'900'000 loses 345'678'900'000 and
    // becomes 12 s. With the zeros above, this covers times shown without a fraction.
    TimeOfDay t(pick(0, 23), pick(0, 59), secs(i % 5 == 0 ? picos - picos % 1'000'000'000'000 : picos));
    // Odd rounds take a nameless zone up to 23:59 either side of UTC, which has to survive as a
    // numeric offset.
    TimeZone z = i % 2 ? TimeZone(pick(-1439, 1439), false, "") : zones[static_cast<std::size_t>(i) % zones.size()];
    LocalTime lt(d, t);
    EXPECT_EQ(readMaybe<Day>(show(d)), Just(d)) << show(d);
    EXPECT_EQ(readMaybe<TimeOfDay>(show(t)), Just(t)) << show(t);
    EXPECT_EQ(readMaybe<LocalTime>(show(lt)), Just(lt)) << show(lt);
    EXPECT_EQ(readMaybe<TimeZone>(show(z)), Just(z)) << show(z);
    auto zt = readMaybe<ZonedTime>(show(ZonedTime(lt, z)));
    ASSERT_TRUE(zt) << show(ZonedTime(lt, z));
    // The two parts are compared separately because ZonedTime has no equality.
    EXPECT_EQ(zt->zonedTimeToLocalTime, lt);
    EXPECT_EQ(zt->zonedTimeZone, z);
    UTCTime u = localTimeToUTC(utc, lt);
    EXPECT_EQ(readMaybe<UTCTime>(show(u)), Just(u)) << show(u);
    // At longitude zero the clock time becomes the day's fraction unshifted. The fraction is
    // rational, so the picoseconds come back exactly.
    UniversalTime ut = localTimeToUT1(Rational(0), lt);
    EXPECT_EQ(readMaybe<UniversalTime>(show(ut)), Just(ut)) << show(ut);
  }
}

}  // namespace test_parse_read
