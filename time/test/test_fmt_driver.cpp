#include <gtest/gtest.h>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Format.hpp"

using namespace strata;
using namespace strata::time;

namespace test_fmt_driver {

struct Case {
  const char* format;
  const char* expected;
};

String fmtDay(const String& f, const Day& d = fromGregorian(2024, 3, 5)) {
  return formatTime(defaultTimeLocale(), f, d);
}

// The specifier grammar: modifier, width, "E", letter, in that order, one
// modifier at most; an unfinished specifier is copied.
TEST(FmtDriver, SpecifierGrammar) {
  const Case cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"%", "%"},
      {"%-", "%-"},
      {"%_12", "%_12"},
      {"%E", "%E"},
      {"%0E", "%0E"},
      {"x %5E", "x %5E"},
      {"%%", "%"},
      {"%E%", "%"},
      {"%3%", "  %"},
      {"%03%", "00%"},
      {"%-3%", "  %"},
      {"%-%", "%"},
      {"%t", "\t"},
      {"%n", "\n"},
      {"%2t", " \t"},
      {"%-_d", "d"},           // "_" is the letter; Day has none, "d" is copied
      {"%E5d", "d"},           // "5" is the letter
      {"%5Ed", "00005"},       // width 5, alternate flag ignored by Day
      {"%10d", "0000000005"},  // width ten, no modifier
      {"%010d", "0000000005"},
      {"%_05d", "    5"},
      {"%-d", "5"},
      {"%H", ""},              // not a letter of Day
      {"<%H>", "<>"},
      {"%Ea", "Tue"},
      {"%^B", "MARCH"},
      {"%#B", "march"},
      {"%^10B", "     MARCH"},  // pad characters are converted too, harmlessly
      {"%#d", "05"},
      {"%d%m%Y", "05032024"},
      {"\xC3\xA9%d\xC3\xA9", "\xC3\xA9" "05\xC3\xA9"},  // text around is copied as it is
      {"%\xC3\xA9x", "x"},     // a non-ASCII letter: no formatter
  };
  for (const auto& c : cases) EXPECT_EQ(fmtDay(c.format), c.expected) << "format: " << c.format;
}

TEST(FmtDriver, CaseConversionMapsEachCharacter) {
  TimeLocale l = defaultTimeLocale();
  l.months[2] = {"m\xC3\xA4rz", "M\xC3\x84R"};  // "märz", "MÄR"
  Day d = fromGregorian(2024, 3, 5);
  EXPECT_EQ(formatTime(l, "%^B", d), "M\xC3\x84RZ");
  EXPECT_EQ(formatTime(l, "%#b", d), "m\xC3\xA4r");
  EXPECT_EQ(formatTime(l, "%#b-%B", d), "m\xC3\xA4r-m\xC3\xA4rz");  // only the specifier's own text
  EXPECT_EQ(formatTime(l, "%6B", d), "  m\xC3\xA4rz");               // widths count characters
}

// Widths are clipped, so a hostile format string cannot exhaust memory.
TEST(FmtDriver, WidthIsClippedTo4096) {
  const char* formats[] = {"%5000d", "%4097d", "%99999999999d", "%-99999999999999999999999999d",
                           "%_184467440737095516170d"};
  for (const char* f : formats) {
    String s = fmtDay(f);
    EXPECT_EQ(s.size(), 4096u) << f;
    EXPECT_EQ(s.back(), '5') << f;
  }
  EXPECT_EQ(fmtDay("%4096d").size(), 4096u);
  EXPECT_EQ(fmtDay("%4095d").size(), 4095u);
  EXPECT_EQ(fmtDay("%99999999999B").size(), 4096u);
}

// A locale whose composite formats refer to themselves stops expanding: the
// specifier that would open a ninth level renders as empty text.
TEST(FmtDriver, CompositeNestingStopsAtDepthEight) {
  TimeLocale l = defaultTimeLocale();
  l.dateFmt = "a%x";
  EXPECT_EQ(formatTime(l, "%x", fromGregorian(2024, 3, 5)), "aaaaaaa");
  l.dateFmt = "%x";
  EXPECT_EQ(formatTime(l, "[%x]", fromGregorian(2024, 3, 5)), "[]");
  TimeLocale m = defaultTimeLocale();
  m.dateTimeFmt = "<%c>";
  LocalTime lt(fromGregorian(2024, 3, 5), TimeOfDay(1, 2, Pico::fromInteger(3)));
  EXPECT_EQ(formatTime(m, "%c", lt), "<<<<<<<>>>>>>>");
  ZonedTime zt(lt, utc);
  EXPECT_EQ(formatTime(m, "%c", zt), "<<<<<<<>>>>>>>");
  // Mutual recursion through two composite letters is cut as well.
  TimeLocale r = defaultTimeLocale();
  r.timeFmt = "%r";
  r.time12Fmt = "%X";
  EXPECT_EQ(formatTime(r, "%X|%T", lt.localTimeOfDay), "|01:02:03");
  // Legitimate nesting is untouched: %c of a zoned time holds %e inside.
  EXPECT_EQ(formatTime(defaultTimeLocale(), "%c", zt), "Tue Mar  5 01:02:03 UTC 2024");
}

