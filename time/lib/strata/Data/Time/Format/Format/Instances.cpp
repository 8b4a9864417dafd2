#include "strata/Data/Time/Format/Format/Instances.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Calendar/Month.hpp"
#include "strata/Data/Time/Calendar/OrdinalDate.hpp"
#include "strata/Data/Time/Calendar/WeekDate.hpp"
#include "strata/Data/Time/Clock/POSIX.hpp"
#include "strata/Data/Char.hpp"
#include "private/Data/Time/Format/Cache.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

namespace strata::time {

namespace {

using detail::format::appendNumber;
using detail::format::appendString;
using detail::format::expandAs;
using detail::format::expandPaddedAs;

// A number letter's defaults: never truncating, with the given padding.
constexpr FormatDefaults number(bool padByDefault, Int width, Char c) { return {false, padByDefault, width, c}; }
// Durations' numbers: unpadded unless asked, then zeros to the width.
constexpr FormatDefaults durationNumber(Int width) { return {false, false, width, U'0'}; }

// A set of ASCII letters as a bit mask: a lookup costs no scan.
class LetterSet {
 public:
  constexpr LetterSet(std::string_view letters) {  // NOLINT: built from its letters
    for (char ch : letters) {
      auto k = static_cast<unsigned>(ch);
      (k < 64 ? lo_ : hi_) |= Word64(1) << (k & 63);
    }
  }
  constexpr bool has(Char c) const {
    if (c >= 128) return false;
    auto k = static_cast<unsigned>(c);
    return (((k < 64 ? lo_ : hi_) >> (k & 63)) & 1) != 0;
  }

