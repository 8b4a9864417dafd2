// Formatting time values by a format string of % specifiers. FormatTime<T>
// is the interface through which a type offers its specifier letters;
// formatTime walks the format string, reads each specifier's modifier, width
// and "E" flag into FormatOptions, and asks the type to render the letter.
// The padding rules (choosePadOption and the formatGeneral family) decide
// every specifier's PadOption from a letter's defaults and what was written.
//
//   String s = formatTime(defaultTimeLocale(), "%Y-%m-%d %H:%M", localTime);
//   auto f = formatNumberStd(4, [](const Integer& n) { return n; });
//   f(MkFormatOptions(defaultTimeLocale(), Just(Just(U'0')), Nothing), Integer(987));   // "0987"
//
// Specifier grammar: "%", at most one of the modifiers _ - 0 ^ #, a run of
// digits (the width, clipped to 4096), an optional "E", then one letter.
// "%", "t" and "n" belong to the driver; every other letter to the type; a
// letter the type lacks renders as empty text; a "%" with no letter after it
// is copied. Composite letters expand their inner format strings through the
// same driver, nested at most 8 levels deep (the top format string is the
// first level); a composite letter deeper than that renders as empty text,
// so a locale whose formats refer to each other cannot recurse without end.
#pragma once

#include <concepts>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "strata/Data/Time/Calendar/Private.hpp"
#include "strata/Data/Time/Format/Locale/Values.hpp"
#include "strata/Basic.hpp"
#include "strata/Data/Fixed.hpp"
#include "strata/Kiln/Num/IntegerCore.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Kiln/Encoding/UTF8Char.hpp"

namespace strata::time {

namespace detail::format {
struct Context;
}  // namespace detail::format

// The options of one specifier. foPadding: Nothing without a padding
// modifier, Just(Nothing) for "-", Just(Just(c)) for "_" (space) and "0".
// The case modifiers do not appear here: the driver applies them to the
// letter's text. The options refer to the locale; it must outlive them.
class FormatOptions {
 public:
  FormatOptions(const TimeLocale& locale, Maybe<Maybe<Char>> padding, Maybe<Int> width,
                detail::format::Context* ctx = nullptr) noexcept
      : foLocale(locale),
        foPadding(padding),
        foWidth(width),
        context(ctx),
        modifiers{padding ? (*padding ? 2 : 1) : 0, padding && *padding ? **padding : Char(0), width.has_value(),
                  width.value_or(0)} {}
  // The driver's form: the modifier as 0 (none), 1 ("-") or 2 (padChar).
  FormatOptions(const TimeLocale& locale, int paddingKind, Char padChar, bool hasWidth, Int width,
                detail::format::Context* ctx) noexcept
      : foLocale(locale), context(ctx), modifiers{paddingKind, padChar, hasWidth, width} {
    if (paddingKind == 1) foPadding.emplace();
    if (paddingKind == 2) foPadding.emplace(padChar);
    if (hasWidth) foWidth.emplace(width);
  }

