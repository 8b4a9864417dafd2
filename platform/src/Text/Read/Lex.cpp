/*
 * Splits text into lexemes and turns number lexemes into numeric values. scanLexeme picks a
 * sub-lexer from the first character, which moves a Cursor over the UTF-8 bytes, and returns the
 * lexeme with the bytes it took. It does not skip white space, so lex, hsLex and the token
 * matchers do that first. A Number keeps its digits as text, and the numberTo functions convert it
 * later, each with its own answer for fractions, exponents and size. scanIntegerWrap,
 * isMinusLexeme and TokenMatch are shortcuts that have to agree with scanLexeme.
 */
#include "strata/Text/Read/Lex.hpp"

#include "strata/Data/Char.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include <gmp.h>

namespace strata::lex {

// The digits come without their prefix, so "0x1F" is kept as base 16 and "1F".
Number Number::MkNumber(Int base, String digits) {
  Number n;
  n.decimal_ = false;
  n.base_ = base;
  n.digits_ = std::move(digits);
  return n;
}
// An absent fraction or exponent stays Nothing rather than zero, because numberToInteger refuses
// "1.0" by the mere presence of a fraction.
Number Number::MkDecimal(String digits, Maybe<String> fraction, Maybe<Integer> exponent) {
  Number n;
  n.decimal_ = true;
  n.base_ = 10;
  n.digits_ = std::move(digits);
  n.fraction_ = std::move(fraction);
  n.exponent_ = std::move(exponent);
  return n;
}

namespace {

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is above every base used here, so baseDigit rejects other bytes with one comparison.
  return 99;
}

Integer digitsToInteger(const String& digits, int base) {
  // Fifteen digits fit a signed 64-bit value even in base 16, where they take 60 bits; longer text
  // goes through GMP.
  if (digits.size() <= 15) {
    Int v = 0;
    for (char c : digits) v = v * base + digitValue(c);
    return Integer(v);
  }
  mpz_t z;
  mpz_init_set_str(z, digits.c_str(), base);
  Integer r = Integer::fromMpz(z);
  mpz_clear(z);
  return r;
}

}  // namespace

Maybe<Integer> numberToInteger(const Number& n) {
  if (n.isDecimal() && (n.fraction() || n.exponent())) return Nothing;
  return digitsToInteger(n.digits(), static_cast<int>(n.base()));
}

// Refuses the same numbers as numberToInteger, but unsigned arithmetic drops the high bits of a
// long value instead of growing.
Maybe<Word> numberToWordWrap(const Number& n) {
  if (n.isDecimal() && (n.fraction() || n.exponent())) return Nothing;
  Word v = 0;
  Word b = static_cast<Word>(n.base());
  for (char c : n.digits()) v = v * b + static_cast<Word>(digitValue(c));
  return v;
}

// Gives the whole part and the first e fraction digits as an integer. With e = 3, "1.25" pads "25"
// to "250" and yields (1, 250); with e = 1 it yields (1, 2), cut and not rounded. A negative e
// counts as 0.
Maybe<std::pair<Integer, Integer>> numberToFixed(Int e, const Number& n) {
  if (!n.isDecimal()) return std::pair(digitsToInteger(n.digits(), static_cast<int>(n.base())), Integer(0));
  if (n.exponent()) return Nothing;
  Integer i = digitsToInteger(n.digits(), 10);
  if (!n.fraction()) return std::pair(std::move(i), Integer(0));
  String f = n.fraction()->substr(0, static_cast<std::size_t>(e < 0 ? 0 : e));
  f.resize(static_cast<std::size_t>(e < 0 ? 0 : e), '0');
  return std::pair(std::move(i), f.empty() ? Integer(0) : digitsToInteger(f, 10));
}

