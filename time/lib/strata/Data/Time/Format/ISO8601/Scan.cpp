/*
 * Hand-written readers and printers for the fixed-width ISO 8601 forms. The scan functions move a
 * shared cursor p towards the end e, field by field, and the whole functions accept a result only
 * if the cursor stops exactly at the end. The direct printers go the other way: they check the
 * ranges, lay the text out in a stack buffer and append it to the output in one step, returning
 * false for values they do not cover.
 */
#include "private/Data/Time/Format/ISO8601/Scan.hpp"

#include "strata/Data/Time/Calendar/Gregorian.hpp"

namespace strata::time::detail::iso8601 {

namespace {

// The cast folds both bounds into one comparison: a character below '0' gives a negative
// difference, which wraps to a large unsigned value, so '/' becomes 255 and fails.
inline bool digitAt(const char* p) { return static_cast<unsigned char>(*p - '0') <= 9; }

// n digits at p as a number.
inline bool digits(const char*& p, const char* e, int n, Int& v) {
  // The cursor and v change only on success. Callers leave v uninitialised and rely on their ||
  // chains to stop before an unread field is used.
  if (e - p < n) return false;
  Int x = 0;
  for (int i = 0; i < n; ++i) {
    if (!digitAt(p + i)) return false;
    x = x * 10 + (p[i] - '0');
  }
  v = x;
  p += n;
  return true;
}

inline bool literal(const char*& p, const char* e, char c) {
  if (p == e || *p != c) return false;
  ++p;
  return true;
}

inline bool separator(FormatExtension fe, const char*& p, const char* e, char c) {
  // The basic form has no separator, so this succeeds without moving the cursor; a "-" or ":" that
  // is present then makes the next digits call fail.
  return fe == BasicFormat || literal(p, e, c);
}

}  // namespace

Maybe<Day> scanCalendarDate(FormatExtension fe, const char*& p, const char* e) {
  // A minus is optional, but a plus is left in place and fails as a digit. On failure p may
  // already have moved, so callers must give up rather than try another form from there.
  bool neg = literal(p, e, '-');
  Int y, m, d;
  if (!digits(p, e, 4, y) || !separator(fe, p, e, '-') || !digits(p, e, 2, m) || !separator(fe, p, e, '-') ||
      !digits(p, e, 2, d))
    return Nothing;
  // The digits only fix the shape; impossible dates such as 2023-02-30 are turned down here.
  return fromGregorianValid(Integer(neg ? -y : y), m, d);
}

Maybe<TimeOfDay> scanTimeOfDay(FormatExtension fe, const char*& p, const char* e) {
  Int h, m, s;
  if (!digits(p, e, 2, h) || !separator(fe, p, e, ':') || !digits(p, e, 2, m) || !separator(fe, p, e, ':') ||
      !digits(p, e, 2, s))
    return Nothing;
  Int64 frac = 0;
  if (p != e && (*p == '.' || *p == ',')) {
    ++p;
    // Every fraction length is a reading of the general reader; only the
    // longest can be followed by what comes next, which is never a digit.
    if (p == e || !digitAt(p)) return Nothing;
    int k = 0;
    // Digits beyond the twelfth are consumed but dropped, which keeps frac below 10^12 however
    // long the fraction is.
    for (; p != e && digitAt(p); ++p, ++k)
      if (k < 12) frac = frac * 10 + (*p - '0');
    // Scales a short fraction up to picoseconds: ".5" leaves frac 5 and k 1, and eleven more
    // factors of ten give 500000000000.
    for (; k < 12; ++k) frac *= 10;
  }
  // Two-digit fields can still hold values like 99, so the range check happens here; it also
  // admits 24:00:00 and seconds from 60 up to below 61.
  return isoMakeTimeOfDayValid(h, m, MkFixed<E12>(Integer(s * picosPerSecond + frac)));
}

Maybe<TimeZone> scanOffset(FormatExtension fe, const char*& p, const char* e) {
  if (p == e || (*p != '+' && *p != '-')) return Nothing;
  Int sign = *p == '-' ? -1 : 1;
  ++p;
  Int h, m = 0;
  if (!digits(p, e, 2, h)) return Nothing;
  // hh alone, or hh [":"] mm: which one is decided by what follows.
  if (p != e) {
    // Whatever follows the hours must be minutes, so an offset has to be the last item in the
    // text.
    if (!separator(fe, p, e, ':') || !digits(p, e, 2, m) || m > 59) return Nothing;
  }
  // The sign covers hours and minutes together: "-05:30" gives -(5 * 60 + 30) = -330 minutes, and
  // "+05" gives 300.
  return minutesToTimeZone(sign * (h * 60 + m));
}

namespace {
template <class T, class Scan>
Maybe<T> whole(std::string_view text, Scan scan) {
  const char* p = text.data();
  const char* e = p + text.size();
  Maybe<T> v = scan(p, e);
  // Leftover text is a failure, even after a valid value. The cursor is local, so a half-finished
  // scan leaves no trace.
  if (!v || p != e) return Nothing;
  return v;
}
}  // namespace

Maybe<Day> wholeCalendarDate(FormatExtension fe, std::string_view text) {
  return whole<Day>(text, [fe](const char*& p, const char* e) { return scanCalendarDate(fe, p, e); });
}
Maybe<TimeOfDay> wholeTimeOfDay(FormatExtension fe, std::string_view text) {
  return whole<TimeOfDay>(text, [fe](const char*& p, const char* e) { return scanTimeOfDay(fe, p, e); });
}
Maybe<TimeZone> wholeOffset(FormatExtension fe, std::string_view text) {
  return whole<TimeZone>(text, [fe](const char*& p, const char* e) { return scanOffset(fe, p, e); });
}

namespace {
Maybe<LocalTime> scanLocalTime(const char*& p, const char* e) {
  Maybe<Day> d = scanCalendarDate(ExtendedFormat, p, e);
  if (!d || !literal(p, e, 'T')) return Nothing;
  Maybe<TimeOfDay> t = scanTimeOfDay(ExtendedFormat, p, e);
  if (!t) return Nothing;
  return LocalTime(std::move(*d), std::move(*t));
}
}  // namespace

Maybe<LocalTime> wholeLocalTime(std::string_view text) { return whole<LocalTime>(text, scanLocalTime); }

Maybe<ZonedTime> wholeZonedTime(std::string_view text) {
  return whole<ZonedTime>(text, [](const char*& p, const char* e) -> Maybe<ZonedTime> {
    Maybe<LocalTime> l = scanLocalTime(p, e);
    if (!l) return Nothing;
    Maybe<TimeZone> z = scanOffset(ExtendedFormat, p, e);
    if (!z) return Nothing;
    return ZonedTime(std::move(*l), std::move(*z));
  });
}

Maybe<UTCTime> wholeUTCTime(std::string_view text) {
  return whole<UTCTime>(text, [](const char*& p, const char* e) -> Maybe<UTCTime> {
    Maybe<LocalTime> l = scanLocalTime(p, e);
    if (!l || !literal(p, e, 'Z')) return Nothing;
    // The conversion from local time, rather than a plain copy of fields, is what carries 24:00:00
    // over to midnight of the next day.
    return localTimeToUTC(utc, *l);
  });
}

}  // namespace strata::time::detail::iso8601

