// The fixed-shape formats read whole texts through a direct scanner first;
// on valid texts and on near misses it must agree with the general reader.
#include <gtest/gtest.h>

#include <random>

#include "test_iso_support.hpp"

namespace strata::time {
namespace test_iso_fastpath {

// Reads the same text by two routes, the normal entry point and the general reader taken straight
// from the format, and requires the same success, value or failure message. The first test feeds
// this check with fixed and random date-times and with small edits of them, whole and cut into
// date, time and offset. The second compares the default formats' output with that of formats put
// together from parts. The generators have constant seeds, so a failing text comes up again when
// the same build is rerun.
template <class T>
void agree(const Format<T>& f, const String& text) {
  // Without a whole-text reader both routes would be the same one and the comparison would prove
  // nothing. A failed assertion leaves just this helper, and the caller's loops go on.
  ASSERT_NE(f.wholeReader(), nullptr);
  auto fast = formatParseEither(f, text);
  auto general = parseReaderEither(f.formatReadP, text);
  ASSERT_EQ(fast.isLeft(), general.isLeft()) << text;
  if (fast.isLeft())
    EXPECT_EQ(fast.left(), general.left()) << text;
  else
    EXPECT_TRUE(isotest::same(fast.right(), general.right())) << text;
}

// Valid texts and their one-character edits.
std::vector<String> variants(std::mt19937_64& rng, const String& base) {
  static const char alphabet[] = "0123456789-:+TZ.,W z";
  std::vector<String> out{base};
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  for (int k = 0; k < 12; ++k) {
    String s = base;
    // The position may be one past the end, which is valid for an insertion. Erasing and replacing
    // skip that position and leave a plain copy of the base.
    std::size_t i = pick(s.size() + 1);
    switch (pick(3)) {
      case 0:
        if (i < s.size()) s.erase(i, 1);
        break;
      case 1:
        // The size of the array counts its terminating zero, which must not be drawn.
        s.insert(i, 1, alphabet[pick(sizeof alphabet - 1)]);
        break;
      default:
        if (i < s.size()) s[i] = alphabet[pick(sizeof alphabet - 1)];
    }
    out.push_back(std::move(s));
  }
  return out;
}

TEST(IsoFastPath, AgreesWithTheGeneralReader) {
  std::mt19937_64 rng(8601);
  auto range = [&](Int64 lo, Int64 hi) -> Int { return std::uniform_int_distribution<Int64>(lo, hi)(rng); };
  const char* fixed[] = {"2023-07-01T12:30:05Z", "2023-07-01T24:00:00Z", "2016-12-31T23:59:60.5Z", "-0001-02-28T00:00:00,5Z",
                         "2023-07-01T12:30:05.1234567890123Z", "2023-07-01T12:30:05+05:30", "2023-07-01T12:30:05-05",
                         "2024-02-29T00:00:00", "2023-02-29T00:00:00Z", "2023-07-01T23:59:61Z", "+05", "-00:00", "+0530"};
  std::vector<String> bases(std::begin(fixed), std::end(fixed));
  for (int i = 0; i < 60; ++i) {
    char buf[64];
    // The ranges reach just outside the valid ones, such as month 0 and 13, day 32 and second 61,
    // so that refusals are compared as well as values.
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld", range(0, 9999), range(0, 13), range(0, 32),
                  range(0, 24), range(0, 60), range(0, 61));
    String b = buf;
    if (range(0, 1)) b += (range(0, 1) ? "." : ",") + std::to_string(range(0, 999999));
    // Each date-time is kept with a Z, bare and with an offset. All three go to all three formats
    // below, so a text right for one is a near miss for the others.
    bases.push_back(b + "Z");
    bases.push_back(b);
    bases.push_back(b + (range(0, 1) ? "+" : "-") + (range(0, 1) ? "05:30" : "11"));
  }
  for (const String& base : bases) {
    for (const String& s : variants(rng, base)) {
      agree(iso8601Format<UTCTime>(), s);
      agree(iso8601Format<ZonedTime>(), s);
      agree(iso8601Format<LocalTime>(), s);
      for (FormatExtension fe : {ExtendedFormat, BasicFormat}) {
        std::size_t t = s.find('T');
        // An edit may have removed the T, and then there is nothing to cut. The time part keeps
        // its zone suffix, which the time format has to refuse.
        if (t != String::npos) {
          agree(calendarFormat(fe), s.substr(0, t));
          agree(timeOfDayFormat(fe), s.substr(t + 1));
        }
        // Six characters is the length of an offset such as +05:30.
        agree(timeOffsetFormat(fe), s.size() > 6 ? s.substr(s.size() - 6) : s);
      }
    }
  }
  for (const char* s : {"20230701", "-00010228", "123005", "123005,25", "+0530", "+05", "-1230", "2400", "240000"}) {
    agree(calendarFormat(BasicFormat), s);
    agree(timeOfDayFormat(BasicFormat), s);
    agree(timeOffsetFormat(BasicFormat), s);
  }
}

}  // namespace test_iso_fastpath
}  // namespace strata::time

namespace strata::time {
namespace test_iso_fastpath {

// The direct printers of the default formats write what the blocks write.
TEST(IsoFastPath, DirectPrintersAgree) {
  std::mt19937_64 rng(17);
  auto range = [&](Int64 lo, Int64 hi) { return std::uniform_int_distribution<Int64>(lo, hi)(rng); };
  auto utcBlocks = utcTimeFormat(calendarFormat(ExtendedFormat), timeOfDayFormat(ExtendedFormat));
  auto localBlocks = localTimeFormat(calendarFormat(ExtendedFormat), timeOfDayFormat(ExtendedFormat));
  for (int i = 0; i < 3000; ++i) {
    // Most years lie around the edges of the four-digit range, -1 to 10000. About one in 21 is
    // drawn from a wider range.
    Integer year = range(0, 20) == 0 ? Integer(range(-20000, 20000)) : Integer(range(-1, 10000));
    Day d = fromGregorian(year, range(1, 12), range(1, 31));
    // One draw in ten lands within five picoseconds of 86400 or 86401 seconds, the two ends of a
    // leap second.
    Int64 ps = range(0, 9) == 0 ? range(86400, 86401) * picosPerSecond - range(0, 5) : range(0, 86400 * picosPerSecond - 1);
    if (range(0, 3) == 0) ps -= ps % picosPerSecond;
    UTCTime t(d, DiffTime(MkFixed<E12>(Integer(ps))));
    EXPECT_EQ(formatShowM(iso8601Format<UTCTime>(), t), formatShowM(utcBlocks, t));
    // Hours, minutes and seconds may be out of range here. The values need not be valid, since the
    // two printers must also agree on those.
    LocalTime l(d, TimeOfDay(range(-1, 25), range(-1, 60), MkFixed<E12>(Integer(range(-1, 61 * picosPerSecond)))));
    EXPECT_EQ(formatShowM(iso8601Format<LocalTime>(), l), formatShowM(localBlocks, l));
  }
}

}  // namespace test_iso_fastpath
}  // namespace strata::time