namespace {

// The decimal position of the first non-zero digit (1 for "1", 0 for "0.5",
// -1 for "0.05"), or Nothing when every digit is zero.
Maybe<Int> firstDigit(const Number& n) {
  const String& d = n.digits();
  std::size_t i = d.find_first_not_of('0');
  // Leading zeros do not count: "007" has size 3 and its first non-zero digit at index 2, giving
  // 1.
  if (i != String::npos) return static_cast<Int>(d.size() - i);
  if (n.fraction()) {
    std::size_t j = n.fraction()->find_first_not_of('0');
    if (j != String::npos) return -static_cast<Int>(j);
  }
  return Nothing;
}

template <class F>
F numberToFloating(const Number& n) {
  constexpr F inf = std::numeric_limits<F>::infinity();
  if (!n.isDecimal()) {
    // At most 60 bits, so the word has not wrapped and the single cast does the rounding.
    if (n.digits().size() <= 15) return static_cast<F>(*numberToWordWrap(n));
    // Exact value, then the nearest F through a decimal rendering.
    String dec = digitsToInteger(n.digits(), static_cast<int>(n.base())).toString();
    F out{};
    auto r = std::from_chars(dec.data(), dec.data() + dec.size(), out);
    if (r.ec == std::errc::result_out_of_range) return inf;
    return out;
  }
  Int e = 0;
  if (n.exponent()) {
    const Integer& x = *n.exponent();
    if (!x.fitsInt64()) return x.isNegative() ? F(0) : inf;
    e = x.toInt64Wrap();
  }
  Maybe<Int> fd = firstDigit(n);
  if (!fd) return F(0);
  // Two large positive values are caught before the addition, since signed overflow is undefined.
  if (e > 0 && *fd > std::numeric_limits<Int>::max() - e) return inf;
  // This is where the first non-zero digit falls after scaling: "12.5e3" gives 2 + 3 = 5, matching
  // the five digits of 12500.
  Int lead = *fd + e;
  // The limits lie outside both types: the largest Double has 309 digits before the point, and the
  // smallest subnormal starts at position -323. Between them from_chars decides.
  if (lead > 400) return inf;
  if (lead < -400) return F(0);
  String text = n.digits();
  if (n.fraction()) {
    text += '.';
    text += *n.fraction();
  }
  if (e != 0) {
    text += 'e';
    text += std::to_string(e);
  }
  F out{};
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars reports overflow and underflow with the same code and leaves out unchanged, so lead
  // tells them apart: 1e309 has lead 310 and becomes infinity, 1e-330 has -329 and becomes 0.
  if (r.ec == std::errc::result_out_of_range) return lead > 0 ? inf : F(0);
  return out;
}

}  // namespace

// Joins whole and fraction digits into one integer and lets the exponent absorb the shift:
// "1.25e1" becomes 125 with e = -2 + 1 = -1, so 125 over 10.
Rational numberToRational(const Number& n) {
  if (!n.isDecimal()) return Rational(digitsToInteger(n.digits(), static_cast<int>(n.base())));
  String all = n.digits();
  Int fracLen = 0;
  if (n.fraction()) {
    all += *n.fraction();
    fracLen = static_cast<Int>(n.fraction()->size());
  }
  Integer m = digitsToInteger(all, 10);
  Int e = -fracLen;
  if (n.exponent()) e += n.exponent()->toInt64Wrap();
  if (e >= 0) return Rational(m * power(Integer(10), static_cast<Word>(e)));
  return Rational(m, power(Integer(10), static_cast<Word>(-e)));
}

// Settles far-off exponents before numberToRational, which writes out the power of ten in full.
// With the range (-10, 10), "1e50" has lead 51, above 13, and gives Nothing; "1e-50" has lead -49,
// below -13, and gives 0.
Maybe<Rational> numberToRangedRational(std::pair<Int, Int> range, const Number& n) {
  if (n.isDecimal() && n.exponent()) {
    const Integer& x = *n.exponent();
    if (!x.fitsInt64()) return Nothing;
    Maybe<Int> fd = firstDigit(n);
    if (!fd) return Rational(0);
    Int e = x.toInt64Wrap();
    // Both directions are tested before adding, so *fd + e cannot overflow.
    if (e > 0 && *fd > std::numeric_limits<Int>::max() - e) return Nothing;
    if (e < 0 && *fd < std::numeric_limits<Int>::min() - e) return Rational(0);
    Int lead = *fd + e;
    if (lead > range.second + 3) return Nothing;
    if (lead < range.first - 3) return Rational(0);
  }
  return numberToRational(n);
}

