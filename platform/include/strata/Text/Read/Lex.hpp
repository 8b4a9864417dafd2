// The platform lexer: the tokens of the standard text forms (character and
// string literals with their escapes, punctuation, identifiers, operator
// symbols, numbers) as a ReadP. `lex` skips white space first and yields one
// Lexeme; numbers keep their digits so that each reader converts them exactly.
//
//   readp::readP_to_S(lex::lex(), " foo bar");   // [(Ident "foo", " bar")]
//   auto p = lex::expect(lex::Lexeme::Punc("("));  // one "(" token
//   lex::numberToInteger(n);                      // Just 255 for "0xff"
#pragma once

#include <compare>

#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Data/Ratio.hpp"
#include "strata/Text/ParserCombinators/ReadP.hpp"

namespace strata::lex {

// A number as written: an integer in base 8, 10 or 16 (`0o17`, `42`, `0xff`),
// or a decimal with optional fraction digits and exponent (`1.5e-3`). Digits
// are kept as ASCII text without prefix.
class Number {
 public:
  static Number MkNumber(Int base, String digits);
  static Number MkDecimal(String digits, Maybe<String> fraction, Maybe<Integer> exponent);

  bool isDecimal() const { return decimal_; }
  Int base() const { return base_; }
  const String& digits() const { return digits_; }
  const Maybe<String>& fraction() const { return fraction_; }
  const Maybe<Integer>& exponent() const { return exponent_; }

  friend bool operator==(const Number&, const Number&) = default;

 private:
  bool decimal_ = true;
  Int base_ = 10;
  String digits_;
  Maybe<String> fraction_;
  Maybe<Integer> exponent_;
};

// The value of an integer number (any base, or a decimal without fraction
// and exponent); Nothing otherwise.
Maybe<Integer> numberToInteger(const Number& n);
// The integer value modulo 2^64, for the machine integer readers.
Maybe<Word> numberToWordWrap(const Number& n);
// For fixed-point readers with e fraction digits: the integer part and the
// first e fraction digits (padded with zeros) as integers; a number with an
// exponent gives Nothing.
Maybe<std::pair<Integer, Integer>> numberToFixed(Int e, const Number& n);
// The exact value of any number.
Rational numberToRational(const Number& n);
// As numberToRational, but Nothing when the number is too large for a
// floating type whose exponent range (in bits) is (lo, hi), and 0 when too
// small, so that "1e1000000000" is never expanded.
Maybe<Rational> numberToRangedRational(std::pair<Int, Int> range, const Number& n);
// The nearest Double/Float (ties to even); too large gives infinity, too
// small zero.
Double numberToDouble(const Number& n);
Float numberToFloat(const Number& n);

enum class LexemeKind { Char, String, Punc, Ident, Symbol, Number, EOF_ };

// One token. Constructors as static functions: Lexeme::Char('x'),
// Lexeme::String("ab"), Lexeme::Punc("("), Lexeme::Ident("Just"),
// Lexeme::Symbol("-"), Lexeme::Number(n), Lexeme::EOF_().
class Lexeme {
 public:
  static Lexeme Char(strata::Char c);
  static Lexeme String(strata::String s);
  static Lexeme Punc(strata::String s);
  static Lexeme Ident(strata::String s);
  static Lexeme Symbol(strata::String s);
  static Lexeme Number(lex::Number n);
  static Lexeme EOF_();

  LexemeKind kind() const { return kind_; }
  Int index() const { return static_cast<Int>(kind_); }
  // The character of a Char lexeme.
  strata::Char charValue() const { return ch_; }
  // The text of a String, Punc, Ident or Symbol lexeme.
  const strata::String& text() const { return text_; }
  const lex::Number& number() const { return num_; }

  bool isIdent(std::string_view s) const { return kind_ == LexemeKind::Ident && text_ == s; }
  bool isPunc(std::string_view s) const { return kind_ == LexemeKind::Punc && text_ == s; }
  bool isSymbol(std::string_view s) const { return kind_ == LexemeKind::Symbol && text_ == s; }

  friend bool operator==(const Lexeme&, const Lexeme&) = default;

 private:
  Lexeme() = default;
  LexemeKind kind_ = LexemeKind::EOF_;
  strata::Char ch_ = 0;
  strata::String text_;
  lex::Number num_;
};

// One lexeme after white space; EOF_ at the end of the input.
ReadP<Lexeme> lex();
// As lex, giving the text of the lexeme instead.
ReadP<String> hsLex();
// The lexeme after white space, when it equals l.
ReadP<Unit> expect(const Lexeme& l);
// One character of a literal body: a plain character or an escape.
ReadP<Char> lexChar();

// The identifier or symbol called name, after white space (choices of
// constructors and operators by name).
ReadP<Unit> expectName(const String& name);

// The lexeme starting exactly at the front of s (no white space skipped)
// and its length in bytes.
Maybe<std::pair<Lexeme, Int>> scanLexeme(std::string_view s);
// Where the lexeme at the front of s is an integer number (decimal, 0x or
// 0o), its value modulo 2^64 and its length in bytes; Nothing for any other
// lexeme, a number with a fraction or exponent included. No Lexeme is made.
Maybe<std::pair<Word, Int>> scanIntegerWrap(std::string_view s);
// Whether the lexeme at the front of s is the symbol "-" alone.
bool isMinusLexeme(std::string_view s);
// The bytes of white space (strata::isSpace) at the front of s: ASCII in
// line, and from the first byte beyond ASCII (from) on out of line.
std::size_t spaceBytesSlow(std::string_view s, std::size_t from);
inline std::size_t spaceBytes(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == ' ' || b - unsigned('\t') < 5u) {
      ++i;
    } else {
      if (b >= 0x80) return spaceBytesSlow(s, i);
      break;
    }
  }
  return i;
}

bool isSymbolChar(Char c);
bool isPuncChar(Char c);

}  // namespace strata::lex
