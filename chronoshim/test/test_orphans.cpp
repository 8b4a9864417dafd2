// Hashes of the time types: the fixed values, the shared count hash of
// Day, Month and Quarter, hash as the default-salted hashWithSalt, and the
// field order of each record against a plain model of the mixing steps.
#include <gtest/gtest.h>

#include <random>

#include "strata/Data/Time/Orphans.hpp"

using namespace strata;
using namespace strata::time;
namespace hs = strata::hashable;

namespace test_orphans {

constexpr Word64 P = 0x100000001b3;
Int w(Word64 h, Word64 x) { return static_cast<Int>(h * P ^ x); }  // the word step
Int textStep(Int h, const String& s) {  // ASCII texts only
  for (unsigned char c : s) h = w(static_cast<Word64>(h), c);
  return w(static_cast<Word64>(h), s.size());
}

Int hx(Word64 v) { return static_cast<Int>(v); }
DiffTime pico(Int n) { return picosecondsToDiffTime(Integer(n)); }
Pico secs(Int n) { return Pico(Integer(n)); }

}  // namespace test_orphans
using namespace test_orphans;

TEST(TimeHashes, FixedValues) {
  const Integer two63 = Integer(1) << 63, two64 = Integer(1) << 64;
  struct Case {
    const char* what;
    Int got;
    Word64 want;
  } cases[] = {
      {"day 0", hs::hash(Day(0)), 0xaf63bd4c8601b7df},
      {"salt 0, day 5", hs::hashWithSalt(0, Day(5)), 5},
      {"Monday", hs::hash(Monday), 0xaf63bd4c8601b7de},
      {"Tuesday", hs::hash(Tuesday), 0xaf63bd4c8601b7dd},
      {"Wednesday", hs::hash(Wednesday), 0xaf63bd4c8601b7dc},
      {"Thursday", hs::hash(Thursday), 0xaf63bd4c8601b7db},
      {"Friday", hs::hash(Friday), 0xaf63bd4c8601b7da},
      {"Saturday", hs::hash(Saturday), 0xaf63bd4c8601b7d9},
      {"Sunday", hs::hash(Sunday), 0xaf63bd4c8601b7d8},
      {"Q1", hs::hash(Q1), 0xaf63bd4c8601b7de},
      {"Q2", hs::hash(Q2), 0xaf63bd4c8601b7dd},
      {"Q3", hs::hash(Q3), 0xaf63bd4c8601b7dc},
      {"Q4", hs::hash(Q4), 0xaf63bd4c8601b7db},
      {"salt 9, Sunday", hs::hashWithSalt(9, Sunday), 9 * P ^ 7},
      {"zero duration", hs::hash(pico(0)), 0x08328807b4eb6fec},
      {"zero nominal duration", hs::hash(MkNominalDiffTime(secs(0))), 0x08328807b4eb6fec},
      {"universal time 0", hs::hash(UniversalTime(Rational(0))), 0x08328807b4eb6fec},
      {"1.5 s", hs::hash(pico(1500000000000)), 0x08328507b4eb6ad6},
      {"-0.25 s", hs::hash(pico(-250000000000)), 0xf7cd76f84b148e64},
      {"zone 0", hs::hash(TimeZone(0, false, "")), 0xd94d12186c0f2fb7},
      {"midnight", hs::hash(TimeOfDay(0, 0, secs(0))), 0xd94d12186c0f2fb7},
      {"CET", hs::hash(TimeZone(60, false, "CET")), 0xc57d02a2d579645a},
      {"salt 0, day 2^63", hs::hashWithSalt(0, Day(two63)), 0x000080000000d981},
      {"day 2^64", hs::hash(Day(two64)), 0x2eff85f6c7084d7c},
      {"day -2^64", hs::hash(Day(-two64)), 0xd1007a0938f7b284},
      {"month 2^64", hs::hash(Month(two64)), 0x2eff85f6c7084d7c},
      {"quarter -2^64", hs::hash(Quarter(-two64)), 0xd1007a0938f7b284},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, hx(c.want)) << c.what;
}