Double numberToDouble(const Number& n) { return numberToFloating<Double>(n); }
Float numberToFloat(const Number& n) { return numberToFloating<Float>(n); }

Lexeme Lexeme::Char(strata::Char c) {
  Lexeme l;
  l.kind_ = LexemeKind::Char;
  l.ch_ = c;
  return l;
}
// text_ serves the String, Punc, Ident and Symbol kinds alike, so check kind() before using it:
// the string "x" and the name x hold the same text.
Lexeme Lexeme::String(strata::String s) {
  Lexeme l;
  l.kind_ = LexemeKind::String;
  l.text_ = std::move(s);
  return l;
}
Lexeme Lexeme::Punc(strata::String s) {
  Lexeme l;
  l.kind_ = LexemeKind::Punc;
  l.text_ = std::move(s);
  return l;
}
Lexeme Lexeme::Ident(strata::String s) {
  Lexeme l;
  l.kind_ = LexemeKind::Ident;
  l.text_ = std::move(s);
  return l;
}
Lexeme Lexeme::Symbol(strata::String s) {
  Lexeme l;
  l.kind_ = LexemeKind::Symbol;
  l.text_ = std::move(s);
  return l;
}
Lexeme Lexeme::Number(lex::Number n) {
  Lexeme l;
  l.kind_ = LexemeKind::Number;
  l.num_ = std::move(n);
  return l;
}
// A default Lexeme is the end marker, so the default member values have to keep that meaning.
Lexeme Lexeme::EOF_() { return Lexeme(); }

// Each of these is a lexeme by itself, so "((" gives two tokens where a run of symbol characters
// gives one.
bool isPuncChar(Char c) {
  switch (c) {
    case ',': case ';': case '(': case ')': case '[': case ']': case '{': case '}': case '`':
      return true;
    default:
      return false;
  }
}

bool isSymbolChar(Char c) {
  switch (c) {
    case '!': case '@': case '#': case '$': case '%': case '&': case '*': case '+': case '.':
    case '/': case '<': case '=': case '>': case '?': case '\\': case '^': case '|': case ':':
    case '-': case '~':
      return true;
    default:
      break;
  }
  // Unicode files '_' under connector punctuation and the quotes under other punctuation, so
  // without this test they would count as symbols.
  if (c < 0x80) return false;
  switch (generalCategory(c)) {
    case GeneralCategory::MathSymbol:
    case GeneralCategory::CurrencySymbol:
    case GeneralCategory::ModifierSymbol:
    case GeneralCategory::OtherSymbol:
    case GeneralCategory::DashPunctuation:
    case GeneralCategory::OtherPunctuation:
    case GeneralCategory::ConnectorPunctuation:
      return true;
    default:
      return false;
  }
}