// The padding decision, for a letter with defaults (truncate, pad, width, char).
TEST(FmtPadding, ChoosePadOption) {
  struct Row {
    Bool trunc, padDefault;
    Maybe<Maybe<Char>> padding;
    Maybe<Int> width;
    bool pads;
    Int w;
    Char c;
  };
  const Maybe<Maybe<Char>> none, dash = Maybe<Char>(), under = Maybe<Char>(U' '), zero = Maybe<Char>(U'0');
  const Row rows[] = {
      {false, true, none, Nothing, true, 4, U'*'},   {false, false, none, Nothing, false, 0, 0},
      {false, true, dash, Nothing, false, 0, 0},     {false, false, under, Nothing, true, 4, U' '},
      {false, false, zero, Nothing, true, 4, U'0'},  {true, false, none, 2, true, 2, U'*'},
      {false, false, none, 2, true, 4, U'*'},        {false, false, none, 6, true, 6, U'*'},
      {false, false, dash, 2, true, 2, U' '},        {true, false, under, 2, true, 2, U' '},
      {false, false, under, 2, true, 4, U' '},       {true, false, zero, 2, true, 2, U'0'},
      {false, true, zero, 7, true, 7, U'0'},         {false, false, dash, 0, true, 0, U' '},
  };
  for (const auto& r : rows) {
    PadOption p = choosePadOption(r.trunc, r.padDefault, 4, U'*', r.padding, r.width);
    if (!r.pads) {
      EXPECT_TRUE(p.isNoPad());
      continue;
    }
    ASSERT_NE(p.pad(), nullptr);
    EXPECT_EQ(p.pad()->width, r.w);
    EXPECT_EQ(p.pad()->padChar, r.c);
  }
}

FormatOptions opts(Maybe<Maybe<Char>> padding, Maybe<Int> width) {
  return MkFormatOptions(defaultTimeLocale(), padding, width);
}

TEST(FmtPadding, FormatNumberStdAndFormatString) {
  auto f = formatNumberStd(4, [](const Integer& n) { return n; });
  const Maybe<Maybe<Char>> none, dash = Maybe<Char>(), under = Maybe<Char>(U' '), zero = Maybe<Char>(U'0');
  Integer n(987);
  EXPECT_EQ(f(opts(none, Nothing), n), "987");
  EXPECT_EQ(f(opts(zero, Nothing), n), "0987");
  EXPECT_EQ(f(opts(under, Nothing), n), " 987");
  EXPECT_EQ(f(opts(dash, Nothing), n), "987");
  EXPECT_EQ(f(opts(none, 5), n), "00987");
  EXPECT_EQ(f(opts(none, 2), n), "0987");
  EXPECT_EQ(f(opts(dash, 6), n), "   987");
  EXPECT_EQ(f(opts(zero, Nothing), Integer(-5)), "-0005");

  auto s = formatString([](const TimeLocale&, const String& t) { return t; });
  EXPECT_EQ(s(opts(none, Nothing), String("x")), "x");
  EXPECT_EQ(s(opts(none, 3), String("x")), "  x");
  EXPECT_EQ(s(opts(zero, 3), String("x")), "00x");
  EXPECT_EQ(s(opts(none, 3), String("longer")), "longer");

  auto g = formatNumber(true, 2, U'0', [](Int k) { return k; });
  EXPECT_EQ(g(opts(none, Nothing), Int(7)), "07");
  EXPECT_EQ(g(opts(dash, Nothing), Int(7)), "7");
  EXPECT_EQ(g(opts(zero, 2), Int(-5)), "-05");
}

Pico picos(Int64 n) { return MkFixed<E12>(Integer(n)); }

TEST(FmtPadding, PaddedFixed) {
  EXPECT_EQ(showPaddedFixed(NoPad, NoPad, picos(5250000000000)), "5.25");
  EXPECT_EQ(showPaddedFixed(NoPad, NoPad, picos(5000000000000)), "5");
  EXPECT_EQ(showPaddedFixed(Pad(2, U'0'), NoPad, picos(5250000000000)), "05.25");
  EXPECT_EQ(showPaddedFixed(NoPad, NoPad, picos(-500000000000)), "-0.5");
  EXPECT_EQ(showPaddedFixed(Pad(3, U'0'), Pad(2, U'0'), picos(-1250000000000)), "-001.25");
  EXPECT_EQ(showPaddedFixed(NoPad, Pad(0, U'0'), picos(1250000000000)), "1");  // no digits, no point
  EXPECT_EQ(showPaddedFixed(NoPad, NoPad, MkFixed<E2>(Integer(-1005))), "-10.05");

  EXPECT_EQ(showPaddedFixedFraction(Pad(2, U'0'), picos(125000000000)), "12");  // cut, not rounded
  EXPECT_EQ(showPaddedFixedFraction(Pad(5, U'0'), picos(125000000000)), "12500");
  EXPECT_EQ(showPaddedFixedFraction(Pad(5, U' '), picos(125000000000)), "125  ");
  EXPECT_EQ(showPaddedFixedFraction(NoPad, picos(125000000000)), "125");
  EXPECT_EQ(showPaddedFixedFraction(Pad(3, U'0'), picos(7000000000000)), "000");
  EXPECT_EQ(showPaddedFixedFraction(NoPad, picos(7000000000000)), "");
  EXPECT_EQ(showPaddedFixedFraction(NoPad, picos(-1)), "000000000001");
  EXPECT_EQ(showPaddedFixedFraction(Pad(-3, U'0'), picos(1)), "");
  // Beyond 64 bits of picoseconds.
  Pico big = MkFixed<E12>(Integer(Int64(1) << 62) * Integer(1000) + Integer(5));
  EXPECT_EQ(showPaddedFixedFraction(NoPad, big), "427387904005");
  EXPECT_EQ(showPaddedFixed(NoPad, Pad(3, U'0'), big), "4611686018.427");
}

}  // namespace test_fmt_driver