  const TimeLocale& foLocale;
  Maybe<Maybe<Char>> foPadding;
  Maybe<Int> foWidth;
  // The driver's state for one formatTime call (nesting depth, calendar
  // fields already computed); null for options built outside the driver.
  detail::format::Context* context;
  // foPadding and foWidth again as plain fields, which the letters read.
  struct Modifiers {
    int paddingKind;  // 0 none, 1 "-", 2 padChar
    Char padChar;
    bool hasWidth;
    Int width;
  } modifiers;
};

inline FormatOptions MkFormatOptions(const TimeLocale& locale, Maybe<Maybe<Char>> padding, Maybe<Int> width) {
  return FormatOptions(locale, padding, width);
}

// A letter's defaults: whether a written width below the default is honoured
// (truncate), whether it pads with no modifier written, the default width
// and the default pad character.
struct FormatDefaults {
  Bool truncate;
  Bool padByDefault;
  Int width;
  Char padChar;
};

// The PadOption of one specifier from a letter's defaults and the written
// padding modifier and width.
PadOption choosePadOption(Bool truncate, Bool padByDefault, Int defaultWidth, Char defaultPadChar,
                          const Maybe<Maybe<Char>>& padding, const Maybe<Int>& width);
inline PadOption choosePadOption(const FormatDefaults& d, const FormatOptions& o) {
  return choosePadOption(d.truncate, d.padByDefault, d.width, d.padChar, o.foPadding, o.foWidth);
}

// ---------------------------------------------------------------------------
// Fixed-point numbers with padding: seconds with their fraction.

namespace detail::format {
template <class E>
constexpr int decimalsOf() {
  int n = 0;
  for (Int64 r = E::resolution; r > 1; r /= 10) ++n;
  return n;
}
// A fixed-point count of units of resolution 10^decimals.
void appendPaddedFixed(String& out, const PadOption& intPad, const PadOption& fracPad, const Integer& count,
                       int decimals);
void appendPaddedFixedFraction(String& out, const PadOption& pad, const Integer& count, int decimals);
}  // namespace detail::format

// "-" for a negative value, then the whole part under intPad, then "." and
// the fraction digits under fracPad when there are any.
template <class E>
String showPaddedFixed(const PadOption& intPad, const PadOption& fracPad, const Fixed<E>& x) {
  String out;
  detail::format::appendPaddedFixed(out, intPad, fracPad, x.value(), detail::format::decimalsOf<E>());
  return out;
}

// The fraction digits of |x| without trailing zeros; Pad w cuts them to w
// digits (never rounding) or pads them on the right to w.
template <class E>
String showPaddedFixedFraction(const PadOption& pad, const Fixed<E>& x) {
  String out;
  detail::format::appendPaddedFixedFraction(out, pad, x.value(), detail::format::decimalsOf<E>());
  return out;
}

// ---------------------------------------------------------------------------
// Formatter builders. A formatter is a callable of (FormatOptions, value)
// giving the text of one specifier; the letter tables of Instances use the
// appending forms in detail::format, which follow the same rules.

// render(locale, padOption, value) under the PadOption chosen for the defaults.
template <class Render>
auto formatGeneral(Bool truncate, Bool padByDefault, Int defaultWidth, Char defaultPadChar, Render render) {
  return [=](const FormatOptions& fo, const auto& x) -> String {
    return render(fo.foLocale,
                  choosePadOption(truncate, padByDefault, defaultWidth, defaultPadChar, fo.foPadding, fo.foWidth),
                  x);
  };
}

// text(locale, value), padded on the left like a name: never cut.
template <class TextFn>
auto formatString(TextFn text) {
  return formatGeneral(false, false, 1, U' ', [text](const TimeLocale& l, const PadOption& p, const auto& x) {
    return showPadded(p, text(l, x));
  });
}

// number(value), an Int or an Integer, by showPaddedNum.
template <class NumFn>
auto formatNumber(Bool padByDefault, Int defaultWidth, Char defaultPadChar, NumFn number) {
  return formatGeneral(false, padByDefault, defaultWidth, defaultPadChar,
                       [number](const TimeLocale&, const PadOption& p, const auto& x) {
                         return showPaddedNum(p, number(x));
                       });
}

// Unpadded unless a width, "_" or "0" is written; then at least defaultWidth.
template <class NumFn>
auto formatNumberStd(Int defaultWidth, NumFn number) {
  return formatNumber(false, defaultWidth, U'0', number);
}

// ---------------------------------------------------------------------------
// Where letters write: a small buffer in front of the result text, so that
// the pieces of a few characters each cost a few stores. Whoever makes one
// calls flush() when done (a destructor that appends could throw).

class FormatOutput {
 public:
  explicit FormatOutput(String& text) noexcept : text_(text) {}
  FormatOutput(const FormatOutput&) = delete;
  FormatOutput& operator=(const FormatOutput&) = delete;

