/*
 * Appends the text form of characters, strings, floating-point numbers and records to a caller's
 * String. Character output goes through appendLitChar, whose Pending state remembers that the last
 * escape could swallow the next character, so the state has to be carried from one call to the
 * next. Floating-point output rests on shortestDigits, which gives digits and an exponent that
 * showFloatImpl lays out in fixed or scientific form.
 */
#include "strata/Text/Show.hpp"

#include <cmath>
#include <cstring>

#include "strata/Control/Exception.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

namespace strata {

namespace {

// The mnemonic names of the control characters 0..31.
constexpr const char* controlNames[32] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a",   "b",   "t",  "n",
    "v",   "f",   "r",   "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

}  // namespace

namespace platform::detail {

void appendLitChar(Char c, String& out, Pending& pending, bool inString) {
  // The separator keeps an escape from running into the next character: code 200 followed by '1'
  // is written \200\&1, and code 14 followed by 'H' is written \SO\&H. The subtraction is
  // unsigned, so characters below '0' wrap to large values and fail the test.
  if ((pending == Pending::Numeric && c - U'0' < 10) || (pending == Pending::SO && c == U'H')) {
    out += "\\&";
  }
  pending = Pending::None;
  if (c >= 0x20 && c < 0x7F) {
    if (c == U'\\') {
      // A quote needs its backslash only inside a string; the backslash itself needs one in both
      // kinds of literal.
      out += "\\\\";
    } else if (c == U'"' && inString) {
      out += "\\\"";
    } else {
      out.push_back(static_cast<char>(c));
    }
  } else if (c == 0x7F) {
    out += "\\DEL";
  } else if (c > 0x7F) {
    out.push_back('\\');
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<Word32>(c));
    out.append(buf, r.ptr);
    pending = Pending::Numeric;
  } else {
    out.push_back('\\');
    // The branches above leave only codes below 0x20, which keeps the index inside the 32 names.
    out += controlNames[c];
    if (c == 0x0E) pending = Pending::SO;
  }
}

}  // namespace platform::detail

// Handles a single character whose follower is known but not written here: next only decides
// whether the separator goes out.
void showLitChar(Char c, String& out, Char next) {
  auto pending = platform::detail::Pending::None;
  platform::detail::appendLitChar(c, out, pending, false);
  if ((pending == platform::detail::Pending::Numeric && next - U'0' < 10) ||
      (pending == platform::detail::Pending::SO && next == U'H')) {
    out += "\\&";
  }
}

void showLitString(std::string_view s, String& out) {
  auto pending = platform::detail::Pending::None;
  std::size_t i = 0, n = s.size();
  out.reserve(out.size() + n + 2);
  while (i < n) {
    auto b = static_cast<unsigned char>(s[i]);
    // Plain printable ASCII goes straight through; only a digit right after
    // a numeric escape (or 'H' after \SO) needs the separator first.
    if (b >= 0x20 && b < 0x7F && b != '\\' && b != '"' && pending == platform::detail::Pending::None) {
      std::size_t j = i + 1;
      while (j < n) {
        auto e = static_cast<unsigned char>(s[j]);
        if (e < 0x20 || e >= 0x7F || e == '\\' || e == '"') break;
        ++j;
      }
      // Copies the whole plain run at once. Nothing in it is an escape, so pending stays None.
      out.append(s.data() + i, j - i);
      i = j;
      continue;
    }
    // decodeChar has to move i past the character, since nothing else on this path does.
    platform::detail::appendLitChar(decodeChar(s, i), out, pending, true);
  }
}

ShowS showChar(Char c) {
  if (c == U' ') return showSpace;
  return ShowS([c](String& out) { encodeChar(c, out); });
}

void Show<Char>::showsPrec(Int, const Char& c, String& out) {
  // The single quote is handled here because appendLitChar leaves it bare, which would end the
  // literal early.
  if (c == U'\'') {
    out += "'\\''";
    return;
  }
  out.push_back('\'');
  showLitChar(c, out);
  out.push_back('\'');
}

void Show<String>::showsPrec(Int, const String& s, String& out) {
  out.push_back('"');
  showLitString(std::string_view(s), out);
  out.push_back('"');
}

void Show<std::string_view>::showsPrec(Int, const std::string_view& s, String& out) {
  out.push_back('"');
  showLitString(s, out);
  out.push_back('"');
}

void showIntNegativeError() { error("Numeric.showInt: can't show negative numbers"); }

void showIntAtBaseError(bool badBase, Int value) {
  String msg = badBase ? "Numeric.showIntAtBase: applied to unsupported base "
                       : "Numeric.showIntAtBase: applied to negative number ";
  showSigned(0, value, msg);
  error(std::move(msg));
}

// ---------------------------------------------------------------------------
// Floating point