namespace strata::time::detail::iso8601 {

namespace {

// Needs v in 0 to 99; anything else would produce characters that are not digits.
inline char* put2(char* p, Int v) {
  p[0] = static_cast<char>('0' + v / 10);
  p[1] = static_cast<char>('0' + v % 10);
  return p + 2;
}

// "YYYY-MM-DDTHH:MM:SS[.f]" for a year of 0..9999 and picoseconds of a day
// below 86400 s; Nothing outside.
inline char* putLocal(char* p, const Day& day, Int64 picos) {
  auto [y, mo, d] = toGregorian(day);
  // isSmall must come first, since smallValue is read only for years that pass it. Four digits
  // also leave no room for a sign.
  if (!y.isSmall() || y.smallValue() < 0 || y.smallValue() > 9999) return nullptr;
  Int yy = y.smallValue();
  p = put2(p, yy / 100);
  p = put2(p, yy % 100);
  *p++ = '-';
  p = put2(p, mo);
  *p++ = '-';
  p = put2(p, d);
  *p++ = 'T';
  // Worked example: 45005.25 s gives secs 45005 and frac 250000000000, so 45005 / 3600 = 12, 45005
  // / 60 % 60 = 30 and 45005 % 60 = 5, printed as 12:30:05.25.
  Int64 secs = picos / picosPerSecond;
  Int64 frac = picos % picosPerSecond;
  p = put2(p, secs / 3600);
  *p++ = ':';
  p = put2(p, secs / 60 % 60);
  *p++ = ':';
  p = put2(p, secs % 60);
  if (frac != 0) {
    *p++ = '.';
    char f[12];
    // Filled from the right so that leading zeros survive; trailing ones are trimmed below, and as
    // frac was not zero that trimming stops at a digit.
    for (int i = 11; i >= 0; --i, frac /= 10) f[i] = static_cast<char>('0' + frac % 10);
    int n = 12;
    while (f[n - 1] == '0') --n;
    for (int i = 0; i < n; ++i) *p++ = f[i];
  }
  return p;
}

inline bool smallDayPicos(const Integer& ps, Int64& v) {
  if (!ps.isSmall()) return false;
  v = ps.smallValue();
  return v >= 0 && v < 86400 * picosPerSecond;
}

}  // namespace

bool printUTCTimeDirect(const UTCTime& t, String& out) {
  Int64 ps;
  if (!smallDayPicos(t.utctDayTime.picos(), ps)) return false;
  // The longest text is 10 + 1 + 8 characters, 13 for the fraction and one for "Z", 33 in all. No
  // terminator is written; e marks the end.
  char buf[48];
  char* e = putLocal(buf, t.utctDay, ps);
  if (!e) return false;
  *e++ = 'Z';
  out.append(buf, e);
  return true;
}

bool printLocalTimeDirect(const LocalTime& t, String& out) {
  const TimeOfDay& tod = t.localTimeOfDay;
  // 24:00:00 and leap seconds are refused because the fields are folded into one picosecond count:
  // 12:30:60 would come out as 12:31:00. out is untouched whenever false is returned.
  if (tod.todHour < 0 || tod.todHour > 23 || tod.todMin < 0 || tod.todMin > 59) return false;
  Int64 sec;
  if (!smallDayPicos(tod.todSec.value(), sec) || sec >= 60 * picosPerSecond) return false;
  char buf[48];
  char* e = putLocal(buf, t.localDay, (tod.todHour * 3600 + tod.todMin * 60) * picosPerSecond + sec);
  if (!e) return false;
  out.append(buf, e);
  return true;
}

}  // namespace strata::time::detail::iso8601
