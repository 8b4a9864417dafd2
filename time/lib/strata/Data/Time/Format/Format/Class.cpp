/*
 * Holds the out-of-line part of formatting: the padding choice, fixed-point fractions, case
 * mapping, the output buffer's slow paths and composite letters. run hands walk a type-erased
 * letter function, and a composite letter comes back into run through expand, with one Context
 * carrying the depth. Text waits in FormatOutput's buffer, which has to be spilled before the
 * String behind it is read or changed.
 */
#include "strata/Data/Time/Format/Format/Class.hpp"

#include <limits>

#include "strata/Data/Char.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

namespace strata::time {

PadOption choosePadOption(Bool truncate, Bool padByDefault, Int defaultWidth, Char defaultPadChar,
                          const Maybe<Maybe<Char>>& padding, const Maybe<Int>& width) {
  Char c = padding ? (*padding ? **padding : U' ') : defaultPadChar;
  bool pad;
  Int w;
  if (width) {
    pad = true;
    // A written width can go below the default only for a truncating letter or after "-": with
    // default 2, a written 1 gives 2, but "-" and 1 give 1.
    w = (truncate || (padding && !*padding)) ? *width : std::max(*width, defaultWidth);
  } else {
    pad = padding ? padding->has_value() : padByDefault;
    w = defaultWidth;
  }
  if (!pad) return NoPad;
  return Pad(w, c);
}

void FormatOutput::spill() {
  text_.append(buf_, n_);
  n_ = 0;
}

String FormatOutput::take() {
  if (text_.empty()) {
    String text(buf_, n_);
    n_ = 0;
    return text;
  }
  spill();
  return std::move(text_);
}

void FormatOutput::appendLong(std::string_view s) {
  // The buffered characters precede s, so they go out first to keep the order.
  spill();
  text_.append(s.data(), s.size());
}

namespace detail::format {

namespace {

constexpr Int64 pow10(int n) {
  Int64 r = 1;
  while (n-- > 0) r *= 10;
  return r;
}

// The fraction units of |count| (0 .. 10^decimals - 1).
Int64 fractionUnits(const Integer& count, int decimals) {
  Int64 res = pow10(decimals);
  if (count.fitsInt64()) {
    Int64 v = count.toInt64Wrap();
    Int64 r = v % res;
    // The remainder has the sign of v. Negating it, not v, keeps the smallest Int64 from
    // overflowing.
    return r < 0 ? -r : r;
  }
  return rem(abs(count), Integer(res)).toInt64Wrap();
}

void appendPadText(String& out, Char c, Int n) {
  if (n <= 0) return;
  if (c < 0x80)
    out.append(static_cast<std::size_t>(n), static_cast<char>(c));
  else
    for (; n > 0; --n) encodeChar(c, out);
}

}  // namespace

// The case modifiers: the simple one-to-one mapping over out[from..].
void convertCase(String& out, std::size_t from, bool upper) {
  bool ascii = true;
  for (std::size_t i = from; i < out.size(); ++i) {
    auto b = static_cast<unsigned char>(out[i]);
    if (b >= 0x80) {
      // From the first non-ASCII byte on, a mapped character may need a different number of bytes,
      // so the whole tail is rebuilt by code point. The ASCII letters already converted map to
      // themselves.
      ascii = false;
      break;
    }
    if (upper ? (b >= 'a' && b <= 'z') : (b >= 'A' && b <= 'Z')) out[i] = static_cast<char>(b ^ 0x20);
  }
  if (ascii) return;
  String mapped;
  std::string_view rest(out.data() + from, out.size() - from);
  for (Char c : codePoints(rest)) encodeChar(upper ? toUpper(c) : toLower(c), mapped);
  out.resize(from);
  out += mapped;
}


void appendPaddedFixedFraction(String& out, const PadOption& pad, const Integer& count, int decimals) {
  Int64 units = fractionUnits(count, decimals);
  char digits[24];
  int n = 0;
  // With 3 decimals, 250 units become "250" and then "25". Zero units leave n at 0, so no digit is
  // written.
  if (units != 0) {
    // All the decimals, then the trailing zeros dropped.
    for (int i = decimals - 1; i >= 0; --i) {
      digits[i] = static_cast<char>('0' + units % 10);
      units /= 10;
    }
    n = decimals;
    while (n > 0 && digits[n - 1] == '0') --n;
  }
  const PadOption::Pad* p = pad.pad();
  if (p == nullptr) {
    out.append(digits, static_cast<std::size_t>(n));
    return;
  }
  // A narrower pad cuts the digits: "25" at width 1 is "2". A wider one fills on the right.
  if (p->width < n) {
    if (p->width > 0) out.append(digits, static_cast<std::size_t>(p->width));
    return;
  }
  out.append(digits, static_cast<std::size_t>(n));
  appendPadText(out, p->padChar, p->width - n);
}

void appendPaddedFixed(String& out, const PadOption& intPad, const PadOption& fracPad, const Integer& count,
                       int decimals) {
  Int64 res = pow10(decimals);
  if (count.signum() < 0) {
    out += '-';
    // The sign is written once, outside the integer padding, and the rest works on a positive
    // count.
    appendPaddedFixed(out, intPad, fracPad, -count, decimals);
    return;
  }
  if (count.fitsInt64()) {
    appendPaddedNum(out, intPad, static_cast<Int>(count.toInt64Wrap() / res));
  } else {
    appendPaddedNum(out, intPad, div(count, Integer(res)));
  }
  std::size_t dot = out.size();
  out += '.';
  appendPaddedFixedFraction(out, fracPad, count, decimals);
  // No fraction digit or padding followed, so the "." is taken back.
  if (out.size() == dot + 1) out.resize(dot);
}

void appendPadCharsSlow(FormatOutput& out, Char c, Int n) {
  String fill;
  appendPadText(fill, c, n);
  out.append(fill);
}

void appendIntWide(FormatOutput& out, const PadChoice& p, Int x) {
  String text;
  appendPaddedNum(text, p.pad ? Pad(p.width, p.padChar) : NoPad, x);
  out.append(text);
}

void appendNumberSlow(const FormatOptions& o, const FormatDefaults& d, const Integer& x, FormatOutput& out) {
  String text;
  appendPaddedNum(text, choosePadOption(d, o), x);
  out.append(text);
}

void expand(const FormatOptions& o, std::string_view fmt, const void* value, LetterFn letter, FormatOutput& out) {
  Context local;
  // Options built outside the driver carry no Context; the local one is then shared by all letters
  // nested below.
  Context& ctx = o.context ? *o.context : local;
  // The top format runs at depth 0, so with 8 levels the deepest one runs at depth 7.
  if (ctx.depth + 1 >= maxFormatNesting) return;
  ++ctx.depth;
  run(o.foLocale, fmt, value, letter, ctx, out);
  --ctx.depth;
}

void expandPadded(const FormatOptions& o, std::string_view fmt, const void* value, LetterFn letter,
                  FormatOutput& out) {
  std::size_t start = out.size();
  expand(o, fmt, value, letter, out);
  PadChoice p = choose(FormatDefaults{false, false, 1, U' '}, o);
  if (!p.pad) return;
  // size() counted the buffered characters too, so start is still the right index once text() has
  // spilled them.
  String& text = out.text();
  // The width counts code points, not bytes, and is known only after expansion, so the fill is
  // inserted in front afterwards.
  Int missing = p.width - codePointCount(std::string_view(text).substr(start));
  if (missing <= 0) return;
  String fill;
  appendPadText(fill, p.padChar, missing);
  text.insert(start, fill);
}

void run(const TimeLocale& l, std::string_view fmt, const void* value, LetterFn letter, Context& ctx,
         FormatOutput& out) {
  walk(
      l, fmt,
      [value, letter](Bool alt, Char c, const FormatOptions& o, FormatOutput& w) { letter(value, alt, c, o, w); },
      ctx, out);
}

}  // namespace detail::format

}  // namespace strata::time
