// readMaybe of the time types counts a text's complete readings with the
// format matcher where no parenthesis stands in it; wherever that settles a
// text it must read as the readers' machine reads it (readsPrec, whose
// complete readings are the model), on shown values and variants of them:
// white space, zones of every form, fractions, damaged fields.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Clock/POSIX.hpp"
#include "strata/Data/Time/Format/Parse.hpp"
#include "strata/Text/Show.hpp"

using namespace strata;
using namespace strata::time;

namespace test_parse_read_whole {

template <class T>
Maybe<T> machineReading(std::string_view s) {
  Maybe<T> out;
  int n = 0;
  for (auto& [v, rest] : Read<T>::readsPrec(0, s)) {
    if (lex::spaceBytes(rest) != rest.size()) continue;
    out = v;
    ++n;
  }
  return n == 1 ? out : Maybe<T>();
}

template <class T>
void expectAsMachine(const std::string& s) {
  Maybe<T> whole = readMaybe<T>(s);
  Maybe<T> machine = machineReading<T>(s);
  ASSERT_EQ(bool(whole), bool(machine)) << '"' << s << '"';
  // Compared by their shown forms: a zoned time has no equality.
  if (whole) {
    EXPECT_EQ(show(*whole), show(*machine)) << '"' << s << '"';
  }
}

void everyType(const std::string& s) {
  expectAsMachine<Day>(s);
  expectAsMachine<TimeOfDay>(s);
  expectAsMachine<LocalTime>(s);
  expectAsMachine<TimeZone>(s);
  expectAsMachine<ZonedTime>(s);
  expectAsMachine<UTCTime>(s);
  expectAsMachine<UniversalTime>(s);
}

TEST(ParseReadWhole, HandWrittenTexts) {
  const char* const texts[] = {
      "2024-02-05", " 2024-02-05 ", "-0044-03-15", "- 44-03-15", "2024-02-30", "2024-2-5", "12024-02-05", "10:20:30",
      "10:20:30.5", "10:20:30.", "10:20:30.123456789012345", "24:00:00", "23:59:60", "10:20", "2024-02-05 10:20:30",
      "2024-02-05\t10:20:30", "2024-02-05  10:20:30.25", "2024-02-05T10:20:30", "2024-02-05 10:20:30 UTC",
      "2024-02-05 10:20:30UTC", "2024-02-05 10:20:30 utc", "2024-02-05 10:20:30 EST", "2024-02-05 10:20:30 est",
      "2024-02-05 10:20:30 +0100", "2024-02-05 10:20:30+01:00", "2024-02-05 10:20:30 -0530",
      "2024-02-05 10:20:30 +0160", "2024-02-05 10:20:30 Z", "2024-02-05 10:20:30 J", "2024-02-05 10:20:30 FOO",
      "2024-02-05 10:20:30.5EST", "2024-02-05 10:20:30.5 +01:00 ", "2024-02-05 10:20:30 UTC+1",
      "2024-02-05 10:20:30 +1", "2024-02-05 10:20:30 EST x", "UTC", "EST", "+0100", "+01:00", "z", "", " ",
      "2024-02-05 10:20:30 \u00a0UTC", "2024-02-05 10:20:30 UTC\u00a0", "2024-02-05\u00a010:20:30",
      "(2024-02-05 10:20:30) UTC", "2024-02-05 10:20:30 (UTC)", "2024-02-05 25:20:30", "2024-13-05 10:20:30",
      "2024-02-05 10:60:30", "2024-02-05 10:20:61"};
  for (const char* t : texts) everyType(t);
}

TEST(ParseReadWhole, ShownValuesAndVariants) {
  std::mt19937_64 rng(5);
  const char damage[] = {' ', '-', ':', '.', '+', '0', '9', 'Z', 'x', '('};
  for (int k = 0; k < 200; ++k) {
    const Int secs = static_cast<Int>(rng() % 4000000000) - 1000000000;
    const Integer ps = Integer(secs) * Integer(1000000000000LL) + Integer(static_cast<Int>(rng() % 1000) * 1000000000);
    UTCTime u = posixSecondsToUTCTime(NominalDiffTime::fromPicoseconds(ps));
    const TimeZone z(static_cast<Int>(rng() % 1441) - 720, false, rng() % 3 == 0 ? "EST" : "");
    std::vector<std::string> shown{show(u), show(utcToZonedTime(z, u)), show(utcToLocalTime(z, u))};
    for (std::string s : shown) {
      everyType(s);
      for (int j = 0; j < 4; ++j) {
        std::string t = s;
        const std::size_t i = rng() % t.size();
        switch (rng() % 3) {
          case 0: t.erase(i, 1); break;
          case 1: t.insert(i, 1, damage[rng() % sizeof damage]); break;
          default: t[i] = damage[rng() % sizeof damage]; break;
        }
        everyType(t);
      }
    }
  }
}

}  // namespace test_parse_read_whole