  void put(char c) {
    if (n_ == kBuffer) spill();
    buf_[n_++] = c;
  }
  void append(std::string_view s) {
    if (s.size() <= kBuffer - n_) {
      if (!s.empty()) std::memcpy(buf_ + n_, s.data(), s.size());
      n_ += s.size();
    } else {
      appendLong(s);
    }
  }
  // Room for n <= kRoom characters that the caller writes, then commits.
  static constexpr std::size_t kRoom = 64;
  char* room(std::size_t n) {
    if (n > kBuffer - n_) spill();
    return buf_ + n_;
  }
  void commit(std::size_t n) { n_ += n; }
  // Characters written so far, the text's own included.
  std::size_t size() const { return text_.size() + n_; }
  // The whole text so far, for changes in place.
  String& text() {
    spill();
    return text_;
  }
  void flush() { spill(); }
  // The whole text, flushed, taken from the text it was made with; one
  // block of its size when that text was empty.
  String take();

 private:
  static constexpr std::size_t kBuffer = 256;
  void spill();
  void appendLong(std::string_view s);
  String& text_;
  std::size_t n_ = 0;
  char buf_[kBuffer];
};

// ---------------------------------------------------------------------------
// The interface.

template <class T>
struct FormatTime;  // no primary: the type has no letters

template <class T>
class Formatter;

// An implementation gives
//   static bool hasLetter(Bool alt, Char c);
//   static bool formatLetter(Bool alt, Char c, const FormatOptions&, const T&, FormatOutput& out);
// formatLetter writes the letter's text and returns true exactly when
// hasLetter(alt, c) holds, whatever the value; formatCharacter comes from
// FormatTimeDefaults. A type may also give formatAs(x), a value of another
// FormatTime type with the same letters, which formatTime then formats in
// its place (a conversion done once per call instead of once per letter),
// formatInto(locale, format, x, context, out), its own walk over the whole
// format string, which formatTime prefers to both, and formatText(locale,
// format, x), the whole text as formatInto writes it, which formatTime
// prefers to all (a result made at its size).
template <class T>
concept IsFormatTime = requires(Bool alt, Char c, const FormatOptions& o, const T& x, FormatOutput& out) {
  { FormatTime<T>::hasLetter(alt, c) } -> std::same_as<bool>;
  { FormatTime<T>::formatLetter(alt, c, o, x, out) } -> std::same_as<bool>;
  { FormatTime<T>::formatCharacter(alt, c) } -> std::same_as<Maybe<Formatter<T>>>;
};

// The formatter of one letter of T (with its alternate flag).
template <class T>
class Formatter {
 public:
  Formatter(Bool alt, Char letter) noexcept : alt_(alt), letter_(letter) {}
  void append(const FormatOptions& o, const T& x, String& out) const {
    FormatOutput w(out);
    FormatTime<T>::formatLetter(alt_, letter_, o, x, w);
    w.flush();
  }
  String operator()(const FormatOptions& o, const T& x) const {
    String out;
    append(o, x, out);
    return out;
  }
  Bool alternate() const noexcept { return alt_; }
  Char letter() const noexcept { return letter_; }

