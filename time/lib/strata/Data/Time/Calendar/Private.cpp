/*
 * Turns numbers and strings into left-padded text, and moves a year and month by a count of
 * months. Padding goes through appendPadded, so the number functions write a minus sign before
 * they call it with bare digits. The digits of 64-bit numbers are made in a stack buffer, and the
 * Integer overload hands over to the Int one when the value fits.
 */
#include "strata/Data/Time/Calendar/Private.hpp"
#include "strata/Data/Fixed.hpp"

#include <limits>

namespace strata::time {

namespace {

void appendUtf8(String& out, Char c) {
  auto u = static_cast<Word32>(c);
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    // Two bytes: U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

// Code points of UTF-8 text: every byte that does not continue a sequence.
Int codePointCount(const char* s, std::size_t n) {
  Int k = 0;
  for (std::size_t i = 0; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++k;
  return k;
}

void appendPadded(String& out, const PadOption& p, const char* digits, std::size_t n) {
  if (const auto* pad = p.pad()) {
    // The width is in code points but n is in bytes; k starts at zero or below once the text fills
    // the width.
    for (Int k = pad->width - codePointCount(digits, n); k > 0; --k) appendUtf8(out, pad->padChar);
  }
  out.append(digits, n);
}

// Decimal digits of a magnitude, written backwards from end; returns the start.
char* digitsOf(Word64 m, char* end) {
  // The test comes last so that zero still yields one digit.
  do {
    *--end = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m != 0);
  return end;
}

}  // namespace

String showPadded(const PadOption& p, const String& text) {
  String out;
  appendPadded(out, p, text.data(), text.size());
  return out;
}

void appendPaddedNum(String& out, const PadOption& p, Int x) {
  // Room for the 20 digits of the largest Word64 and a sign.
  char buf[24];
  char* end = buf + sizeof buf;
  // The minimum must leave here, because x = -x below would overflow; the unsigned subtraction
  // gives its magnitude, 2^63.
  if (p.isNoPad() || x == std::numeric_limits<Int>::min()) {
    bool neg = x < 0;
    char* s = digitsOf(neg ? Word64(0) - static_cast<Word64>(x) : static_cast<Word64>(x), end);
    if (neg) *--s = '-';
    out.append(s, static_cast<std::size_t>(end - s));
    return;
  }
  if (x < 0) {
    out += '-';
    x = -x;
  }
  char* s = digitsOf(static_cast<Word64>(x), end);
  appendPadded(out, p, s, static_cast<std::size_t>(end - s));
}

void appendPaddedNum(String& out, const PadOption& p, const Integer& x) {
  // The unbounded minimum pads its magnitude, unlike the 64-bit one.
  if (x.fitsInt64() && x.toInt64Wrap() != std::numeric_limits<Int64>::min()) {
    appendPaddedNum(out, p, static_cast<Int>(x.toInt64Wrap()));
    return;
  }
  if (p.isNoPad()) {
    out += x.toString();
    return;
  }
  String digits = x.toString();
  std::size_t start = 0;
  if (!digits.empty() && digits[0] == '-') {
    out += '-';
    start = 1;
  }
  appendPadded(out, p, digits.data() + start, digits.size() - start);
}

String show2Fixed(const Pico& x) {
  String text = showFixed(true, x);
  // value() counts units of one over the resolution, so ten seconds is 10 * resolution.
  if (x.value() < Integer(10) * Pico::resolution()) return "0" + text;
  return text;
}

std::pair<Integer, Int> shiftMonths(const Integer& y, Int m, const Integer& n) {
  // Months count from 0 for the division: month 11 plus 3 is 13, so one year on and month 2; month
  // 1 minus 1 is -1, so one year back and month 12.
  auto [dy, m0] = divModSmall(Integer(m - 1) + n, 12);
  return {y + dy, static_cast<Int>(m0) + 1};
}

}  // namespace strata::time