namespace {

bool isDigitChar(Char c) { return c >= '0' && c <= '9'; }
bool isIdStart(Char c) { return isAlpha(c) || c == '_'; }
// The quote may continue a name but not start one, so x' is one identifier while 'x' is a
// character literal.
bool isIdChar(Char c) { return isAlphaNum(c) || c == '_' || c == '\''; }

// A byte position in UTF-8 text. The lexers try optional parts on a copy and assign it back only
// when the part has matched, which is how they backtrack.
struct Cursor {
  std::string_view s;
  std::size_t i = 0;
  bool atEnd() const { return i >= s.size(); }
  // The '\0' at the end equals none of the bytes that callers look for, so they need no separate
  // end test.
  char peekByte() const { return i < s.size() ? s[i] : '\0'; }
  // Decodes the character at i without consuming it; 0 length at the end.
  int peek(Char& c) const { return platform::detail::readp::decodeUtf8(s, i, c); }
};

int baseDigit(char c, int base) {
  int v = digitValue(c);
  return v < base ? v : -1;
}

// One or more digits of the base; the text. Greedy.
Maybe<String> digitsOf(Cursor& cur, int base) {
  std::size_t start = cur.i;
  while (!cur.atEnd() && baseDigit(cur.peekByte(), base) >= 0) ++cur.i;
  if (cur.i == start) return Nothing;
  return String(cur.s.substr(start, cur.i - start));
}

// The index is the character code, so the order matters: "ESC" is entry 27.
constexpr const char* asciiNames[] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT", "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// The escape after a backslash.
Maybe<Char> lexEscape(Cursor& cur) {
  if (cur.atEnd()) return Nothing;
  char c = cur.peekByte();
  switch (c) {
    case 'a': ++cur.i; return Char(7);
    case 'b': ++cur.i; return Char(8);
    case 'f': ++cur.i; return Char(12);
    case 'n': ++cur.i; return Char(10);
    case 'r': ++cur.i; return Char(13);
    case 't': ++cur.i; return Char(9);
    case 'v': ++cur.i; return Char(11);
    case '\\': ++cur.i; return Char('\\');
    case '"': ++cur.i; return Char('"');
    case '\'': ++cur.i; return Char('\'');
    default: break;
  }
  if (c == '^') {
    if (cur.i + 1 < cur.s.size()) {
      char d = cur.s[cur.i + 1];
      // The range '@' to '_' maps to codes 0 to 31; "^A" gives 65 - 64 = 1.
      if (d >= '@' && d <= '_') {
        cur.i += 2;
        return Char(d - '@');
      }
    }
    return Nothing;
  }
  int base = 10;
  if (c == 'o') base = 8;
  if (c == 'x') base = 16;
  if (base != 10 || isDigitChar(static_cast<unsigned char>(c))) {
    Cursor t = cur;
    // Steps over the o or x, so "x41" reads "41" in base 16 and gives 4 * 16 + 1 = 65. Decimal has
    // no letter to skip.
    if (base != 10) ++t.i;
    Maybe<String> ds = digitsOf(t, base);
    if (!ds) return Nothing;
    Word v = 0;
    for (char d : *ds) {
      v = v * static_cast<Word>(base) + static_cast<Word>(digitValue(d));
      // Testing after each digit keeps a long run from wrapping back into range; 0x10FFFF is the
      // highest Unicode code point.
      if (v > 0x10FFFF) return Nothing;
    }
    cur = t;
    return static_cast<Char>(v);
  }
  // SOH is preferred to SO; otherwise names are distinct.
  std::string_view rest = cur.s.substr(cur.i);
  if (rest.starts_with("SOH")) {
    cur.i += 3;
    return Char(1);
  }
  for (int k = 0; k < 32; ++k) {
    std::string_view name = asciiNames[k];
    if (rest.starts_with(name)) {
      cur.i += name.size();
      return static_cast<Char>(k);
    }
  }
  if (rest.starts_with("SP")) {
    cur.i += 2;
    return Char(' ');
  }
  if (rest.starts_with("DEL")) {
    cur.i += 3;
    return Char(127);
  }
  return Nothing;
}

// A character or escape of a literal; esc says whether it was escaped.
Maybe<Char> lexCharE(Cursor& cur, bool& esc) {
  Char c;
  int n = cur.peek(c);
  if (n == 0) return Nothing;
  if (c != '\\') {
    esc = false;
    cur.i += static_cast<std::size_t>(n);
    return c;
  }
  esc = true;
  Cursor t = cur;
  ++t.i;
  Maybe<Char> r = lexEscape(t);
  // On failure cur still points at the backslash.
  if (r) cur = t;
  return r;
}

Maybe<Lexeme> lexCharLit(Cursor& cur) {
  ++cur.i;  // '
  bool esc = false;
  Maybe<Char> c = lexCharE(cur, esc);
  // An unescaped quote here would make '' a literal, so it is refused, while '\'' passes because
  // esc is set.
  if (!c || (!esc && *c == '\'')) return Nothing;
  if (cur.peekByte() != '\'') return Nothing;
  ++cur.i;
  return Lexeme::Char(*c);
}

// Collects characters as UTF-8 up to an unescaped quote, starting with cur on the opening one. The
// empty escape and the gap are handled ahead of lexCharE because they produce no character. Text
// that ends before the closing quote gives Nothing.
Maybe<Lexeme> lexStringLit(Cursor& cur) {
  ++cur.i;  // "
  String out;
  for (;;) {
    if (cur.atEnd()) return Nothing;
    if (cur.peekByte() == '\\' && cur.i + 1 < cur.s.size()) {
      Cursor t = cur;
      ++t.i;
      Char c;
      int n = t.peek(c);
      if (c == '&') {  // the empty escape
        cur.i = t.i + 1;
        continue;
      }
      if (isSpace(c)) {  // a gap: white space between backslashes
        t.i += static_cast<std::size_t>(n);
        while (t.peek(c) != 0 && isSpace(c)) t.i += static_cast<std::size_t>(t.peek(c));
        if (t.peekByte() != '\\') return Nothing;
        cur.i = t.i + 1;
        continue;
      }
    }
    bool esc = false;
    Maybe<Char> c = lexCharE(cur, esc);
    if (!c) return Nothing;
    if (*c == '"' && !esc) return Lexeme::String(std::move(out));
    platform::detail::readp::encodeUtf8(*c, out);
  }
}

// Takes the longest number and leaves an incomplete part unread: "0xg" gives 0 with "xg" left,
// "1.x" gives 1 with ".x" left, and "2e+" gives 2 with "e+" left. A leading sign is not read here.
Maybe<Lexeme> lexNumber(Cursor& cur) {
  if (cur.peekByte() == '0' && cur.i + 1 < cur.s.size()) {
    char x = cur.s[cur.i + 1];
    int base = (x == 'x' || x == 'X') ? 16 : (x == 'o' || x == 'O') ? 8 : 0;
    if (base != 0) {
      Cursor t = cur;
      t.i += 2;
      if (Maybe<String> ds = digitsOf(t, base)) {
        cur = t;
        return Lexeme::Number(Number::MkNumber(base, std::move(*ds)));
      }
    }
  }
  Maybe<String> ds = digitsOf(cur, 10);
  if (!ds) return Nothing;
  Maybe<String> frac;
  if (cur.peekByte() == '.') {
    Cursor t = cur;
    ++t.i;
    if (Maybe<String> f = digitsOf(t, 10)) {
      frac = std::move(f);
      cur = t;
    }
  }
  Maybe<Integer> ex;
  if (cur.peekByte() == 'e' || cur.peekByte() == 'E') {
    Cursor t = cur;
    ++t.i;
    bool neg = false;
    if (t.peekByte() == '-' || t.peekByte() == '+') {
      neg = t.peekByte() == '-';
      ++t.i;
    }
    if (Maybe<String> e = digitsOf(t, 10)) {
      Integer v = digitsToInteger(*e, 10);
      ex = neg ? -v : v;
      cur = t;
    }
  }
  return Lexeme::Number(Number::MkDecimal(std::move(*ds), std::move(frac), std::move(ex)));
}

// These runs become punctuation instead of symbols, but only as a whole: "->" is reserved, "->>"
// is a symbol.
bool isReservedOp(std::string_view s) {
  return s == ".." || s == "::" || s == "=" || s == "\\" || s == "|" || s == "<-" || s == "->" ||
         s == "@" || s == "~" || s == "=>";
}

}  // namespace