// The counts of Day, Month and Quarter hash as hashable hashes an Integer,
// and hash is the default salt's hashWithSalt for all thirteen types (not
// Integer's own hash, which gives small values back unchanged).
TEST(TimeHashes, CountsAndDefaultSalt) {
  std::mt19937_64 rng(3);
  for (int i = 0; i < 300; ++i) {
    const Int s = static_cast<Int>(rng());
    Integer n(static_cast<Int>(rng()) >> (rng() % 64));
    if (i % 3 == 0) n = n * n * n;  // beyond one word
    EXPECT_EQ(hs::hashWithSalt(s, Day(n)), hs::Hashable<Integer>::hashWithSalt(s, n));
    EXPECT_EQ(hs::hashWithSalt(s, Month(n)), hs::Hashable<Integer>::hashWithSalt(s, n));
    EXPECT_EQ(hs::hashWithSalt(s, Quarter(n)), hs::Hashable<Integer>::hashWithSalt(s, n));
    const Int k = static_cast<Int>(rng() % 86400);
    auto check = [&](const auto& x) { EXPECT_EQ(hs::hash(x), hs::hashWithSalt(hs::defaultSalt, x)); };
    check(Day(n));
    check(Month(n));
    check(Quarter(n));
    check(static_cast<QuarterOfYear>(k % 4));
    check(static_cast<DayOfWeek>(k % 7));
    check(UniversalTime(Rational(n, Integer(k + 1))));
    check(pico(k * 1000003));
    check(MkNominalDiffTime(Pico(n)));
    check(UTCTime(Day(n), pico(k)));
    check(TimeZone(k - 720, k % 2 == 1, "Z" + std::to_string(k)));
    check(TimeOfDay(k % 24, k % 60, Pico(n)));
    check(LocalTime(Day(n), TimeOfDay(k % 24, k % 60, secs(k))));
    check(defaultTimeLocale());
  }
  EXPECT_NE(hs::hash(Day(5)), 5);  // Integer's own hash of 5 is 5
}

// Each record against the mixing steps written out: the field order and
// the two treatments of picoseconds.
TEST(TimeHashes, RecordsAgainstTheSteps) {
  const Int s = 12345;
  auto integer = [](Int h, Int n) { return w(static_cast<Word64>(h), static_cast<Word64>(n)); };
  // 1.5 s: a duration as 3 then 2, the seconds of a time of day as the count.
  EXPECT_EQ(hs::hashWithSalt(s, UTCTime(Day(7), pico(1500000000000))), integer(integer(integer(s, 7), 3), 2));
  EXPECT_EQ(hs::hashWithSalt(s, TimeOfDay(13, 45, secs(1500000000000))),
            integer(integer(integer(s, 13), 45), 1500000000000));
  EXPECT_EQ(hs::hashWithSalt(s, LocalTime(Day(-3), TimeOfDay(1, 2, secs(4)))),
            integer(integer(integer(integer(s, -3), 1), 2), 4));
  EXPECT_EQ(hs::hashWithSalt(s, UniversalTime(Rational(Integer(-6), Integer(4)))), integer(integer(s, -3), 2));
  EXPECT_EQ(hs::hashWithSalt(s, TimeZone(-300, true, "EST")), textStep(integer(integer(s, -300), 1), "EST"));

  // The formatting locale: lists of pairs with their counts, amPm, the four
  // formats, then the zones; an empty list is one word step with 0.
  TimeLocale l = defaultTimeLocale();
  l.wDays = {{"Sunday", "Sun"}};
  l.months = {};
  l.knownTimeZones = {TimeZone(60, false, "CET"), TimeZone(0, false, "UTC")};
  Int h = s;
  h = w(static_cast<Word64>(textStep(textStep(h, "Sunday"), "Sun")), 1);
  h = w(static_cast<Word64>(h), 0);
  h = textStep(textStep(h, l.amPm.first), l.amPm.second);
  for (const String& f : {l.dateTimeFmt, l.dateFmt, l.timeFmt, l.time12Fmt}) h = textStep(h, f);
  const Int beforeZones = h;
  h = textStep(integer(integer(h, 60), 0), "CET");
  h = textStep(integer(integer(h, 0), 0), "UTC");
  EXPECT_EQ(hs::hashWithSalt(s, l), w(static_cast<Word64>(h), 2));
  l.knownTimeZones.clear();
  EXPECT_EQ(hs::hashWithSalt(s, l), w(static_cast<Word64>(beforeZones), 0));
}
