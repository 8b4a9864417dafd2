/*
 * Builds the parsers that read basic values back from text. Most take one lexeme from the lexer,
 * test its kind and convert it, with lexemeP or readNumber joining the two steps. Strings and
 * character lists share stringLiteral and differ only in whether the result is kept as UTF-8 or
 * decoded. Each parser is a function-local static, so it is built on first use and then shared.
 */
#include "strata/Text/Read.hpp"

#include <limits>

namespace strata {

namespace {

using lex::Lexeme;
using lex::LexemeKind;

// The reading of one lexeme through f(lexeme) -> Maybe<T>, after white space.
template <class T, class F>
ReadP<T> lexemeP(F f) {
  return readp::scanner([f](std::string_view s) -> Maybe<std::pair<T, Int>> {
    std::size_t i = lex::spaceBytes(s);
    auto r = lex::scanLexeme(s.substr(i));
    if (!r) return Nothing;
    Maybe<T> v = f(r->first);
    if (!v) return Nothing;
    // The count covers the skipped white space as well as the lexeme, because the scanner started
    // before both.
    return std::pair(std::move(*v), static_cast<Int>(i) + r->second);
  });
}

template <class F>
ReadPrec<F> floating() {
  return readNumber<F>(
      [](const Lexeme& l) -> Maybe<F> {
        // The lexer has no number form for these two values; they arrive as identifiers, and any
        // other name fails.
        if (l.kind() == LexemeKind::Ident) {
          if (l.text() == "NaN") return std::numeric_limits<F>::quiet_NaN();
          if (l.text() == "Infinity") return std::numeric_limits<F>::infinity();
          return Nothing;
        }
        if (l.kind() != LexemeKind::Number) return Nothing;
        if constexpr (std::is_same_v<F, Double>) {
          return lex::numberToDouble(l.number());
        } else {
          return lex::numberToFloat(l.number());
        }
      },
      [](F x) { return -x; });
}

String encode(const std::vector<Char>& cs) {
  String out;
  // One byte per character is the lower bound; characters above 0x7F take more and let the string
  // grow.
  out.reserve(cs.size());
  for (Char c : cs) platform::detail::readp::encodeUtf8(c, out);
  return out;
}

std::vector<Char> decode(const String& s) {
  std::vector<Char> out;
  std::size_t i = 0;
  Char c;
  // A length of 0 marks the end of s and stops the loop.
  while (int n = platform::detail::readp::decodeUtf8(s, i, c)) {
    out.push_back(c);
    i += static_cast<std::size_t>(n);
  }
  return out;
}

ReadP<String> stringLiteral() {
  static const ReadP<String> p = lexemeP<String>([](const Lexeme& l) -> Maybe<String> {
    if (l.kind() != LexemeKind::String) return Nothing;
    return l.text();
  });
  return p;
}

}  // namespace

namespace platform::detail {
const ReadP<Unit>& openParenP() {
  static const ReadP<Unit> p = lex::expect(Lexeme::Punc("("));
  return p;
}
const ReadP<Unit>& closeParenP() {
  static const ReadP<Unit> p = lex::expect(Lexeme::Punc(")"));
  return p;
}
}  // namespace platform::detail

ReadPrec<Bool> Read<Bool>::readPrec() {
  static const ReadPrec<Bool> p = parens(choose<Bool>(
      {{"False", readprec::pure(false)}, {"True", readprec::pure(true)}}));
  return p;
}

ReadPrec<Ordering> Read<Ordering>::readPrec() {
  static const ReadPrec<Ordering> p = parens(choose<Ordering>(
      {{"LT", readprec::pure(LT)}, {"EQ", readprec::pure(EQ)}, {"GT", readprec::pure(GT)}}));
  return p;
}

ReadPrec<Unit> Read<Unit>::readPrec() {
  static const ReadPrec<Unit> p = parens(paren(readprec::pure(Unit{})));
  return p;
}

ReadPrec<Char> Read<Char>::readPrec() {
  static const ReadPrec<Char> p =
      parens(readprec::lift(lexemeP<Char>([](const Lexeme& l) -> Maybe<Char> {
        if (l.kind() != LexemeKind::Char) return Nothing;
        return l.charValue();
      })));
  return p;
}

// Accepts a string literal, decoded into characters, or a list of character literals.
ReadPrec<std::vector<Char>> Read<Char>::readListPrec() {
  static const ReadPrec<std::vector<Char>> p = readprec::plus(
      parens(readprec::lift(readp::fmap(decode, stringLiteral()))), listOf(Read<Char>::readPrec()));
  return p;
}

// Accepts the same two notations as the character list, but here the literal is already UTF-8 and
// it is the list form that needs converting.
ReadPrec<String> Read<String>::readPrec() {
  static const ReadPrec<String> p = readprec::plus(
      parens(readprec::lift(stringLiteral())), readprec::fmap(encode, listOf(Read<Char>::readPrec())));
  return p;
}

ReadPrec<Double> readPrecDouble() {
  static const ReadPrec<Double> p = floating<Double>();
  return p;
}
ReadPrec<Float> readPrecFloat() {
  static const ReadPrec<Float> p = floating<Float>();
  return p;
}

ReadPrec<Integer> Read<Integer>::readPrec() {
  static const ReadPrec<Integer> p = readNumber<Integer>(
      [](const Lexeme& l) -> Maybe<Integer> {
        // Being a number lexeme is not enough: numberToInteger gives Nothing for "1.5" and also
        // for "1e3".
        if (l.kind() != LexemeKind::Number) return Nothing;
        return lex::numberToInteger(l.number());
      },
      [](Integer x) { return -x; });
  return p;
}

// Reads a full Integer first and then rejects negative values, so "-1" is a failed parse and never
// reaches Natural::fromInteger.
ReadPrec<Natural> Read<Natural>::readPrec() {
  static const ReadPrec<Natural> p =
      readprec::bind(Read<Integer>::readPrec(), [](Integer&& x) -> ReadPrec<Natural> {
        if (x.isNegative()) return readprec::pfail<Natural>();
        return readprec::pure(Natural::fromInteger(x));
      });
  return p;
}

}  // namespace strata