// Reads the lexeme at the very front of s. A leading space gives Nothing, and empty input gives
// the end lexeme with 0 bytes, so a caller that loops has to stop on that kind.
Maybe<std::pair<Lexeme, Int>> scanLexeme(std::string_view s) {
  Cursor cur{s, 0};
  Char c;
  int n = cur.peek(c);
  if (n == 0) return std::pair(Lexeme::EOF_(), Int(0));
  Maybe<Lexeme> l;
  if (c == '\'') {
    l = lexCharLit(cur);
  } else if (c == '"') {
    l = lexStringLit(cur);
  } else if (isPuncChar(c)) {
    ++cur.i;
    l = Lexeme::Punc(String(1, static_cast<char>(c)));
  } else if (isSymbolChar(c)) {
    while ((n = cur.peek(c)) != 0 && isSymbolChar(c)) cur.i += static_cast<std::size_t>(n);
    String sym(s.substr(0, cur.i));
    l = isReservedOp(sym) ? Lexeme::Punc(std::move(sym)) : Lexeme::Symbol(std::move(sym));
  } else if (isIdStart(c)) {
    cur.i += static_cast<std::size_t>(n);
    while ((n = cur.peek(c)) != 0 && isIdChar(c)) cur.i += static_cast<std::size_t>(n);
    l = Lexeme::Ident(String(s.substr(0, cur.i)));
  } else if (isDigitChar(c)) {
    l = lexNumber(cur);
  }
  if (!l) return Nothing;
  return std::pair(std::move(*l), static_cast<Int>(cur.i));
}