 private:
  Bool alt_;
  Char letter_;
};

template <class Self, class T>
struct FormatTimeDefaults {
  // The formatter for the letter, or Nothing when the type lacks it; the
  // answer depends on the flag and the letter only.
  static Maybe<Formatter<T>> formatCharacter(Bool alt, Char c) {
    if (!Self::hasLetter(alt, c)) return Nothing;
    return Formatter<T>(alt, c);
  }
};

namespace detail::format {

// Widths above this are clipped to it, so a hostile format string cannot
// make the driver allocate without bound.
inline constexpr Int maxWidth = 4096;

// Per formatTime call: how deep the expansion is and the Gregorian date of
// the last day rendered (most formats ask for its fields several times).
struct Context {
  Int depth = 0;
  bool haveDate = false;  // for a day count within 64 bits
  Int64 dateMjd = 0;
  Int64 year = 0;
  Int month = 0;
  Int day = 0;
};

using LetterFn = bool (*)(const void* value, Bool alt, Char c, const FormatOptions& o, FormatOutput& out);

template <class T>
bool letterOf(const void* value, Bool alt, Char c, const FormatOptions& o, FormatOutput& out) {
  return FormatTime<T>::formatLetter(alt, c, o, *static_cast<const T*>(value), out);
}

// The case modifiers: the simple one-to-one mapping over text[from..].
void convertCase(String& text, std::size_t from, bool upper);

// The driver's walk over fmt; letter(alt, c, options, out) renders every
// letter but the driver's own. A template, so that a type's letter table
// can be inlined into the walk. bare(c, out) is asked first for a letter
// written with nothing between it and its "%": it may write the letter's
// text and return true, or return false and leave the letter to letter().
template <class Letter, class Bare>
void walk(const TimeLocale& l, std::string_view fmt, Letter&& letter, Bare&& bare, Context& ctx,
          FormatOutput& out);
template <class Letter>
void walk(const TimeLocale& l, std::string_view fmt, Letter&& letter, Context& ctx, FormatOutput& out) {
  walk(l, fmt, letter, [](char, FormatOutput&) { return false; }, ctx, out);
}

// The walk over a value reached through a letter function.
void run(const TimeLocale& l, std::string_view fmt, const void* value, LetterFn letter, Context& ctx,
         FormatOutput& out);

// A composite letter: fmt under o's locale for the value, one level deeper;
// nothing at all at the nesting limit.
void expand(const FormatOptions& o, std::string_view fmt, const void* value, LetterFn letter, FormatOutput& out);
template <class T>
void expandAs(const FormatOptions& o, std::string_view fmt, const T& x, FormatOutput& out) {
  expand(o, fmt, &x, &letterOf<T>, out);
}
// The same, padded by formatString's rules (a composite letter's text).
void expandPadded(const FormatOptions& o, std::string_view fmt, const void* value, LetterFn letter,
                  FormatOutput& out);
template <class T>
void expandPaddedAs(const FormatOptions& o, std::string_view fmt, const T& x, FormatOutput& out) {
  expandPadded(o, fmt, &x, &letterOf<T>, out);
}

// The writing forms of formatString and formatNumber, inline: they run for
// nearly every specifier.

// choosePadOption as plain fields, without building a PadOption.
struct PadChoice {
  bool pad;
  Int width;
  Char padChar;
};
inline PadChoice choose(const FormatDefaults& d, const FormatOptions& o) {
  const auto& m = o.modifiers;
  Char c = m.paddingKind == 0 ? d.padChar : m.paddingKind == 1 ? U' ' : m.padChar;
  if (m.hasWidth)
    return {true, (d.truncate || m.paddingKind == 1) ? m.width : (m.width > d.width ? m.width : d.width), c};
  return {m.paddingKind == 0 ? d.padByDefault : m.paddingKind == 2, d.width, c};
}

void appendPadCharsSlow(FormatOutput& out, Char c, Int n);
inline void appendPadChars(FormatOutput& out, Char c, Int n) {
  if (n <= 0) return;
  if (c < 0x80 && n <= static_cast<Int>(FormatOutput::kRoom)) {
    char* d = out.room(static_cast<std::size_t>(n));
    std::memset(d, static_cast<int>(c), static_cast<std::size_t>(n));
    out.commit(static_cast<std::size_t>(n));
  } else {
    appendPadCharsSlow(out, c, n);
  }
}

// "00" to "99", for writing two digits at a time.
inline constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr int decimalDigits(Word64 m) {
  int n = 1;
  while (m >= 10000) {
    m /= 10000;
    n += 4;
  }
  return n + (m >= 10) + (m >= 100) + (m >= 1000);
}

// showPaddedNum for Int: "-" outside the padded digits, the smallest value
// unpadded.
void appendIntWide(FormatOutput& out, const PadChoice& p, Int x);
inline void appendInt(FormatOutput& out, const PadChoice& p, Int x) {
  Int width = p.pad ? p.width : 0;
  if (width > 40 || (width > 0 && p.padChar >= 0x80) || x == std::numeric_limits<Int>::min()) {
    appendIntWide(out, p, x);
    return;
  }
  bool neg = x < 0;
  auto m = static_cast<Word64>(neg ? -x : x);
  Int digits = decimalDigits(m);
  Int fill = width > digits ? width - digits : 0;
  std::size_t len = static_cast<std::size_t>((neg ? 1 : 0) + fill + digits);
  char* d = out.room(len);
  char* e = d + len;
  if (neg) *d++ = '-';
  for (; fill > 0; --fill) *d++ = static_cast<char>(p.padChar);
  while (m >= 100) {
    std::size_t k = static_cast<std::size_t>(m % 100) * 2;
    m /= 100;
    *--e = digitPairs[k + 1];
    *--e = digitPairs[k];
  }
  if (m >= 10) {
    *--e = digitPairs[m * 2 + 1];
    *--e = digitPairs[m * 2];
  } else {
    *--e = static_cast<char>('0' + m);
  }
  out.commit(len);
}

inline void appendNumber(const FormatOptions& o, const FormatDefaults& d, Int x, FormatOutput& out) {
  appendInt(out, choose(d, o), x);
}

void appendNumberSlow(const FormatOptions& o, const FormatDefaults& d, const Integer& x, FormatOutput& out);
inline void appendNumber(const FormatOptions& o, const FormatDefaults& d, const Integer& x, FormatOutput& out) {
  // The unbounded 64-bit minimum pads its magnitude, unlike the Int one.
  if (x.fitsInt64() && x.toInt64Wrap() != std::numeric_limits<Int64>::min())
    appendInt(out, choose(d, o), static_cast<Int>(x.toInt64Wrap()));
  else
    appendNumberSlow(o, d, x, out);
}

inline Int codePointCount(std::string_view s) {
  Int k = 0;
  for (char ch : s)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++k;
  return k;
}

inline void appendString(const FormatOptions& o, std::string_view text, FormatOutput& out) {
  // formatString's defaults: no truncation, no padding by default, width 1, space.
  PadChoice p = choose(FormatDefaults{false, false, 1, U' '}, o);
  if (p.pad) appendPadChars(out, p.padChar, p.width - codePointCount(text));
  out.append(text);
}

template <class T>
concept HasFormatAs = requires(const T& x) { FormatTime<T>::formatAs(x); };
template <class T>
concept HasFormatInto = requires(const TimeLocale& l, std::string_view f, const T& x, Context& c, FormatOutput& o) {
  FormatTime<T>::formatInto(l, f, x, c, o);
};
template <class T>
concept HasFormatText = requires(const TimeLocale& l, std::string_view f, const T& x) {
  { FormatTime<T>::formatText(l, f, x) } -> std::same_as<String>;
};

// The characters that make a whole specifier on their own after "%": the
// ASCII letters but "E" (the alternate flag), "t" and "n" (the driver's).
struct BareLetters {
  bool letter[256] = {};
  constexpr BareLetters() {
    for (int c = 'A'; c <= 'Z'; ++c) letter[c] = letter[c + ('a' - 'A')] = true;
    letter[static_cast<unsigned char>('E')] = letter[static_cast<unsigned char>('t')] =
        letter[static_cast<unsigned char>('n')] = false;
  }
  constexpr bool has(char c) const { return letter[static_cast<unsigned char>(c)]; }
};
inline constexpr BareLetters bareLetters;

// One specifier as the grammar reads it from its "%" at p: complete when a
// letter ends it, end then past the letter.
struct Specifier {
  int paddingKind = 0;  // 0 none, 1 "-", 2 padChar
  Char padChar = 0;
  int caseMode = 0;  // 1 upper, 2 lower
  bool hasWidth = false;
  Int width = 0;
  Bool alt = false;
  bool complete = false;
  Char letter = 0;
  std::size_t end = 0;
};

inline Specifier scanSpecifier(std::string_view fmt, std::size_t p) {
  const char* s = fmt.data();
  const std::size_t n = fmt.size();
  Specifier sp;
  std::size_t j = p + 1;
  // The modifiers are "#", "-", "0", "^" and "_"; most specifiers have none.
  if (j < n && (s[j] <= '0' || s[j] == '^' || s[j] == '_')) {
    switch (s[j]) {
      case '_': sp.paddingKind = 2; sp.padChar = U' '; ++j; break;
      case '-': sp.paddingKind = 1; ++j; break;
      case '0': sp.paddingKind = 2; sp.padChar = U'0'; ++j; break;
      case '^': sp.caseMode = 1; ++j; break;
      case '#': sp.caseMode = 2; ++j; break;
      default: break;
    }
  }
  if (j < n && s[j] >= '0' && s[j] <= '9') {
    sp.hasWidth = true;
    while (j < n && s[j] >= '0' && s[j] <= '9') {
      // Saturates at the limit, so an overflowing width is the limit too.
      if (sp.width < maxWidth) sp.width = sp.width * 10 + (s[j] - '0');
      if (sp.width > maxWidth) sp.width = maxWidth;
      ++j;
    }
  }
  if (j < n && s[j] == 'E') {
    sp.alt = true;
    ++j;
  }
  if (j >= n) return sp;
  sp.letter = decodeChar(fmt, j);
  sp.complete = true;
  sp.end = j;
  return sp;
}

template <class Letter, class Bare>
void walk(const TimeLocale& l, std::string_view fmt, Letter&& letter, Bare&& bare, Context& ctx,
          FormatOutput& out) {
  const char* s = fmt.data();
  const std::size_t n = fmt.size();
  // The options of every specifier written as a bare letter.
  const FormatOptions plain(l, 0, 0, false, 0, &ctx);
  std::size_t i = 0;
  while (i < n) {
    // Literal runs between specifiers are short: a plain scan beats memchr.
    std::size_t p = i;
    while (p < n && s[p] != '%') ++p;
    if (p - i == 1)
      out.put(s[i]);
    else if (p > i)
      out.append(std::string_view(s + i, p - i));
    if (p == n) return;
    std::size_t j = p + 1;

    // Most specifiers are one ASCII letter of the type's: no modifier, no
    // width, no "E" and none of the driver's own letters.
    if (j < n && bareLetters.has(s[j])) {
      if (!bare(s[j], out)) letter(false, static_cast<Char>(s[j]), plain, out);
      i = j + 1;
      continue;
    }

    const Specifier sp = scanSpecifier(fmt, p);
    if (!sp.complete) {
      // No letter: the "%" is an ordinary character and the rest is copied.
      out.put('%');
      i = p + 1;
      continue;
    }
    const Char c = sp.letter;
    std::size_t start = out.size();
    FormatOptions o(l, sp.paddingKind, sp.padChar, sp.hasWidth, sp.width, &ctx);
    if (c == U'%' || c == U't' || c == U'n')
      appendString(o, c == U'%' ? "%" : c == U't' ? "\t" : "\n", out);
    else
      letter(sp.alt, c, o, out);
    if (sp.caseMode != 0 && out.size() > start) convertCase(out.text(), start, sp.caseMode == 1);
    i = sp.end;
  }
}

}  // namespace detail::format

namespace detail::format {
// formatTime's text written to out, which the caller flushes.
template <class T>
void formatTimeInto(const TimeLocale& locale, std::string_view format, const T& x, FormatOutput& out) {
  if constexpr (HasFormatAs<T> && !HasFormatInto<T>) {
    const auto y = FormatTime<T>::formatAs(x);
    formatTimeInto(locale, format, y, out);
  } else {
    Context ctx;
    if constexpr (HasFormatInto<T>)
      FormatTime<T>::formatInto(locale, format, x, ctx, out);
    else
      run(locale, format, &x, &letterOf<T>, ctx, out);
  }
}
}  // namespace detail::format

// formatTime's text appended to out.
template <class T>
  requires IsFormatTime<T>
void formatTimeAppend(const TimeLocale& locale, std::string_view format, const T& x, String& out) {
  FormatOutput w(out);
  detail::format::formatTimeInto(locale, format, x, w);
  w.flush();
}

// The text of x by the format string under the locale. Never fails.
template <class T>
  requires IsFormatTime<T>
String formatTime(const TimeLocale& locale, std::string_view format, const T& x) {
  if constexpr (detail::format::HasFormatText<T>) {
    return FormatTime<T>::formatText(locale, format, x);
  } else {
    String out;
    FormatOutput w(out);
    detail::format::formatTimeInto(locale, format, x, w);
    return w.take();
  }
}

}  // namespace strata::time