namespace {

// The shortest round-trip digits of a finite positive x (no trailing zeros)
// into digits, and the exponent e with x = 0.digits * 10^e.
template <class F>
Int shortestDigits(F x, char* digits, std::size_t& count) {
  char buf[64];
  // Without a precision, to_chars writes the fewest digits that read back to x. For 123.0 that is
  // "1.23e+02", giving the digits 123.
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  const char* p = buf;
  count = 0;
  digits[count++] = *p++;
  if (p < r.ptr && *p == '.') {
    ++p;
    while (p < r.ptr && *p != 'e') digits[count++] = *p++;
  }
  while (count > 1 && digits[count - 1] == '0') --count;
  // p at 'e'
  ++p;
  int sign = 1;
  if (*p == '-') {
    sign = -1;
    ++p;
  } else if (*p == '+') {
    ++p;
  }
  Int e = 0;
  while (p < r.ptr) e = e * 10 + (*p++ - '0');
  // The 1 is added because the text has one digit before the point and 0.digits has none: for
  // "1.23e+02" the result is 3, as 123 = 0.123 * 10^3.
  return sign * e + 1;
}

template <class F>
void showFloatImpl(F x, String& out) {
  // NaN goes first so that its sign bit is not shown. The sign is then read from the bit rather
  // than by comparing, so negative zero prints as -0.0.
  if (std::isnan(x)) {
    out += "NaN";
    return;
  }
  if (std::signbit(x)) {
    out.push_back('-');
    x = -x;
  }
  if (std::isinf(x)) {
    out += "Infinity";
    return;
  }
  // Zero has to be answered here because shortestDigits expects a positive finite value.
  if (x == 0) {
    out += "0.0";
    return;
  }
  char ds[40];
  std::size_t n;
  Int e = shortestDigits(x, ds, n);
  // With e = 2 the digits 125 become 12.5, and with e = 4 the digits 15 are filled up to 1500.0.
  // 1e7 has e = 8 and takes the other form, as does 0.05 with e = -1.
  if (e >= 0 && e <= 7) {
    // Fixed: 0.1 <= x < 10^7.
    if (e == 0) {
      out += "0.";
      out.append(ds, n);
    } else if (static_cast<std::size_t>(e) >= n) {
      out.append(ds, n);
      out.append(static_cast<std::size_t>(e) - n, '0');
      out += ".0";
    } else {
      out.append(ds, static_cast<std::size_t>(e));
      out.push_back('.');
      out.append(ds + e, n - static_cast<std::size_t>(e));
    }
  } else {
    out.push_back(ds[0]);
    out.push_back('.');
    // A digit follows the point even when there is only one to show: 1e7 prints as 1.0e7.
    if (n == 1) {
      out.push_back('0');
    } else {
      out.append(ds + 1, n - 1);
    }
    out.push_back('e');
    char buf[24];
    // One digit now stands before the point, so the exponent is one less than in the 0.digits
    // form.
    auto r = std::to_chars(buf, buf + sizeof buf, e - 1);
    out.append(buf, r.ptr);
  }
}

template <class F>
void showSignedFloatImpl(Int d, F x, String& out) {
  // The sign bit decides here too, so -0.0 and -Infinity get parentheses in a tight context, while
  // NaN has no sign shown and gets none.
  bool paren = d > 6 && !std::isnan(x) && std::signbit(x);
  if (paren) out.push_back('(');
  showFloatImpl(x, out);
  if (paren) out.push_back(')');
}

template <class F>
FloatDigits floatToDigitsImpl(F x) {
  FloatDigits r;
  // The sign is dropped, so x and -x give the same digits. Zero, infinity and NaN all give the
  // single digit 0 with the default exponent.
  x = std::fabs(x);
  if (x == 0 || !std::isfinite(x)) {
    r.digits.push_back(0);
    return r;
  }
  char ds[40];
  std::size_t n;
  r.exponent = shortestDigits(x, ds, n);
  for (std::size_t k = 0; k < n; ++k) r.digits.push_back(ds[k] - '0');
  return r;
}

}  // namespace

void showFloat(Double x, String& out) { showFloatImpl(x, out); }
void showFloat(Float x, String& out) { showFloatImpl(x, out); }
void showSignedFloat(Int d, Double x, String& out) { showSignedFloatImpl(d, x, out); }
void showSignedFloat(Int d, Float x, String& out) { showSignedFloatImpl(d, x, out); }
FloatDigits floatToDigits(Double x) { return floatToDigitsImpl(x); }
FloatDigits floatToDigits(Float x) { return floatToDigitsImpl(x); }

// ---------------------------------------------------------------------------

void showRecord(Int d, std::string_view name, String& out,
                std::initializer_list<RecordField> fields) {
  // Record syntax is wrapped only from precedence 11 upward, the level of a function argument.
  if (d >= 11) out.push_back('(');
  out += name;
  out += " {";
  bool first = true;
  for (const RecordField& f : fields) {
    if (!first) out += ", ";
    first = false;
    out += f.name();
    out += " = ";
    // Precedence 0 is enough because the equals sign and the comma or brace already delimit the
    // value.
    f.showValue(0, out);
  }
  out.push_back('}');
  if (d >= 11) out.push_back(')');
}

}  // namespace strata