ReadP<Lexeme> lex() {
  static const ReadP<Lexeme> p = readp::then(readp::skipSpaces(), readp::scanner(scanLexeme));
  return p;
}

// Gives the source text and not the value, so "0x1F" comes back as written and a string keeps its
// quotes and escapes.
ReadP<String> hsLex() {
  static const ReadP<String> p = readp::then(
      readp::skipSpaces(), readp::scanner([](std::string_view s) -> Maybe<std::pair<String, Int>> {
        auto r = scanLexeme(s);
        if (!r) return Nothing;
        return std::pair(String(s.substr(0, static_cast<std::size_t>(r->second))), r->second);
      }));
  return p;
}

// Goes on from byte i and returns the offset of the first character that is not white space, or
// the end of s.
std::size_t spaceBytesSlow(std::string_view s, std::size_t i) {
  Char c;
  while (int k = platform::detail::readp::decodeUtf8(s, i, c)) {
    if (!isSpace(c)) break;
    i += static_cast<std::size_t>(k);
  }
  return i;
}

// Reads an integer lexeme straight into a Word, wrapping as numberToWordWrap does. It has to take
// the same bytes as lexNumber: "12" gives (12, 2), while "1.5" gives Nothing because the whole
// lexeme is not an integer.
Maybe<std::pair<Word, Int>> scanIntegerWrap(std::string_view s) {
  const std::size_t n = s.size();
  auto digit = [&](std::size_t i) { return i < n && isDigitChar(static_cast<unsigned char>(s[i])); };
  if (!digit(0)) return Nothing;
  // A prefix counts only with a digit after it, hence three bytes at least; "0x" falls through to
  // the decimal loop and gives 0 with length 1.
  if (s[0] == '0' && n > 2) {
    const char x = s[1];
    const int base = (x == 'x' || x == 'X') ? 16 : (x == 'o' || x == 'O') ? 8 : 0;
    if (base != 0 && baseDigit(s[2], base) >= 0) {
      Word v = 0;
      std::size_t i = 2;
      for (int d; i < n && (d = baseDigit(s[i], base)) >= 0; ++i)
        v = v * static_cast<Word>(base) + static_cast<Word>(d);
      return std::pair(v, static_cast<Int>(i));
    }
  }
  Word v = 0;
  std::size_t i = 0;
  for (; digit(i); ++i) v = v * 10 + static_cast<Word>(s[i] - '0');
  // As lexNumber: a fraction needs a digit after the ".", an exponent one
  // after its sign; either makes the lexeme a number that is no integer.
  if (i < n && s[i] == '.' && digit(i + 1)) return Nothing;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (s[j] == '-' || s[j] == '+')) ++j;
    if (digit(j)) return Nothing;
  }
  return std::pair(v, static_cast<Int>(i));
}

// True when the symbol run at the front is the minus alone: "-5" and a lone "-" pass, "->" does
// not.
bool isMinusLexeme(std::string_view s) {
  if (s.empty() || s[0] != '-') return false;
  Char c;
  return platform::detail::readp::decodeAt(s, 1, c) == 0 || !isSymbolChar(c);
}

