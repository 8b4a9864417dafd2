#include "strata/Data/Time/Format/Parse/Instances.hpp"

#include "strata/Data/Time/Calendar/MonthDay.hpp"
#include "strata/Data/Time/Calendar/OrdinalDate.hpp"
#include "strata/Data/Time/Calendar/WeekDate.hpp"
#include "strata/Data/Time/Clock/POSIX.hpp"
#include "strata/Data/Char.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

namespace strata::time {

// ---------------------------------------------------------------------------
// Whole-text reading

namespace {

constexpr Int64 picosPerMinute = 60 * picosPerSecond;
constexpr Int64 picosPerHour = 3600 * picosPerSecond;

using detail::parse::asciiDigit;

void skipSpace(std::string_view s, std::size_t& pos) {
  while (pos < s.size()) {
    auto b = static_cast<unsigned char>(s[pos]);
    if (b < 0x80) {
      if (b != ' ' && static_cast<unsigned>(b) - '\t' > 4u) return;
      ++pos;
      continue;
    }
    std::size_t next = pos;
    if (!isSpace(decodeChar(s, next))) return;
    pos = next;
  }
}

struct NumberToken {
  bool negative = false;
  unsigned base = 10;
  std::string_view digits;
  std::string_view fraction;
};

// The token structure shared by every kind; the conversion is the kind's.
Maybe<NumberToken> scanNumber(std::string_view s, bool allowFraction) {
  const std::size_t n = s.size();
  std::size_t pos = 0;
  Int depth = 0;
  for (;;) {
    skipSpace(s, pos);
    if (pos < n && s[pos] == '(') {
      ++depth;
      ++pos;
    } else {
      break;
    }
  }
  NumberToken t;
  if (pos < n && s[pos] == '-') {
    t.negative = true;
    ++pos;
    skipSpace(s, pos);
  }
  if (pos >= n || !asciiDigit(s[pos])) return Nothing;
  auto prefixed = [&](char letter, bool (*digit)(Char)) {
    return s[pos] == '0' && pos + 2 < n && (s[pos + 1] | 0x20) == letter &&
           digit(static_cast<unsigned char>(s[pos + 2]));
  };
  bool (*isDigitOf)(Char) = nullptr;
  if (prefixed('x', [](Char c) { return isHexDigit(c); })) {
    t.base = 16;
    isDigitOf = [](Char c) { return isHexDigit(c); };
  } else if (prefixed('o', [](Char c) { return isOctDigit(c); })) {
    t.base = 8;
    isDigitOf = [](Char c) { return isOctDigit(c); };
  }
  if (isDigitOf) {
    pos += 2;
    std::size_t start = pos;
    while (pos < n && isDigitOf(static_cast<unsigned char>(s[pos]))) ++pos;
    t.digits = s.substr(start, pos - start);
  } else {
    std::size_t start = pos;
    while (pos < n && asciiDigit(s[pos])) ++pos;
    t.digits = s.substr(start, pos - start);
    // A point without a digit after it ends the token and is left over.
    if (allowFraction && pos + 1 < n && s[pos] == '.' && asciiDigit(s[pos + 1])) {
      start = ++pos;
      while (pos < n && asciiDigit(s[pos])) ++pos;
      t.fraction = s.substr(start, pos - start);
    }
  }
  for (; depth > 0; --depth) {
    skipSpace(s, pos);
    if (pos >= n || s[pos] != ')') return Nothing;
    ++pos;
  }
  skipSpace(s, pos);
  if (pos != n) return Nothing;
  return t;
}

inline unsigned digitValue(char c) {
  auto u = static_cast<unsigned char>(c);
  return u <= '9' ? u - '0' : (u | 0x20) - 'a' + 10;
}

Maybe<Int> tokenInt(const NumberToken& t) {
  const Word64 limit = t.negative ? (Word64(1) << 63) : (Word64(1) << 63) - 1;
  Word64 acc = 0;
  for (char c : t.digits) {
    if (__builtin_mul_overflow(acc, Word64(t.base), &acc) || __builtin_add_overflow(acc, digitValue(c), &acc) ||
        acc > limit)
      return Nothing;
  }
  return static_cast<Int>(t.negative ? Word64(0) - acc : acc);
}

Integer tokenMagnitude(const NumberToken& t) {
  if (t.base == 10 && t.digits.size() <= 18) {
    Int64 v = 0;
    for (char c : t.digits) v = v * 10 + (c - '0');
    return Integer(v);
  }
  if (t.base == 10) return *Integer::fromString(t.digits);
  // 15 hexadecimal or 20 octal digits fit 60 bits.
  const std::size_t chunk = t.base == 16 ? 15 : 20;
  const unsigned bits = t.base == 16 ? 4 : 3;
  Integer acc;
  std::string_view rest = t.digits;
  while (!rest.empty()) {
    std::size_t k = rest.size() < chunk ? rest.size() : chunk;
    Word64 part = 0;
    for (std::size_t i = 0; i < k; ++i) part = (part << bits) | digitValue(rest[i]);
    acc = acc * Integer(Int64(1) << (bits * k)) + Integer(part);
    rest.remove_prefix(k);
  }
  return acc;
}

Maybe<Integer> tokenInteger(const NumberToken& t) {
  Integer m = tokenMagnitude(t);
  return t.negative ? -m : m;
}

// The first twelve fraction digits as picoseconds, missing ones as zeros.
Int64 fractionPicos(std::string_view digits) {
  Int64 v = 0;
  for (std::size_t i = 0; i < 12; ++i) v = v * 10 + (i < digits.size() ? digits[i] - '0' : 0);
  return v;
}

// The texts the value parsers deliver: an optional "-" and up to 18
// digits, read without the token scan. False for anything else.
inline bool plainDigits(std::string_view text, Int64& out) {
  std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  std::size_t n = text.size() - i;
  if (n == 0 || n > 18) return false;
  Int64 v = 0;
  for (; i < text.size(); ++i) {
    auto d = static_cast<unsigned>(static_cast<unsigned char>(text[i])) - '0';
    if (d >= 10) return false;
    v = v * 10 + static_cast<Int64>(d);
  }
  out = text[0] == '-' ? -v : v;
  return true;
}

bool wholeInt(std::string_view text, Int& out) {
  Int64 v;
  if (plainDigits(text, v)) {
    out = v;
    return true;
  }
  auto t = scanNumber(text, false);
  if (!t) return false;
  auto n = tokenInt(*t);
  if (!n) return false;
  out = *n;
  return true;
}

}  // namespace

Maybe<Int> readWholeInt(std::string_view text) {
  Int v;
  if (!wholeInt(text, v)) return Nothing;
  return v;
}

Maybe<Integer> readWholeInteger(std::string_view text) {
  Int64 v;
  if (plainDigits(text, v)) return Integer(v);
  auto t = scanNumber(text, false);
  if (!t) return Nothing;
  return tokenInteger(*t);
}

Maybe<Integer> readWholePicoseconds(std::string_view text) {
  auto t = scanNumber(text, true);
  if (!t) return Nothing;
  Integer ps = tokenMagnitude(*t) * Integer(picosPerSecond) + Integer(fractionPicos(t->fraction));
  return t->negative ? -ps : ps;
}

// ---------------------------------------------------------------------------
// Names, markers and zone names

namespace {

// Equal after the simple upper-case mapping of every character of both.
bool caseFoldedEqual(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  // ASCII a byte at a time, the first difference found without decoding.
  for (; i < a.size() && j < b.size(); ++i, ++j) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[j]);
    if ((x | y) >= 0x80) break;
    if (x != y && (x | 0x20) != (y | 0x20)) return false;
    if (x != y && static_cast<unsigned>((x | 0x20) - 'a') >= 26u) return false;
  }
  while (i < a.size() && j < b.size()) {
    if (toUpper(decodeChar(a, i)) != toUpper(decodeChar(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

// Zero-based position of the first name equal to text, or -1.
Int findName(const std::vector<std::pair<String, String>>& names, bool abbreviated, std::string_view text) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const String& name = abbreviated ? names[i].second : names[i].first;
    if (caseFoldedEqual(name, text)) return static_cast<Int>(i);
  }
  return -1;
}

const TimeZone* findKnownZone(const TimeLocale& l, std::string_view text) {
  for (const TimeZone& z : l.knownTimeZones)
    if (caseFoldedEqual(z.timeZoneName, text)) return &z;
  return nullptr;
}

Maybe<Int> militaryMinutes(Char u) {
  if (u < U'A' || u > U'Z' || u == U'J') return Nothing;
  if (u <= U'I') return (Int(u) - 64) * 60;
  if (u <= U'M') return (Int(u) - 65) * 60;
  if (u <= U'Y') return (77 - Int(u)) * 60;
  return Int(0);
}

}  // namespace

Maybe<Int> zoneOffsetFromText(std::string_view text) {
  // Sign, two hour digits, an optional colon, two minute digits.
  if (text.size() != 5 && !(text.size() == 6 && text[3] == ':')) return Nothing;
  Int sign;
  if (text[0] == '+')
    sign = 1;
  else if (text[0] == '-')
    sign = -1;
  else
    return Nothing;
  std::size_t m = text.size() - 2;
  if (!asciiDigit(text[1]) || !asciiDigit(text[2]) || !asciiDigit(text[m]) || !asciiDigit(text[m + 1]))
    return Nothing;
  Int hours = (text[1] - '0') * 10 + (text[2] - '0');
  Int minutes = (text[m] - '0') * 10 + (text[m + 1] - '0');
  if (minutes > 59) return Nothing;
  return sign * (60 * hours + minutes);
}

Maybe<TimeZone> knownZoneNamed(const TimeLocale& l, std::string_view text) {
  if (const TimeZone* z = findKnownZone(l, text)) return *z;
  return Nothing;
}

Maybe<TimeZone> militaryZone(Char c) {
  Char u = toUpper(c);
  auto m = militaryMinutes(u);
  if (!m) return Nothing;
  return TimeZone(*m, false, encodeChar(u));
}

// ---------------------------------------------------------------------------
// Folds: the running state of each builder, fed one pair at a time.

namespace {

// The ranges the builders check numeric texts against, by letter; the
// matcher of readPTime drops digit texts outside them early (the windows).
constexpr Maybe<detail::parse::DigitWindow> dateLetterRange(Char c) {
  using W = detail::parse::DigitWindow;
  switch (c) {
    case U'm': return W{1, 12};
    case U'd': case U'e': return W{1, 31};
    case U'V': return W{1, 53};
    case U'U': case U'W': return W{0, 53};
    case U'u': return W{1, 7};
    case U'j': return W{1, 366};
    case U'w': return W{0, 6};
    default: return Nothing;
  }
}
constexpr Maybe<detail::parse::DigitWindow> clockLetterRange(Char c) {
  using W = detail::parse::DigitWindow;
  switch (c) {
    case U'H': case U'k': return W{0, 23};
    case U'I': case U'l': return W{1, 12};
    case U'M': return W{0, 59};
    case U'S': return W{0, 60};
    default: return Nothing;
  }
}

[[gnu::always_inline]] inline bool intIn(std::string_view text, Int lo, Int hi, Int& out) {
  Int v;
  // Most texts are two digits.
  if (unsigned d0, d1; text.size() == 2 && (d0 = static_cast<unsigned char>(text[0]) - unsigned('0')) < 10u &&
                       (d1 = static_cast<unsigned char>(text[1]) - unsigned('0')) < 10u)
    v = static_cast<Int>(d0 * 10 + d1);
  else if (!wholeInt(text, v))
    return false;
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}
// The number of a bounded letter's text, within the letter's range.
template <Char Letter>
[[gnu::always_inline]] inline bool letterNumber(std::string_view text, Int& out) {
  constexpr detail::parse::DigitWindow w = dateLetterRange(Letter) ? *dateLetterRange(Letter) : *clockLetterRange(Letter);
  return intIn(text, w.lo, w.hi, out);
}

template <class Sink>
bool otherDateComponents(const TimeLocale& l, Char letter, std::string_view text, Sink& sink);

// The components of one date pair, given to sink in order; false when the
// text cannot be used. Letters that are not date letters give none. The
// numeric month and day are read here, the rest apart.
template <class Sink>
[[gnu::always_inline]] inline bool dateComponents(const TimeLocale& l, Char letter, std::string_view text,
                                                  Sink& sink) {
  Int n = 0;
  switch (letter) {
    case U'm':
      if (!letterNumber<U'm'>(text, n)) return false;
      sink(daycomponent::YearMonth{n});
      return true;
    case U'd':
    case U'e':
      if (!letterNumber<U'd'>(text, n)) return false;
      sink(daycomponent::MonthDay{n});
      return true;
    default:
      return otherDateComponents(l, letter, text, sink);
  }
}

template <class Sink>
bool otherDateComponents(const TimeLocale& l, Char letter, std::string_view text, Sink& sink) {
  namespace dc = daycomponent;
  Int n = 0;
  switch (letter) {
    case U'C':
    case U'f': {
      auto v = readWholeInteger(text);
      if (!v) return false;
      sink(dc::Century{std::move(*v)});
      return true;
    }
    case U'Y':
    case U'G': {
      if (Int64 y; plainDigits(text, y)) {
        sink(dc::Century{Integer(detail::tod::floorDiv(y, 100))});
        sink(dc::CenturyYear{Integer(detail::tod::floorMod(y, 100))});
        return true;
      }
      auto v = readWholeInteger(text);
      if (!v) return false;
      auto [q, r] = divMod(*v, Integer(100));
      sink(dc::Century{std::move(q)});
      sink(dc::CenturyYear{std::move(r)});
      return true;
    }
    case U'y':
    case U'g': {
      auto v = readWholeInteger(text);
      if (!v) return false;
      sink(dc::CenturyYear{std::move(*v)});
      return true;
    }
    case U'B':
    case U'b':
      n = findName(l.months, letter == U'b', text);
      if (n < 0) return false;
      sink(dc::YearMonth{n + 1});
      return true;
    case U'V':
      if (!letterNumber<U'V'>(text, n)) return false;
      sink(dc::YearWeek{WeekType::ISOWeek, n});
      return true;
    case U'U':
      if (!letterNumber<U'U'>(text, n)) return false;
      sink(dc::YearWeek{WeekType::SundayWeek, n});
      return true;
    case U'W':
      if (!letterNumber<U'W'>(text, n)) return false;
      sink(dc::YearWeek{WeekType::MondayWeek, n});
      return true;
    case U'u':
      if (!letterNumber<U'u'>(text, n)) return false;
      sink(dc::WeekDay{n});
      return true;
    case U'a':
    case U'A':
      n = findName(l.wDays, letter == U'a', text);
      if (n < 0) return false;
      sink(dc::WeekDay{n == 0 ? 7 : n});
      return true;
    case U'j':
      if (!letterNumber<U'j'>(text, n)) return false;
      sink(dc::YearDay{n});
      return true;
    case U'w':
      if (!letterNumber<U'w'>(text, n)) return false;
      sink(dc::WeekDay{n == 0 ? 7 : n});
      return true;
    default:
      return true;
  }
}

// Keeps only what the builders read of the component list: the last century
// and year of the century, the first deciding form, the first month, and the
// last day of the month and day of the week.
struct DateFold {
  enum class Form { None, Month, YearDay, Week };

  Integer century, centuryYear;
  bool hasCentury = false, hasCenturyYear = false;
  Form form = Form::None;
  Int formValue = 0;
  WeekType weekType = WeekType::ISOWeek;
  Maybe<Int> firstMonth;
  Int monthDay = 1;
  Int weekDay = 4;

  void operator()(daycomponent::Century c) {
    century = std::move(c.n);
    hasCentury = true;
  }
  void operator()(daycomponent::CenturyYear c) {
    centuryYear = std::move(c.n);
    hasCenturyYear = true;
  }
  void operator()(daycomponent::YearMonth c) {
    decide(Form::Month, c.m);
    if (!firstMonth) firstMonth = c.m;
  }
  void operator()(daycomponent::MonthDay c) { monthDay = c.d; }
  void operator()(daycomponent::YearDay c) { decide(Form::YearDay, c.d); }
  void operator()(daycomponent::WeekDay c) { weekDay = c.d; }
  void operator()(daycomponent::YearWeek c) {
    if (form == Form::None) weekType = c.t;
    decide(Form::Week, c.w);
  }
  void decide(Form f, Int v) {
    if (form != Form::None) return;
    form = f;
    formValue = v;
  }

  // Without a century, 69..99 are 1969..1999 and the rest 20xx.
  Integer year() const {
    Integer yy = hasCenturyYear ? centuryYear : Integer(70);
    Integer c = hasCentury ? century : Integer(yy >= Integer(69) ? 19 : 20);
    return c * Integer(100) + yy;
  }

  Maybe<Day> day() const {
    Integer y = year();
    switch (form) {
      case Form::None:
      case Form::Month: {
        Int m = form == Form::None ? 1 : formValue;
        auto n = monthAndDayToDayOfYearValid(isLeapYear(y), m, monthDay);
        if (!n) return Nothing;
        return fromOrdinalDateValid(y, *n);
      }
      case Form::YearDay:
        return fromOrdinalDateValid(y, formValue);
      case Form::Week:
        switch (weekType) {
          case WeekType::ISOWeek:
            return fromWeekDateValid(y, formValue, weekDay);
          case WeekType::SundayWeek:
            return fromSundayStartWeekValid(y, formValue, detail::tod::floorMod(weekDay, 7));
          case WeekType::MondayWeek:
            return fromMondayStartWeekValid(y, formValue, weekDay);
        }
    }
    return Nothing;
  }

  Maybe<Month> month() const {
    if (firstMonth) return fromYearMonthValid(year(), *firstMonth);
    return YearMonth(year(), 1);
  }
};

// "q" and a non-empty "Q": the first twelve characters, zero-extended, read
// as a whole integer of picoseconds (0 when unreadable).
Integer fractionOfText(std::string_view text) {
  std::size_t end = 0;
  Int count = 0;
  while (end < text.size() && count < 12) {
    decodeChar(text, end);
    ++count;
  }
  String twelve(text.substr(0, end));
  twelve.append(static_cast<std::size_t>(12 - count), '0');
  auto f = readWholeInteger(twelve);
  return f ? std::move(*f) : Integer(0);
}

struct TodFold {
  Int hour = 0, minute = 0;
  Integer picos;

  // The numeric fields here, the rest apart.
  [[gnu::always_inline]] bool apply(const TimeLocale& l, Char letter, std::string_view text) {
    switch (letter) {
      case U'H':
      case U'k':
        return letterNumber<U'H'>(text, hour);
      case U'I':
      case U'l':
        return letterNumber<U'I'>(text, hour);
      case U'M':
        return letterNumber<U'M'>(text, minute);
      case U'S': {
        Int s = 0;
        if (!letterNumber<U'S'>(text, s)) return false;
        picos = Integer(s * picosPerSecond);
        return true;
      }
      default:
        return applyOther(l, letter, text);
    }
  }

  bool applyOther(const TimeLocale& l, Char letter, std::string_view text) {
    switch (letter) {
      case U'Q':
        if (text.empty()) return true;
        [[fallthrough]];
      case U'q':
        picos = div(picos, Integer(picosPerSecond)) * Integer(picosPerSecond) + fractionOfText(text);
        return true;
      case U'p':
      case U'P':
        if (caseFoldedEqual(text, l.amPm.first)) {
          hour = detail::tod::floorMod(hour, 12);
          return true;
        }
        if (caseFoldedEqual(text, l.amPm.second)) {
          if (hour < 12) hour += 12;
          return true;
        }
        return false;
      default:
        return true;
    }
  }

  TimeOfDay value() const { return TimeOfDay(hour, minute, MkFixed<E12>(picos)); }
};

struct ZoneFold {
  Int minutes = 0;
  bool summer = false;
  // The name is materialised once, at the end: a known zone's name, utc's,
  // or a military letter (military != 0).
  const String* name = nullptr;
  Char military = 0;

  bool apply(const TimeLocale& l, Char letter, std::string_view text) {
    if (letter == U'z') {
      auto m = zoneOffsetFromText(text);
      if (!m) return false;
      minutes = *m;
      return true;
    }
    if (letter != U'Z') return true;
    name = nullptr;
    military = 0;
    summer = false;
    if (auto m = zoneOffsetFromText(text)) {
      minutes = *m;
      return true;
    }
    if (const TimeZone* z = findKnownZone(l, text)) {
      minutes = z->timeZoneMinutes;
      summer = z->timeZoneSummerOnly;
      name = &z->timeZoneName;
      return true;
    }
    if (text == "UTC") {
      minutes = utc.timeZoneMinutes;
      name = &utc.timeZoneName;
      return true;
    }
    if (!text.empty()) {
      std::size_t end = 0;
      Char u = toUpper(decodeChar(text, end));
      if (end == text.size()) {
        if (auto m = militaryMinutes(u)) {
          minutes = *m;
          military = u;
          return true;
        }
      }
    }
    return false;
  }

  TimeZone value() const {
    if (military != 0) return TimeZone(minutes, summer, encodeChar(military));
    return TimeZone(minutes, summer, name ? *name : String());
  }
};

enum Want : unsigned { WantDate = 1, WantClock = 2, WantZone = 4, WantEpoch = 8 };

struct ClockFold {
  DateFold date;
  TodFold tod;
  ZoneFold zone;
  Int epochPairs = 0;
  Integer epochSeconds;  // of the last "s" pair
};

// One pass over the pairs for every builder wanted; the letter sets are
// disjoint, and any failing pair makes every combined build absent.
template <class Pairs>
bool foldClockPairs(const TimeLocale& l, const Pairs& pairs, unsigned want, ClockFold& f) {
  for (const auto& [letter, text] : pairs) {
    switch (letter) {
      case U'H': case U'k': case U'I': case U'l': case U'M': case U'S':
      case U'q': case U'Q': case U'p': case U'P':
        if ((want & WantClock) && !f.tod.apply(l, letter, text)) return false;
        break;
      case U'z':
      case U'Z':
        if ((want & WantZone) && !f.zone.apply(l, letter, text)) return false;
        break;
      case U's':
        if (want & WantEpoch) {
          auto a = readWholeInteger(text);
          if (!a) return false;
          f.epochSeconds = std::move(*a);
          ++f.epochPairs;
        }
        break;
      default:
        if ((want & WantDate) && !dateComponents(l, letter, text, f.date)) return false;
        break;
    }
  }
  return true;
}

Maybe<ZonedTime> zonedOf(const ClockFold& f) {
  auto d = f.date.day();
  if (!d) return Nothing;
  TimeOfDay tod = f.tod.value();
  TimeZone z = f.zone.value();
  if (f.epochPairs == 0) return ZonedTime(LocalTime(std::move(*d), std::move(tod)), std::move(z));
  // The fraction of the seconds survives: the seconds minus their truncation.
  // After one "s" pair the seconds are non-negative, so later pairs see the
  // fraction rounded down instead, which differs only for negative seconds.
  Integer fraction = rem(tod.todSec.value(), Integer(picosPerSecond));
  if (f.epochPairs > 1 && fraction.isNegative()) fraction += Integer(picosPerSecond);
  Integer ps = f.epochSeconds * Integer(picosPerSecond) + fraction;
  UTCTime t = posixSecondsToUTCTime(NominalDiffTime::fromPicoseconds(std::move(ps)));
  return ZonedTime(utcToLocalTime(z, t), std::move(z));
}

// Durations: the three totals, reading only the texts of the wanted ones.
struct DurationFold {
  Integer months, days, picos;
};

enum DurationWant : unsigned { WantMonths = 1, WantDays = 2, WantSeconds = 4 };

bool addScaled(Integer& total, std::string_view text, Int64 scale) {
  auto n = readWholeInteger(text);
  if (!n) return false;
  total += scale == 1 ? *n : *n * Integer(scale);
  return true;
}

template <class Pairs>
bool foldDurationPairs(const Pairs& pairs, unsigned want, DurationFold& f) {
  for (const auto& [letter, text] : pairs) {
    bool ok = true;
    switch (letter) {
      case U'y':
        if (want & WantMonths) ok = addScaled(f.months, text, 12);
        break;
      case U'b':
      case U'B':
        if (want & WantMonths) ok = addScaled(f.months, text, 1);
        break;
      case U'w':
        if (want & WantDays) ok = addScaled(f.days, text, 7);
        break;
      case U'd':
      case U'D':
        if (want & WantDays) ok = addScaled(f.days, text, 1);
        break;
      case U'H':
      case U'h':
        if (want & WantSeconds) ok = addScaled(f.picos, text, picosPerHour);
        break;
      case U'M':
      case U'm':
        if (want & WantSeconds) ok = addScaled(f.picos, text, picosPerMinute);
        break;
      case U'S':
      case U's':
        if (want & WantSeconds) {
          auto x = readWholePicoseconds(text);
          ok = x.has_value();
          if (ok) f.picos += *x;
        }
        break;
      default:
        break;
    }
    if (!ok) return false;
  }
  return true;
}

template <class Pairs>
Maybe<Integer> nominalPicos(const Pairs& pairs, unsigned extra, DurationFold& f) {
  if (!foldDurationPairs(pairs, WantDays | WantSeconds | extra, f)) return Nothing;
  return f.days * Integer(picosPerDay) + f.picos;
}

}  // namespace

Maybe<detail::parse::DigitWindow> detail::parse::dateWindow(Char c) { return dateLetterRange(c); }
Maybe<detail::parse::DigitWindow> detail::parse::clockWindow(Char c) { return clockLetterRange(c); }
Maybe<detail::parse::DigitWindow> detail::parse::dateClockWindow(Char c) {
  if (auto w = dateLetterRange(c)) return w;
  return clockLetterRange(c);
}

Maybe<std::vector<DayComponent>> makeDayComponents(const TimeLocale& l, const SpecifierPairs& pairs) {
  std::vector<DayComponent> out;
  auto sink = [&out](auto c) { out.emplace_back(std::move(c)); };
  for (const auto& [letter, text] : pairs)
    if (!dateComponents(l, letter, text, sink)) return Nothing;
  return out;
}

// ---------------------------------------------------------------------------
// The builders

namespace {

// The pairs most formats give (a year of up to 18 digits, the month and day
// of the month, the hour, minute and second as numbers, a fraction of
// digits, a zone), folded in machine integers by the rules of the folds
// above: the first month decides, the last of the others counts, a letter
// of a kind not wanted is not read. Unused at any other letter or text, for
// the general fold to take.
struct PlainFold {
  enum class Fold { Done, Refused, Unused };
  Int64 year = 1970;
  Int month = 0;  // 0: none yet
  Int monthDay = 1, hour = 0, minute = 0;
  Int64 picos = 0;  // of the seconds and their fraction
  ZoneFold zone;

  template <class Pairs>
  [[gnu::always_inline]] Fold run(const TimeLocale& l, const Pairs& pairs, unsigned want) {
    for (const auto& [letter, text] : pairs)
      if (Fold r = step(l, letter, text, want); r != Fold::Done) return r;
    return Fold::Done;
  }

  // One pair into the fold: Done to go on.
  [[gnu::always_inline]] Fold step(const TimeLocale& l, Char letter, std::string_view text, unsigned want) {
    Int n = 0;
    switch (letter) {
      case U'Y':
      case U'G':
        if (!(want & WantDate)) break;
        if (!digitsValue(text, 18, year)) return Fold::Unused;
        break;
      case U'm':
        if (!(want & WantDate)) break;
        if (!letterNumber<U'm'>(text, n)) return Fold::Refused;
        if (month == 0) month = n;
        break;
      case U'd':
      case U'e':
        if (!(want & WantDate)) break;
        if (!letterNumber<U'd'>(text, monthDay)) return Fold::Refused;
        break;
      case U'H':
      case U'k':
        if (!(want & WantClock)) break;
        if (!letterNumber<U'H'>(text, hour)) return Fold::Refused;
        break;
      case U'M':
        if (!(want & WantClock)) break;
        if (!letterNumber<U'M'>(text, minute)) return Fold::Refused;
        break;
      case U'S':
        if (!(want & WantClock)) break;
        if (!letterNumber<U'S'>(text, n)) return Fold::Refused;
        picos = n * picosPerSecond;
        break;
      case U'Q':
      case U'q': {
        if (!(want & WantClock) || (letter == U'Q' && text.empty())) break;
        // The first twelve digits, zero-extended, replace the fraction.
        Int64 f = 0;
        if (!digitsOnly(text) || !digitsValue(text.substr(0, 12), 12, f)) return Fold::Unused;
        for (std::size_t k = std::min<std::size_t>(text.size(), 12); k < 12; ++k) f *= 10;
        picos = picos / picosPerSecond * picosPerSecond + f;
        break;
      }
      case U'z':
      case U'Z':
        if (!(want & WantZone)) break;
        if (!zone.apply(l, letter, text)) return Fold::Refused;
        break;
      case U's':
        if (!(want & WantEpoch)) break;
        return Fold::Unused;
      default:
        return Fold::Unused;
    }
    return Fold::Done;
  }

  // One to max digits.
  [[gnu::always_inline]] static bool digitsValue(std::string_view text, std::size_t max, Int64& out) {
    if (text.empty() || text.size() > max) return false;
    Int64 v = 0;
    for (char ch : text) {
      auto d = static_cast<unsigned>(static_cast<unsigned char>(ch)) - '0';
      if (d >= 10) return false;
      v = v * 10 + static_cast<Int64>(d);
    }
    out = v;
    return true;
  }
  static bool digitsOnly(std::string_view text) {
    for (char ch : text)
      if (!asciiDigit(ch)) return false;
    return true;
  }

  Maybe<Day> day() const { return fromGregorianValid(Integer(year), month == 0 ? 1 : month, monthDay); }
  Int64 clockPicos() const { return (Int64(hour) * 60 + minute) * 60 * picosPerSecond + picos; }
  TimeOfDay timeOfDay() const { return TimeOfDay(hour, minute, MkFixed<E12>(Integer(picos))); }
};

// Whether the plain fold settles the pairs: then make(fold) has built the
// value, or the pairs were refused and nothing is built; else the general
// fold is to take them.
template <class Pairs, class Make>
[[gnu::always_inline]] inline bool plainBuild(const TimeLocale& l, const Pairs& pairs, unsigned want, Make make) {
  PlainFold f;
  switch (f.run(l, pairs, want)) {
    case PlainFold::Fold::Done: make(f); return true;
    case PlainFold::Fold::Refused: return true;
    case PlainFold::Fold::Unused: break;
  }
  return false;
}

// The types with a plain fold: the pairs it takes, and the value of a fold
// written into the caller's slot (empty on entry).
template <class T>
struct PlainOf;
template <>
struct PlainOf<Day> {
  static constexpr unsigned want = WantDate;
  static void make(const PlainFold& p, Maybe<Day>& out) { out = p.day(); }
};
template <>
struct PlainOf<TimeOfDay> {
  static constexpr unsigned want = WantClock;
  static void make(const PlainFold& p, Maybe<TimeOfDay>& out) { out.emplace(p.timeOfDay()); }
};
template <>
struct PlainOf<LocalTime> {
  static constexpr unsigned want = WantDate | WantClock;
  static void make(const PlainFold& p, Maybe<LocalTime>& out) {
    if (auto d = p.day()) out.emplace(std::move(*d), p.timeOfDay());
  }
};
template <>
struct PlainOf<UTCTime> {
  static constexpr unsigned want = WantDate | WantClock | WantZone | WantEpoch;
  [[gnu::always_inline]] static void make(const PlainFold& p, Maybe<UTCTime>& out) {
    auto d = p.day();
    if (!d) return;
    if (p.zone.minutes == 0)
      out.emplace(std::move(*d), DiffTime::fromPicoseconds(Integer(p.clockPicos())));
    else
      out.emplace(localTimeToUTC(p.zone.value(), LocalTime(std::move(*d), p.timeOfDay())));
  }
};

// The builders of the types with a plain fold write into the caller's
// slot (empty on entry), which the plain entry passes down; the others give
// their value, as build does of every type.

template <class Pairs>
void buildInto(std::type_identity<Day>, const TimeLocale& l, const Pairs& pairs, Maybe<Day>& out) {
  if (plainBuild(l, pairs, PlainOf<Day>::want, [&](const PlainFold& p) { PlainOf<Day>::make(p, out); })) return;
  ClockFold f;
  if (!foldClockPairs(l, pairs, WantDate, f)) return;
  out = f.date.day();
}

template <class Pairs>
Maybe<Month> build(std::type_identity<Month>, const TimeLocale& l, const Pairs& pairs) {
  ClockFold f;
  if (!foldClockPairs(l, pairs, WantDate, f)) return Nothing;
  return f.date.month();
}

template <class Pairs>
void buildInto(std::type_identity<TimeOfDay>, const TimeLocale& l, const Pairs& pairs, Maybe<TimeOfDay>& out) {
  auto plain = [&](const PlainFold& p) { PlainOf<TimeOfDay>::make(p, out); };
  if (plainBuild(l, pairs, PlainOf<TimeOfDay>::want, plain)) return;
  ClockFold f;
  if (!foldClockPairs(l, pairs, WantClock, f)) return;
  out.emplace(f.tod.value());
}

template <class Pairs>
void buildInto(std::type_identity<LocalTime>, const TimeLocale& l, const Pairs& pairs, Maybe<LocalTime>& out) {
  auto plain = [&](const PlainFold& p) { PlainOf<LocalTime>::make(p, out); };
  if (plainBuild(l, pairs, PlainOf<LocalTime>::want, plain)) return;
  ClockFold f;
  if (!foldClockPairs(l, pairs, WantDate | WantClock, f)) return;
  if (auto d = f.date.day()) out.emplace(std::move(*d), f.tod.value());
}

template <class Pairs>
Maybe<TimeZone> build(std::type_identity<TimeZone>, const TimeLocale& l, const Pairs& pairs) {
  ClockFold f;
  if (!foldClockPairs(l, pairs, WantZone, f)) return Nothing;
  return f.zone.value();
}

template <class Pairs>
Maybe<ZonedTime> build(std::type_identity<ZonedTime>, const TimeLocale& l, const Pairs& pairs) {
  ClockFold f;
  if (!foldClockPairs(l, pairs, WantDate | WantClock | WantZone | WantEpoch, f)) return Nothing;
  return zonedOf(f);
}

template <class Pairs>
void buildInto(std::type_identity<UTCTime>, const TimeLocale& l, const Pairs& pairs, Maybe<UTCTime>& out) {
  auto plain = [&](const PlainFold& p) { PlainOf<UTCTime>::make(p, out); };
  if (plainBuild(l, pairs, PlainOf<UTCTime>::want, plain)) return;
  ClockFold f;
  if (!foldClockPairs(l, pairs, WantDate | WantClock | WantZone | WantEpoch, f)) return;
  // Without "s" pairs the zoned value need not be built first, and without
  // an offset the day stays (hours and minutes are in range) and the time of
  // day is its length.
  if (f.epochPairs == 0) {
    auto d = f.date.day();
    if (!d) return;
    if (f.zone.minutes == 0) {
      Int64 clock = (Int64(f.tod.hour) * 60 + f.tod.minute) * 60 * picosPerSecond;
      out.emplace(std::move(*d), DiffTime::fromPicoseconds(f.tod.picos + Integer(clock)));
      return;
    }
    out.emplace(localTimeToUTC(f.zone.value(), LocalTime(std::move(*d), f.tod.value())));
    return;
  }
  if (auto z = zonedOf(f)) out.emplace(zonedTimeToUTC(*z));
}

template <class Pairs>
Maybe<UniversalTime> build(std::type_identity<UniversalTime>, const TimeLocale& l, const Pairs& pairs) {
  ClockFold f;
  if (!foldClockPairs(l, pairs, WantDate | WantClock, f)) return Nothing;
  auto d = f.date.day();
  if (!d) return Nothing;
  return localTimeToUT1(Rational(0), LocalTime(std::move(*d), f.tod.value()));
}

template <class Pairs>
Maybe<NominalDiffTime> build(std::type_identity<NominalDiffTime>, const TimeLocale&, const Pairs& pairs) {
  DurationFold f;
  auto ps = nominalPicos(pairs, 0, f);
  if (!ps) return Nothing;
  return NominalDiffTime::fromPicoseconds(std::move(*ps));
}

template <class Pairs>
Maybe<DiffTime> build(std::type_identity<DiffTime>, const TimeLocale&, const Pairs& pairs) {
  DurationFold f;
  auto ps = nominalPicos(pairs, 0, f);
  if (!ps) return Nothing;
  return DiffTime::fromPicoseconds(std::move(*ps));
}

template <class Pairs>
Maybe<CalendarDiffDays> build(std::type_identity<CalendarDiffDays>, const TimeLocale&, const Pairs& pairs) {
  DurationFold f;
  if (!foldDurationPairs(pairs, WantMonths | WantDays, f)) return Nothing;
  return CalendarDiffDays(std::move(f.months), std::move(f.days));
}

template <class Pairs>
Maybe<CalendarDiffTime> build(std::type_identity<CalendarDiffTime>, const TimeLocale&, const Pairs& pairs) {
  DurationFold f;
  auto ps = nominalPicos(pairs, WantMonths, f);
  if (!ps) return Nothing;
  return CalendarDiffTime(std::move(f.months), NominalDiffTime::fromPicoseconds(std::move(*ps)));
}

template <class T, class Pairs>
Maybe<T> build(std::type_identity<T> t, const TimeLocale& l, const Pairs& pairs) {
  Maybe<T> v;
  buildInto(t, l, pairs, v);
  return v;
}
// The value of a type without a slot builder, given to the slot.
template <class T, class Pairs>
void buildInto(std::type_identity<T> t, const TimeLocale& l, const Pairs& pairs, Maybe<T>& out) {
  out = build(t, l, pairs);
}

}  // namespace

namespace {
// The plain walk's pairs built into v, under the default locale only: the
// walk's program is the one the default locale's cache holds.
template <class T>
Maybe<detail::parse::Outcome> plainParse(std::type_identity<T> t, const TimeLocale& l, std::string_view format,
                                        bool acceptWS, std::string_view input, Maybe<T>& v) {
  if (&l != &defaultTimeLocale()) return Nothing;
  // The blocks' walk here, the steps' one where it does not read through.
  const detail::parse::PlainPlan* plan = detail::parse::plainPlanOf(detail::parse::letterSourceOf<T>(), format);
  if (!plan) return Nothing;
  detail::parse::PlainPairs pairs;
  std::size_t n = 0;
  detail::parse::PairView* const room = pairs.room();
  const std::size_t end = detail::parse::walkPlain(*plan, input, [&](Char letter, std::string_view text) {
    std::construct_at(room + n++, detail::parse::PairView{letter, text});
    return true;
  });
  if (end == input.size()) {
    pairs.filled(n);
    buildInto(t, l, pairs.view(), v);
    return detail::parse::Outcome::One;
  }
  Maybe<detail::parse::Outcome> r =
      detail::parse::matchPlain(detail::parse::letterSourceOf<T>(), format, acceptWS, input, pairs);
  if (r == detail::parse::Outcome::One) buildInto(t, l, pairs.view(), v);
  return r;
}
}  // namespace

// Each builder reads both kinds of pairs.
#define STRATA_PARSE_BUILDERS(T)                                                                      \
  Maybe<T> ParseTime<T>::buildTime(const TimeLocale& l, const SpecifierPairs& pairs) {                \
    return build(std::type_identity<T>(), l, pairs);                                                  \
  }                                                                                                   \
  Maybe<T> detail::parse::buildFromViews(std::type_identity<T> t, const TimeLocale& l, PairSpan pairs) { \
    return build(t, l, pairs);                                                                        \
  }                                                                                                   \
  Maybe<detail::parse::Outcome> detail::parse::parsePlain(std::type_identity<T> t, const TimeLocale& l,  \
                                                        std::string_view format, bool acceptWS,       \
                                                        std::string_view input, Maybe<T>& v) {        \
    return plainParse(t, l, format, acceptWS, input, v);                                              \
  }
STRATA_PARSE_VIEW_TYPES(STRATA_PARSE_BUILDERS)
#undef STRATA_PARSE_BUILDERS

}  // namespace strata::time