 private:
  Word64 lo_ = 0;
  Word64 hi_ = 0;
};

constexpr bool inSet(Char c, const LetterSet& letters) { return letters.has(c); }

constexpr LetterSet monthLetters{"YyCmBbh"};
constexpr LetterSet dayOwnLetters{"DFxdejGgfVuaAUwW"};
constexpr LetterSet timeOfDayLetters{"HkIlMSqQpPRTXr"};
constexpr LetterSet zoneLetters{"zZ"};
constexpr LetterSet durationLetters{"wdDhHmMsS"};
constexpr LetterSet calendarMonthLetters{"ybB"};
constexpr LetterSet calendarDayLetters{"wdD"};
constexpr LetterSet dayOfWeekLetters{"uwaA"};

bool isDayLetter(Char c) { return inSet(c, dayOwnLetters) || inSet(c, monthLetters); }
bool isLocalLetter(Char c) { return isDayLetter(c) || inSet(c, timeOfDayLetters); }

using Names = std::vector<std::pair<String, String>>;

// The pair at position i of a locale's name list; a short list raises the
// list-index error at this call site.
const std::pair<String, String>& nameAt(const Names& names, Int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= names.size()) {
    SrcLoc site{"time", "Data.Time.Format.Format.Instances", "time/lib/strata/Data/Time/Format/Format/Instances.cpp",
                51, 5, 51, 29};
    error("Prelude.!!: index too large", CallStack{{"!!", site}});
  }
  return names[static_cast<std::size_t>(i)];
}

// ---------------------------------------------------------------------------
// Calendar letters

bool monthLetter(Char c, const FormatOptions& o, const Integer& year, Int month, FormatOutput& out) {
  switch (c) {
    case U'Y': appendNumber(o, number(false, 4, U'0'), year, out); return true;
    case U'y': appendNumber(o, number(true, 2, U'0'), mod100(year), out); return true;
    case U'C': appendNumber(o, number(false, 2, U'0'), div100(year), out); return true;
    case U'm': appendNumber(o, number(true, 2, U'0'), month, out); return true;
    case U'B': appendString(o, nameAt(o.foLocale.months, month - 1).first, out); return true;
    case U'b':
    case U'h': appendString(o, nameAt(o.foLocale.months, month - 1).second, out); return true;
    default: return false;
  }
}

struct Ymd {
  Integer year;
  Int month;
  Int day;
};

// The Gregorian date of d, into the call's cache when the count is small.
[[gnu::noinline]] Ymd gregorianMiss(detail::format::Context* ctx, const Day& d) {
  auto [y, m, dd] = toGregorian(d);
  if (ctx != nullptr && d.toModifiedJulianDay.isSmall() && y.fitsInt64()) {
    ctx->haveDate = true;
    ctx->dateMjd = d.toModifiedJulianDay.smallValue();
    ctx->year = y.toInt64Wrap();
    ctx->month = m;
    ctx->day = dd;
  }
  return {std::move(y), m, dd};
}

// toGregorian, remembered for the rest of the formatTime call.
inline Ymd gregorianOf(const FormatOptions& o, const Day& d) {
  detail::format::Context* ctx = o.context;
  const Integer& n = d.toModifiedJulianDay;
  if (ctx != nullptr && ctx->haveDate && n.isSmall() && ctx->dateMjd == n.smallValue())
    return {Integer(ctx->year), ctx->month, ctx->day};
  return gregorianMiss(ctx, d);
}

Int sundayFirstIndex(DayOfWeek w) { return civil::weekdayNumber(w) % 7; }

// The week-date, ordinal and composite letters, apart from the common ones
// so that those stay a short path.
[[gnu::noinline]] bool dayLetterRare(Char c, const FormatOptions& o, const Day& d, FormatOutput& out) {
  switch (c) {
    case U'D': expandPaddedAs(o, "%m/%d/%y", d, out); return true;
    case U'F': expandPaddedAs(o, "%Y-%m-%d", d, out); return true;
    case U'x': expandPaddedAs(o, o.foLocale.dateFmt, d, out); return true;
    case U'j': appendNumber(o, number(true, 3, U'0'), toOrdinalDate(d).second, out); return true;
    case U'G': appendNumber(o, number(false, 4, U'0'), std::get<0>(toWeekDate(d)), out); return true;
    case U'g': appendNumber(o, number(true, 2, U'0'), mod100(std::get<0>(toWeekDate(d))), out); return true;
    case U'f': appendNumber(o, number(false, 2, U'0'), div100(std::get<0>(toWeekDate(d))), out); return true;
    case U'V': appendNumber(o, number(true, 2, U'0'), std::get<1>(toWeekDate(d)), out); return true;
    case U'u': appendNumber(o, number(true, 1, U'0'), std::get<2>(toWeekDate(d)), out); return true;
    case U'U': appendNumber(o, number(true, 2, U'0'), sundayStartWeek(d).first, out); return true;
    case U'W': appendNumber(o, number(true, 2, U'0'), mondayStartWeek(d).first, out); return true;
    default: return false;
  }
}

bool dayLetter(Char c, const FormatOptions& o, const Day& d, FormatOutput& out) {
  switch (c) {
    case U'd': appendNumber(o, number(true, 2, U'0'), gregorianOf(o, d).day, out); return true;
    case U'e': appendNumber(o, number(true, 2, U' '), gregorianOf(o, d).day, out); return true;
    case U'a': appendString(o, nameAt(o.foLocale.wDays, sundayFirstIndex(dayOfWeek(d))).second, out); return true;
    case U'A': appendString(o, nameAt(o.foLocale.wDays, sundayFirstIndex(dayOfWeek(d))).first, out); return true;
    case U'w': appendNumber(o, number(true, 1, U'0'), sundayFirstIndex(dayOfWeek(d)), out); return true;
    case U'Y':
    case U'y':
    case U'C':
    case U'm':
    case U'B':
    case U'b':
    case U'h': {
      // The month's letters on the day's month: its year and month of the year.
      Ymd g = gregorianOf(o, d);
      return monthLetter(c, o, g.year, g.month, out);
    }
    default: return dayLetterRare(c, o, d, out);
  }
}

// ---------------------------------------------------------------------------
// Times of day

Int hour12(Int h) {
  Int k = static_cast<Int>(static_cast<Word>(h) - 1u);
  return floorMod(k, 12) + 1;
}

// The fractions, the lower-case marker and the composites, and whole
// seconds beyond 64 bits of picoseconds, off the common path.
[[gnu::noinline]] bool timeOfDayLetterRare(Char c, const FormatOptions& o, const TimeOfDay& t, FormatOutput& out) {
  switch (c) {
    case U'S': appendNumber(o, number(true, 2, U'0'), div(t.todSec.value(), Integer(picosPerSecond)), out); return true;
    case U'q':
    case U'Q': {
      PadOption p = choosePadOption(FormatDefaults{true, c == U'q', 12, U'0'}, o);
      String digits;
      detail::format::appendPaddedFixedFraction(digits, p, t.todSec.value(), 12);
      if (c == U'Q' && !digits.empty()) out.put('.');
      out.append(digits);
      return true;
    }
    case U'P': {
      const auto& ap = o.foLocale.amPm;
      String lower;
      for (Char ch : codePoints(t.todHour < 12 ? ap.first : ap.second)) encodeChar(toLower(ch), lower);
      appendString(o, lower, out);
      return true;
    }
    case U'R': expandPaddedAs(o, "%H:%M", t, out); return true;
    case U'T': expandPaddedAs(o, "%H:%M:%S", t, out); return true;
    case U'X': expandPaddedAs(o, o.foLocale.timeFmt, t, out); return true;
    case U'r': expandPaddedAs(o, o.foLocale.time12Fmt, t, out); return true;
    default: return false;
  }
}

bool timeOfDayLetter(Char c, const FormatOptions& o, const TimeOfDay& t, FormatOutput& out) {
  switch (c) {
    case U'H': appendNumber(o, number(true, 2, U'0'), t.todHour, out); return true;
    case U'k': appendNumber(o, number(true, 2, U' '), t.todHour, out); return true;
    case U'I': appendNumber(o, number(true, 2, U'0'), hour12(t.todHour), out); return true;
    case U'l': appendNumber(o, number(true, 2, U' '), hour12(t.todHour), out); return true;
    case U'M': appendNumber(o, number(true, 2, U'0'), t.todMin, out); return true;
    case U'S': {
      const Integer& ps = t.todSec.value();
      if (!ps.fitsInt64()) return timeOfDayLetterRare(c, o, t, out);
      appendNumber(o, number(true, 2, U'0'), static_cast<Int>(floorDiv(ps.toInt64Wrap(), picosPerSecond)), out);
      return true;
    }
    case U'p': {
      const auto& ap = o.foLocale.amPm;
      appendString(o, t.todHour < 12 ? ap.first : ap.second, out);
      return true;
    }
    default: return timeOfDayLetterRare(c, o, t, out);
  }
}

// Which part of a compound time serves a letter: one lookup instead of
// asking each part's table in turn.
enum class Part : unsigned char { None, Day, TimeOfDay, Zone };
struct PartTable {
  Part part[128] = {};
  constexpr PartTable() {
    for (char ch : std::string_view("DFxdejGgfVuaAUwWYyCmBbh")) part[static_cast<unsigned char>(ch)] = Part::Day;
    for (char ch : std::string_view("HkIlMSqQpPRTXr")) part[static_cast<unsigned char>(ch)] = Part::TimeOfDay;
    for (char ch : std::string_view("zZ")) part[static_cast<unsigned char>(ch)] = Part::Zone;
  }
  constexpr Part of(Char c) const { return c < 128 ? part[c] : Part::None; }
};
constexpr PartTable parts;

// LocalTime's letters other than "c".
bool localLetter(Char c, const FormatOptions& o, const LocalTime& l, FormatOutput& out) {
  switch (parts.of(c)) {
    case Part::Day: return dayLetter(c, o, l.localDay, out);
    case Part::TimeOfDay: return timeOfDayLetter(c, o, l.localTimeOfDay, out);
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Zones

// An offset of m minutes, -6000 < m < 6000, under the default padding:
// exactly "+hhmm" or "+hh:mm", written without intermediate texts.
inline void appendShortOffset(bool extended, Int m, FormatOutput& out) {
  Int a = m < 0 ? -m : m;
  Int h = a / 60, mm = a % 60;
  char* d = out.room(6);
  char* e = d;
  *e++ = m < 0 ? '-' : '+';
  *e++ = static_cast<char>('0' + h / 10);
  *e++ = static_cast<char>('0' + h % 10);
  if (extended) *e++ = ':';
  *e++ = static_cast<char>('0' + mm / 10);
  *e++ = static_cast<char>('0' + mm % 10);
  out.commit(static_cast<std::size_t>(e - d));
}

void appendOffset(Bool extended, const FormatOptions& o, const TimeZone& z, FormatOutput& out) {
  Int m = z.timeZoneMinutes;
  if (o.modifiers.paddingKind == 0 && !o.modifiers.hasWidth && m > -6000 && m < 6000) {
    appendShortOffset(extended, m, out);
    return;
  }
  PadOption p = choosePadOption(number(true, extended ? 5 : 4, U'0'), o);
  out.append(timeZoneOffsetStringColonPad(extended, p, z));
}

bool zoneLetter(Bool alt, Char c, const FormatOptions& o, const TimeZone& z, FormatOutput& out) {
  if (c == U'z') {
    appendOffset(alt, o, z, out);
    return true;
  }
  if (c == U'Z') {
    // Which of the two renderings applies is decided per value.
    if (z.timeZoneName.empty())
      appendOffset(alt, o, z, out);
    else
      appendString(o, z.timeZoneName, out);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Durations, on their picosecond counts. Quotients truncate toward zero and
// remainders keep the sign of the duration.

constexpr Int64 psSecond = picosPerSecond;
constexpr Int64 psMinute = 60 * psSecond;
constexpr Int64 psHour = 60 * psMinute;
constexpr Int64 psDay = 24 * psHour;
constexpr Int64 psWeek = 7 * psDay;

Integer quotPs(const Integer& ps, Int64 unit) {
  if (ps.fitsInt64()) return Integer(ps.toInt64Wrap() / unit);
  return quot(ps, Integer(unit));
}

bool durationLetter(Bool alt, Char c, const FormatOptions& o, const Integer& ps, FormatOutput& out) {
  switch (c) {
    case U'w': appendNumber(o, durationNumber(1), quotPs(ps, psWeek), out); return true;
    case U'd': appendNumber(o, durationNumber(1), quotPs(ps, psDay), out); return true;
    case U'D': appendNumber(o, durationNumber(1), rem(quotPs(ps, psDay), Integer(7)), out); return true;
    case U'h': appendNumber(o, durationNumber(1), quotPs(ps, psHour), out); return true;
    case U'H': appendNumber(o, durationNumber(2), rem(quotPs(ps, psHour), Integer(24)), out); return true;
    case U'm': appendNumber(o, durationNumber(1), quotPs(ps, psMinute), out); return true;
    case U'M': appendNumber(o, durationNumber(2), rem(quotPs(ps, psMinute), Integer(60)), out); return true;
    case U's':
      if (alt) {
        PadOption frac = choosePadOption(FormatDefaults{true, false, 12, U'0'}, o);
        String text;
        detail::format::appendPaddedFixed(text, NoPad, frac, ps, 12);
        out.append(text);
      } else {
        appendNumber(o, durationNumber(1), quotPs(ps, psSecond), out);
      }
      return true;
    case U'S':
      if (alt) {
        PadOption frac = choosePadOption(FormatDefaults{true, false, 12, U'0'}, o);
        const auto* fp = frac.pad();
        PadOption whole = fp ? Pad(2, fp->padChar) : NoPad;
        String text;
        detail::format::appendPaddedFixed(text, whole, frac, rem(ps, Integer(psMinute)), 12);
        out.append(text);
      } else {
        appendNumber(o, durationNumber(2), rem(quotPs(ps, psSecond), Integer(60)), out);
      }
      return true;
    default: return false;
  }
}

bool calendarMonthsLetter(Char c, const FormatOptions& o, const Integer& months, FormatOutput& out) {
  switch (c) {
    case U'y': appendNumber(o, durationNumber(1), quot(months, Integer(12)), out); return true;
    case U'b': appendNumber(o, durationNumber(1), months, out); return true;
    case U'B': appendNumber(o, durationNumber(2), rem(months, Integer(12)), out); return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// The letter table of each type, with internal linkage so that the walk of
// formatInto inlines it; the exported formatLetter members forward here.

bool letters(Bool, Char c, const FormatOptions& o, const Month& x, FormatOutput& out) {
  if (!inSet(c, monthLetters)) return false;
  auto [y, m] = matchYearMonth(x);
  return monthLetter(c, o, y, m, out);
}

bool letters(Bool, Char c, const FormatOptions& o, const Day& x, FormatOutput& out) { return dayLetter(c, o, x, out); }

bool letters(Bool, Char c, const FormatOptions& o, const DayOfWeek& x, FormatOutput& out) {
  switch (c) {
    case U'u': appendNumber(o, number(true, 1, U'0'), civil::weekdayNumber(x), out); return true;
    case U'w': appendNumber(o, number(true, 1, U'0'), sundayFirstIndex(x), out); return true;
    case U'a': appendString(o, nameAt(o.foLocale.wDays, sundayFirstIndex(x)).second, out); return true;
    case U'A': appendString(o, nameAt(o.foLocale.wDays, sundayFirstIndex(x)).first, out); return true;
    default: return false;
  }
}

bool letters(Bool, Char c, const FormatOptions& o, const TimeOfDay& x, FormatOutput& out) {
  return timeOfDayLetter(c, o, x, out);
}

bool letters(Bool, Char c, const FormatOptions& o, const LocalTime& x, FormatOutput& out) {
  if (c == U'c') {
    // Unpadded: a width or padding modifier written with %c has no effect.
    expandAs(o, o.foLocale.dateTimeFmt, x, out);
    return true;
  }
  return localLetter(c, o, x, out);
}

bool letters(Bool alt, Char c, const FormatOptions& o, const TimeZone& x, FormatOutput& out) {
  return zoneLetter(alt, c, o, x, out);
}

// "c" and "s" of a zoned time, off the common path.
[[gnu::noinline]] bool zonedLetterRare(Char c, const FormatOptions& o, const ZonedTime& x, FormatOutput& out) {
  if (c == U'c') {
    expandPaddedAs(o, o.foLocale.dateTimeFmt, x, out);
    return true;
  }
  if (c == U's') {
    Integer secs = time::floor<Integer>(utcTimeToPOSIXSeconds(zonedTimeToUTC(x)));
    appendNumber(o, number(true, 1, U'0'), secs, out);
    return true;
  }
  return false;
}

bool letters(Bool alt, Char c, const FormatOptions& o, const ZonedTime& x, FormatOutput& out) {
  switch (parts.of(c)) {
    case Part::Day: return dayLetter(c, o, x.zonedTimeToLocalTime.localDay, out);
    case Part::TimeOfDay: return timeOfDayLetter(c, o, x.zonedTimeToLocalTime.localTimeOfDay, out);
    case Part::Zone: return zoneLetter(alt, c, o, x.zonedTimeZone, out);
    default: return zonedLetterRare(c, o, x, out);
  }
}

bool letters(Bool alt, Char c, const FormatOptions& o, const NominalDiffTime& x, FormatOutput& out) {
  return durationLetter(alt, c, o, x.picos(), out);
}

bool letters(Bool alt, Char c, const FormatOptions& o, const DiffTime& x, FormatOutput& out) {
  return durationLetter(alt, c, o, x.picos(), out);
}

bool letters(Bool, Char c, const FormatOptions& o, const CalendarDiffDays& x, FormatOutput& out) {
  if (calendarMonthsLetter(c, o, x.cdMonths, out)) return true;
  switch (c) {
    case U'w': appendNumber(o, durationNumber(1), quot(x.cdDays, Integer(7)), out); return true;
    case U'd': appendNumber(o, durationNumber(1), x.cdDays, out); return true;
    case U'D': appendNumber(o, durationNumber(1), rem(x.cdDays, Integer(7)), out); return true;
    default: return false;
  }
}

bool letters(Bool alt, Char c, const FormatOptions& o, const CalendarDiffTime& x, FormatOutput& out) {
  return calendarMonthsLetter(c, o, x.ctMonths, out) || durationLetter(alt, c, o, x.ctTime.picos(), out);
}

// ---------------------------------------------------------------------------
// The common letters of a calendar instant, written straight from fields
// computed once per call. A quick writer takes a bare letter (no modifier,
// width or "E") whose field is in the usual range; every other case goes to
// the type's table, so the text is the table's always.

struct Stamp {
  bool haveDate = false;  // year, month and day are set
  bool haveTime = false;  // hour, minute and second are set, each of two digits
  Int64 year = 0;
  Int month = 0;
  Int day = 0;
  Int hour = 0;
  Int minute = 0;
  Int second = 0;
  const Day* date = nullptr;       // for the weekday, with haveDate
  const TimeZone* zone = nullptr;  // null for a type without zone letters
};

// The date fields of a day within 64 bits; the calendar's conversion in
// line, as the rest of the fixed text is.
[[gnu::flatten]] void stampDate(Stamp& s, const Day& d) {
  const Integer& n = d.toModifiedJulianDay;
  if (!n.isSmall()) return;
  auto [y, m, dd] = toGregorian(d);
  if (!y.isSmall()) return;
  s.haveDate = true;
  s.year = y.smallValue();
  s.month = m;
  s.day = dd;
  s.date = &d;
}
// The stamp's date for the table's letters, through the call's date cache.
void shareDate(const Stamp& s, detail::format::Context& ctx) {
  if (!s.haveDate) return;
  ctx.haveDate = true;
  ctx.dateMjd = s.date->toModifiedJulianDay.smallValue();
  ctx.year = s.year;
  ctx.month = s.month;
  ctx.day = s.day;
}

void stampTime(Stamp& s, const TimeOfDay& t) {
  const Integer& ps = t.todSec.value();
  if (!ps.isSmall()) return;
  const auto second = static_cast<Int>(floorDiv(ps.smallValue(), picosPerSecond));
  // A time of day is not checked as a whole: other fields are the table's.
  if (static_cast<Word>(t.todHour) > 99 || static_cast<Word>(t.todMin) > 99 || static_cast<Word>(second) > 99)
    return;
  s.haveTime = true;
  s.hour = t.todHour;
  s.minute = t.todMin;
  s.second = second;
}

// v of 0..99 as two characters, the first the lead for v below 10.
inline bool twoDigits(FormatOutput& out, Int v, char lead) {
  if (v < 0 || v > 99) return false;
  char* d = out.room(2);
  d[0] = v < 10 ? lead : detail::format::digitPairs[2 * v];
  d[1] = detail::format::digitPairs[2 * v + 1];
  out.commit(2);
  return true;
}

inline bool nameOf(FormatOutput& out, const Names& names, Int i, bool full) {
  // A short list is the table's to report.
  if (static_cast<std::size_t>(i) >= names.size()) return false;
  const auto& p = names[static_cast<std::size_t>(i)];
  out.append(full ? p.first : p.second);
  return true;
}

// The bare letter's text by the table's defaults, or false.
[[gnu::always_inline]] inline bool quickLetter(char c, const Stamp& s, const TimeLocale& l, FormatOutput& out) {
  switch (c) {
    case 'Y': {
      // Unpadded by default, so only four-digit years are exactly four characters.
      if (!s.haveDate || s.year < 1000 || s.year > 9999) return false;
      auto y = static_cast<Int>(s.year);
      twoDigits(out, y / 100, '0');
      twoDigits(out, y % 100, '0');
      return true;
    }
    case 'm': return s.haveDate && twoDigits(out, s.month, '0');
    case 'd': return s.haveDate && twoDigits(out, s.day, '0');
    case 'e': return s.haveDate && twoDigits(out, s.day, ' ');
    case 'a': return s.haveDate && nameOf(out, l.wDays, sundayFirstIndex(dayOfWeek(*s.date)), false);
    case 'A': return s.haveDate && nameOf(out, l.wDays, sundayFirstIndex(dayOfWeek(*s.date)), true);
    case 'b':
    case 'h': return s.haveDate && nameOf(out, l.months, s.month - 1, false);
    case 'B': return s.haveDate && nameOf(out, l.months, s.month - 1, true);
    case 'H': return s.haveTime && twoDigits(out, s.hour, '0');
    case 'M': return s.haveTime && twoDigits(out, s.minute, '0');
    case 'S': return s.haveTime && twoDigits(out, s.second, '0');
    case 'z':
    case 'Z': {
      if (s.zone == nullptr) return false;
      Int m = s.zone->timeZoneMinutes;
      if (c == 'Z' && !s.zone->timeZoneName.empty()) {
        out.append(s.zone->timeZoneName);
        return true;
      }
      if (m <= -6000 || m >= 6000) return false;
      appendShortOffset(false, m, out);
      return true;
    }
    default: return false;
  }
}

// A format as the quick writers take it, compiled once per thread: its
// pieces of literal text, bare letters and other % directives in order, each
// a range of the format's bytes. When every piece is literal text or a bare
// letter of two or four digits, each letter at most once, also the whole
// text with the digits' places left open, which a stamp whose fields are in
// range fills in place.
struct QuickStep {
  enum class Kind : unsigned char { Text, Bare, Directive };
  Kind kind;
  char letter;  // Bare
  std::uint32_t from, len;
};

// The stamp fields a fixed text shows, two characters each.
namespace fields {
enum Field : unsigned char { century, yearOfCentury, month, day, daySpaced, hour, minute, second, count };
}  // namespace fields
using fields::Field;
// The letters of the fields from Month on, in their order.
constexpr std::string_view twoDigitLetters = "mdeHMS";

struct QuickFormat {
  std::vector<QuickStep> steps;
  bool fixed = false;
  bool needsDate = false, needsYear = false, needsTime = false;
  std::uint32_t width = 0;
  // The fixed text, a whole number of words, so that it is copied by words,
  // and where each field stands in it; a field the text lacks is written
  // to the spare bytes after it (noPlace), which are not committed.
  static constexpr std::size_t maxFixed = FormatOutput::kRoom - 2;
  static constexpr std::uint8_t noPlace = maxFixed;
  std::array<std::uint64_t, FormatOutput::kRoom / 8> text{};
  std::array<std::uint8_t, fields::count> at{};
};

// Longer formats walk as they are: a hostile one costs the walk, never the
// thread's memory.
constexpr std::size_t maxCompiled = 256;

void compileQuick(std::string_view fmt, QuickFormat& q) {
  q = QuickFormat();
  const std::size_t n = fmt.size();
  auto piece = [&](QuickStep::Kind k, char c, std::size_t from, std::size_t to) {
    q.steps.push_back({k, c, static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to - from)});
  };
  for (std::size_t i = 0; i < n;) {
    std::size_t p = fmt.find('%', i);
    if (p == std::string_view::npos) p = n;
    if (p > i) piece(QuickStep::Kind::Text, 0, i, p);
    if (p == n) break;
    if (p + 1 < n && detail::format::bareLetters.has(fmt[p + 1])) {
      piece(QuickStep::Kind::Bare, fmt[p + 1], p, p + 2);
      i = p + 2;
      continue;
    }
    detail::format::Specifier sp = detail::format::scanSpecifier(fmt, p);
    if (!sp.complete) {
      // As the walk has it: the "%" alone is text, and so is what follows.
      piece(QuickStep::Kind::Text, 0, p, p + 1);
      i = p + 1;
      continue;
    }
    piece(QuickStep::Kind::Directive, 0, p, sp.end);
    i = sp.end;
  }

  String text;
  q.at.fill(QuickFormat::noPlace);
  auto place = [&](Field f) {
    if (q.at[f] != QuickFormat::noPlace) return false;
    q.at[f] = static_cast<std::uint8_t>(text.size());
    text.append(2, '0');
    return true;
  };
  for (const QuickStep& st : q.steps) {
    if (st.kind == QuickStep::Kind::Text) {
      text.append(fmt.substr(st.from, st.len));
    } else if (st.kind == QuickStep::Kind::Directive) {
      return;
    } else if (st.letter == 'Y') {
      if (!place(fields::century) || !place(fields::yearOfCentury)) return;
      q.needsYear = q.needsDate = true;
    } else if (std::size_t k = twoDigitLetters.find(st.letter); k != std::string_view::npos) {
      if (!place(static_cast<Field>(fields::month + k))) return;
      (k < 3 ? q.needsDate : q.needsTime) = true;
    } else {
      return;
    }
    if (text.size() > QuickFormat::maxFixed) return;
  }
  q.fixed = true;
  q.width = static_cast<std::uint32_t>(text.size());
  std::memcpy(q.text.data(), text.data(), text.size());
}

[[gnu::always_inline]] inline const QuickFormat* quickFormatOf(std::string_view fmt) {
  if (fmt.size() > maxCompiled) return nullptr;
  return &detail::format::FormatCache<QuickFormat>::find(
      fmt, [](const QuickFormat&) { return true; }, [&](QuickFormat& q) { compileQuick(fmt, q); });
}

constexpr char spacedDigits[] = " 0 1 2 3 4 5 6 7 8 9";

// The fixed text of q with the stamp's fields into d, which has room for
// FormatOutput::kRoom bytes; false when the stamp lacks a field the text
// has, or a year of four digits: then the steps decide.
[[gnu::always_inline]] inline bool writeFixed(const QuickFormat& q, const Stamp& s, char* d) {
  if ((q.needsDate && !s.haveDate) || (q.needsTime && !s.haveTime)) return false;
  const bool fourDigits = s.year >= 1000 && s.year <= 9999;
  if (q.needsYear && !fourDigits) return false;
  const auto y = static_cast<std::size_t>(fourDigits ? s.year : 0);
  for (std::size_t k = 0; k * 8 < q.width; ++k) std::memcpy(d + 8 * k, &q.text[k], 8);
  // Every field, of two digits or 0 when not set, the day also led by a space.
  const char* const pairs = detail::format::digitPairs;
  auto put = [&](Field f, const char* two) { std::memcpy(d + q.at[f], two, 2); };
  put(fields::century, pairs + 2 * (y / 100));
  put(fields::yearOfCentury, pairs + 2 * (y % 100));
  put(fields::month, pairs + 2 * s.month);
  put(fields::day, pairs + 2 * s.day);
  put(fields::daySpaced, (s.day < 10 ? spacedDigits : pairs) + 2 * s.day);
  put(fields::hour, pairs + 2 * s.hour);
  put(fields::minute, pairs + 2 * s.minute);
  put(fields::second, pairs + 2 * s.second);
  return true;
}

// The fixed text of fmt's compiled form, when it has one and the stamp's
// fields fit it.
[[gnu::always_inline]] inline bool quickFixed(std::string_view fmt, const Stamp& s, FormatOutput& out) {
  const QuickFormat* q = quickFormatOf(fmt);
  if (!q || !q->fixed || !writeFixed(*q, s, out.room(FormatOutput::kRoom))) return false;
  out.commit(q->width);
  return true;
}

// formatTime's text of a value with stamp s: the fixed text made at its
// size, else what formatInto writes.
template <class T>
[[gnu::always_inline]] inline String stampedText(const TimeLocale& l, std::string_view fmt, const T& x,
                                                 const Stamp& s) {
  const QuickFormat* q = quickFormatOf(fmt);
  if (char d[FormatOutput::kRoom]; q && q->fixed && writeFixed(*q, s, d)) return String(d, q->width);
  String text;
  FormatOutput w(text);
  detail::format::Context ctx;
  FormatTime<T>::formatInto(l, fmt, x, ctx, w);
  return w.take();
}

// The format's steps (or the walk, for a format not compiled) with the
// quick writers first; other(alt, c, options, out) renders the rest. Out of
// line, so that the fixed text before it runs with a short entry and exit.
template <class Other>
[[gnu::noinline]] void walkStamped(const TimeLocale& l, std::string_view fmt, const Stamp& s, Other&& other,
                                   detail::format::Context& ctx, FormatOutput& out) {
  auto quick = [&s, &l](char c, FormatOutput& w) { return quickLetter(c, s, l, w); };
  const QuickFormat* q = quickFormatOf(fmt);
  shareDate(s, ctx);
  if (!q) {
    detail::format::walk(l, fmt, other, quick, ctx, out);
    return;
  }
  const FormatOptions plain(l, 0, 0, false, 0, &ctx);
  for (const QuickStep& st : q->steps) {
    switch (st.kind) {
      case QuickStep::Kind::Text: out.append(fmt.substr(st.from, st.len)); break;
      case QuickStep::Kind::Bare:
        if (!quickLetter(st.letter, s, l, out)) other(false, static_cast<Char>(st.letter), plain, out);
        break;
      case QuickStep::Kind::Directive: detail::format::walk(l, fmt.substr(st.from, st.len), other, quick, ctx, out); break;
    }
  }
}

template <class T>
void walkLetters(const TimeLocale& l, std::string_view fmt, const T& x, detail::format::Context& ctx,
                 FormatOutput& out) {
  detail::format::walk(
      l, fmt, [&x](Bool alt, Char c, const FormatOptions& o, FormatOutput& w) { letters(alt, c, o, x, w); }, ctx,
      out);
}

}  // namespace

// ---------------------------------------------------------------------------

bool FormatTime<Month>::hasLetter(Bool, Char c) { return inSet(c, monthLetters); }
bool FormatTime<Day>::hasLetter(Bool, Char c) { return isDayLetter(c); }
bool FormatTime<DayOfWeek>::hasLetter(Bool, Char c) { return inSet(c, dayOfWeekLetters); }
bool FormatTime<TimeOfDay>::hasLetter(Bool, Char c) { return inSet(c, timeOfDayLetters); }
bool FormatTime<LocalTime>::hasLetter(Bool, Char c) { return c == U'c' || isLocalLetter(c); }
bool FormatTime<TimeZone>::hasLetter(Bool, Char c) { return inSet(c, zoneLetters); }
bool FormatTime<ZonedTime>::hasLetter(Bool, Char c) {
  return c == U'c' || c == U's' || isLocalLetter(c) || inSet(c, zoneLetters);
}
bool FormatTime<UTCTime>::hasLetter(Bool alt, Char c) { return FormatTime<ZonedTime>::hasLetter(alt, c); }
bool FormatTime<UniversalTime>::hasLetter(Bool alt, Char c) { return FormatTime<LocalTime>::hasLetter(alt, c); }
bool FormatTime<NominalDiffTime>::hasLetter(Bool, Char c) { return inSet(c, durationLetters); }
bool FormatTime<DiffTime>::hasLetter(Bool, Char c) { return inSet(c, durationLetters); }
bool FormatTime<CalendarDiffDays>::hasLetter(Bool, Char c) {
  return inSet(c, calendarMonthLetters) || inSet(c, calendarDayLetters);
}
bool FormatTime<CalendarDiffTime>::hasLetter(Bool, Char c) {
  return inSet(c, calendarMonthLetters) || inSet(c, durationLetters);
}

ZonedTime FormatTime<UTCTime>::formatAs(const UTCTime& x) { return ZonedTime(utcToLocalTime(utc, x), utc); }
LocalTime FormatTime<UniversalTime>::formatAs(const UniversalTime& x) { return ut1ToLocalTime(Rational(0), x); }

bool FormatTime<LocalTime>::formatLetter(Bool alt, Char c, const FormatOptions& o, const LocalTime& x,
                                         FormatOutput& out) {
  return letters(alt, c, o, x, out);
}
bool FormatTime<ZonedTime>::formatLetter(Bool alt, Char c, const FormatOptions& o, const ZonedTime& x,
                                         FormatOutput& out) {
  return letters(alt, c, o, x, out);
}

namespace {
// The stamp of a value whose fields are its own.
[[gnu::always_inline]] inline Stamp stampOf(const Day& x) {
  Stamp s;
  stampDate(s, x);
  return s;
}
[[gnu::always_inline]] inline Stamp stampOf(const TimeOfDay& x) {
  Stamp s;
  stampTime(s, x);
  return s;
}
[[gnu::always_inline]] inline Stamp stampOf(const LocalTime& x) {
  Stamp s;
  stampDate(s, x.localDay);
  stampTime(s, x.localTimeOfDay);
  return s;
}
[[gnu::always_inline]] inline Stamp stampOf(const ZonedTime& x) {
  Stamp s = stampOf(x.zonedTimeToLocalTime);
  s.zone = &x.zonedTimeZone;
  return s;
}
}  // namespace

// formatInto and formatText of such a value: the fixed text, else the
// steps with its letters.
#define STRATA_FORMAT_STAMPED(T)                                                                    \
  void FormatTime<T>::formatInto(const TimeLocale& l, std::string_view fmt, const T& x,            \
                                 detail::format::Context& ctx, FormatOutput& out) {                  \
    const Stamp s = stampOf(x);                                                                     \
    if (quickFixed(fmt, s, out)) return;                                                            \
    auto own = [&x](Bool alt, Char c, const FormatOptions& o, FormatOutput& w) { letters(alt, c, o, x, w); }; \
    walkStamped(l, fmt, s, own, ctx, out);                                                          \
  }                                                                                                 \
  String FormatTime<T>::formatText(const TimeLocale& l, std::string_view fmt, const T& x) {        \
    return stampedText(l, fmt, x, stampOf(x));                                                      \
  }
STRATA_FORMAT_STAMPED(Day)
STRATA_FORMAT_STAMPED(TimeOfDay)
STRATA_FORMAT_STAMPED(LocalTime)
STRATA_FORMAT_STAMPED(ZonedTime)
#undef STRATA_FORMAT_STAMPED

namespace {
// Within the day the instant in utc has the day and the clock of x as they
// are; false for a leap second or an unnormalised time, which move fields
// between the day and the time of day.
[[gnu::always_inline]] inline bool stampUTC(Stamp& s, const UTCTime& x) {
  const Integer& ps = x.utctDayTime.picos();
  if (!ps.isSmall() || ps.smallValue() < 0 || ps.smallValue() >= psDay) return false;
  stampDate(s, x.utctDay);
  const auto secs = static_cast<Word32>(ps.smallValue() / psSecond);
  s.haveTime = true;
  s.hour = static_cast<Int>(secs / 3600);
  s.minute = static_cast<Int>(secs / 60 % 60);
  s.second = static_cast<Int>(secs % 60);
  s.zone = &utc;
  return true;
}
}  // namespace

void FormatTime<UTCTime>::formatInto(const TimeLocale& l, std::string_view fmt, const UTCTime& x,
                                     detail::format::Context& ctx, FormatOutput& out) {
  Stamp s;
  if (!stampUTC(s, x)) {
    // The conversion decides.
    ZonedTime z = formatAs(x);
    FormatTime<ZonedTime>::formatInto(l, fmt, z, ctx, out);
    return;
  }
  if (quickFixed(fmt, s, out)) return;
  walkStamped(
      l, fmt, s,
      [&x, zoned = Maybe<ZonedTime>()](Bool alt, Char c, const FormatOptions& o, FormatOutput& w) mutable {
        // The zoned time for the table's letters, made on the first one.
        if (!zoned) zoned.emplace(formatAs(x));
        letters(alt, c, o, *zoned, w);
      },
      ctx, out);
}

String FormatTime<UTCTime>::formatText(const TimeLocale& l, std::string_view fmt, const UTCTime& x) {
  // A time without a stamp has no fields: only a text of literals is fixed.
  Stamp s;
  stampUTC(s, x);
  return stampedText(l, fmt, x, s);
}

bool FormatTime<UTCTime>::formatLetter(Bool alt, Char c, const FormatOptions& o, const UTCTime& x,
                                       FormatOutput& out) {
  if (!hasLetter(alt, c)) return false;
  return letters(alt, c, o, formatAs(x), out);
}
bool FormatTime<UniversalTime>::formatLetter(Bool, Char c, const FormatOptions& o, const UniversalTime& x,
                                             FormatOutput& out) {
  if (!hasLetter(false, c)) return false;
  return letters(false, c, o, formatAs(x), out);
}

// The forwarding members of the types whose letters are their own.
#define STRATA_FORMAT_LETTERS(T)                                                                               \
  bool FormatTime<T>::formatLetter(Bool alt, Char c, const FormatOptions& o, const T& x, FormatOutput& out) {  \
    return letters(alt, c, o, x, out);                                                                         \
  }
#define STRATA_FORMAT_FORWARD(T)                                                                               \
  STRATA_FORMAT_LETTERS(T)                                                                                     \
  void FormatTime<T>::formatInto(const TimeLocale& l, std::string_view fmt, const T& x,                       \
                                 detail::format::Context& ctx, FormatOutput& out) {                             \
    walkLetters(l, fmt, x, ctx, out);                                                                          \
  }
STRATA_FORMAT_LETTERS(Day)
STRATA_FORMAT_LETTERS(TimeOfDay)
STRATA_FORMAT_FORWARD(Month)
STRATA_FORMAT_FORWARD(DayOfWeek)
STRATA_FORMAT_FORWARD(TimeZone)
STRATA_FORMAT_FORWARD(NominalDiffTime)
STRATA_FORMAT_FORWARD(DiffTime)
STRATA_FORMAT_FORWARD(CalendarDiffDays)
STRATA_FORMAT_FORWARD(CalendarDiffTime)
#undef STRATA_FORMAT_FORWARD
#undef STRATA_FORMAT_LETTERS

}  // namespace strata::time