namespace {

// A token compared without making a Lexeme where its form allows: a
// punctuation character is one byte, an identifier or a symbol run is its
// text followed by a character that does not continue it. The text must be
// one whole lexeme of that kind, else the general comparison runs.
class TokenMatch {
 public:
  explicit TokenMatch(Lexeme l) : l_(std::move(l)) {
    const String& t = l_.text();
    if (l_.kind() == LexemeKind::Punc && t.size() == 1 && isPuncChar(static_cast<unsigned char>(t[0]))) {
      form_ = Form::Punc;
      return;
    }
    if (l_.kind() != LexemeKind::Ident && l_.kind() != LexemeKind::Symbol && l_.kind() != LexemeKind::Punc) return;
    auto r = scanLexeme(t);
    // Lexing the token's own text proves that it is one whole lexeme; only then may comparing
    // bytes stand in for scanLexeme.
    if (!r || !(r->first == l_) || r->second != static_cast<Int>(t.size())) return;
    // Punctuation that gets here is a reserved operator such as "->", made of symbol characters,
    // so it ends where a symbol run ends.
    form_ = l_.kind() == LexemeKind::Ident ? Form::Ident : Form::Symbols;
  }
  // The bytes of white space and the token at the front of s, when the
  // lexeme there is the token.
  Maybe<std::pair<Unit, Int>> operator()(std::string_view s) const {
    const std::size_t i = spaceBytes(s);
    const String& t = l_.text();
    switch (form_) {
      case Form::Punc:
        if (i < s.size() && s[i] == t[0]) return std::pair(Unit{}, static_cast<Int>(i + 1));
        return Nothing;
      case Form::Ident:
      case Form::Symbols: {
        if (s.size() - i < t.size() || s.compare(i, t.size(), t) != 0) return Nothing;
        const std::size_t e = i + t.size();
        Char c;
        // The text must not run on: the name "in" is refused at "int", and "-" at "->".
        if (platform::detail::readp::decodeAt(s, e, c) != 0 && (form_ == Form::Ident ? isIdChar(c) : isSymbolChar(c)))
          return Nothing;
        return std::pair(Unit{}, static_cast<Int>(e));
      }
      case Form::General: break;
    }
    auto r = scanLexeme(s.substr(i));
    if (!r || !(r->first == l_)) return Nothing;
    return std::pair(Unit{}, static_cast<Int>(i) + r->second);
  }

 private:
  enum class Form { General, Punc, Ident, Symbols };
  Lexeme l_;
  Form form_ = Form::General;
};

}  // namespace

// White space and the token in one scan: where the token does not follow,
// the parser fails at once and queues nothing (a reader nested n deep tries
// a ")" at each level for every reading inside).
ReadP<Unit> expect(const Lexeme& l) { return readp::scanner(TokenMatch(l)); }

ReadP<Unit> expectName(const String& name) {
  // An identifier or a symbol of that text: the one kind its text lexes as.
  if (auto r = scanLexeme(name); r && r->second == static_cast<Int>(name.size())) {
    // "=" lexes as punctuation and "a b" as more than one lexeme, so such names go on to the
    // general scanner.
    if (r->first.kind() == LexemeKind::Ident || r->first.kind() == LexemeKind::Symbol) return expect(r->first);
  }
  // The name is captured by copy because the parser outlives this call.
  return readp::scanner([name](std::string_view s) -> Maybe<std::pair<Unit, Int>> {
    std::size_t i = spaceBytes(s);
    auto r = scanLexeme(s.substr(i));
    if (!r) return Nothing;
    auto kind = r->first.kind();
    if ((kind != LexemeKind::Ident && kind != LexemeKind::Symbol) || r->first.text() != name) return Nothing;
    return std::pair(Unit{}, static_cast<Int>(i) + r->second);
  });
}

// Reads one character or escape as it stands inside a literal, with no quotes around it and no
// white space skipped.
ReadP<Char> lexChar() {
  static const ReadP<Char> p =
      readp::scanner([](std::string_view s) -> Maybe<std::pair<Char, Int>> {
        Cursor cur{s, 0};
        bool esc = false;
        Maybe<Char> c = lexCharE(cur, esc);
        if (!c) return Nothing;
        // Empty escapes after the character are part of it.
        while (cur.i + 1 < s.size() && s[cur.i] == '\\' && s[cur.i + 1] == '&') cur.i += 2;
        return std::pair(*c, static_cast<Int>(cur.i));
      });
  return p;
}

}  // namespace strata::lex
