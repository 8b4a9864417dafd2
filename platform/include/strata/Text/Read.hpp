// Reading values back from their text forms. Read<T> is the interface: a
// precedence-aware parser of one value (readPrec) and of a list
// (readListPrec, by default the "[a,b,c]" form). Every standard reader
// accepts its text inside any number of extra parentheses and white space.
//
//   Int n = read<Int>(" ( -5 ) ");                // -5
//   Maybe<Maybe<Int>> m = readMaybe<Maybe<Int>>("Just (Just 3)");
//   auto rs = reads<Int>("12 rest");               // [(12, " rest")]
//
// An implementation specialises Read<T> with `static ReadPrec<T> readPrec()`
// and, usually through ReadDefaults<Read<T>, T>, readListPrec(). The helpers
// below (readNullary, readPrefixCon, readRecordCon, readData) give the
// standard derived form of a data type: the constructor name, then its
// fields at precedence 11, at precedence 10 overall; a record as
// "Name {f = v, g = w}" at precedence 11 with fields at precedence 0.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <mutex>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "strata/Box.hpp"
#include "strata/Data/Char.hpp"
#include "strata/Data/Either.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Data/Fixed.hpp"
#include "strata/Describe.hpp"
#include "strata/Fwd/Interfaces.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Text/Read/Lex.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Ratio.hpp"
#include "strata/Text/ParserCombinators/ReadP.hpp"
#include "strata/Text/ParserCombinators/ReadPrec.hpp"

namespace strata {

// Read has no primary (Fwd/Interfaces.hpp declares it): no reader.

template <class T>
concept IsRead = requires {
  { Read<T>::readPrec() } -> std::same_as<ReadPrec<T>>;
  { Read<T>::readListPrec() } -> std::same_as<ReadPrec<std::vector<T>>>;
};

// Precedence of function application: a constructor with fields reads at 10,
// its fields at 11.
inline constexpr Int appPrec = 10;
inline constexpr Int appPrec1 = 11;

// ---- building blocks ----------------------------------------------------

inline ReadPrec<lex::Lexeme> lexP() { return readprec::lift(lex::lex()); }
inline ReadPrec<Unit> expectP(const lex::Lexeme& l) { return readprec::lift(lex::expect(l)); }

// p inside one pair of parentheses (as tokens), p at precedence 0.
template <class A>
ReadPrec<A> paren(ReadPrec<A> p) {
  return ReadPrec<A>([p = std::move(p)](Int) {
    return readp::thenLeft(readp::then(lex::expect(lex::Lexeme::Punc("(")), p.at(readprec::minPrec)),
                           lex::expect(lex::Lexeme::Punc(")")));
  });
}

namespace platform::detail {
// The "(" and ")" tokens, built once.
const ReadP<Unit>& openParenP();
const ReadP<Unit>& closeParenP();

// parens(p) at precedence n as one node: the readings of p at n, then those
// of the same node at precedence 0 inside a pair of parentheses. The node
// re-enters itself, so each level of parentheses costs a few frames of the
// run, not a new copy of p's parser; the node at 0 is built on first use
// (a type whose fields hold the type itself builds its readers on demand).
// Inside a "(" its readings are shared per position.
template <class A>
struct ParensNode final : readp::Node<A> {
  using Machine = readp::Machine;
  using Task = readp::Task;
  ReadPrec<A> src;
  ReadP<A> here;
  Int prec;
  mutable std::once_flag zeroMade;
  mutable ReadP<A> zero;
  ParensNode(ReadPrec<A> p, Int n) : src(std::move(p)), here(src.at(n)), prec(n) {}

  const readp::NodeBase* zeroNode() const {
    if (prec == strata::readprec::minPrec) return this;
    std::call_once(zeroMade, [this] { zero = readp::makeReadP<const ParensNode>(src, strata::readprec::minPrec); });
    return zero.node();
  }
  // After ")": the value read inside (")" has one reading, so it moves).
  struct Closed final : readp::Frame<Unit> {
    A x;
    readp::Frame<A>* k;
    Closed(A&& v, readp::Frame<A>* kk) : x(std::move(v)), k(kk) {}
    Task apply(Machine& m, Unit&&) override { return readp::deliver(m, k, std::move(x)); }
  };
  struct Inside final : readp::Frame<A> {
    readp::Frame<A>* k;
    explicit Inside(readp::Frame<A>* kk) : k(kk) {}
    Task apply(Machine& m, A&& x) override {
      return {closeParenP().node(), m.arena.make<Closed>(std::move(x), k), 0, 0};
    }
  };
  struct Opened final : readp::Frame<Unit> {
    const ParensNode* n;
    readp::Frame<A>* k;
    Opened(const ParensNode* nn, readp::Frame<A>* kk) : n(nn), k(kk) {}
    // Inside a "(", the readings at each position are shared: a tuple's
    // first field that has parentheses of its own otherwise reads the rest
    // of the nesting again for every level.
    Task apply(Machine& m, Unit&&) override {
      const readp::NodeBase* z = n->zeroNode();
      return readp::enterShared<A>(m, z, strata::readprec::minPrec, z, m.arena.make<Inside>(k));
    }
  };
  Task step(Machine& m, readp::FrameBase* k, Int, Int) const override {
    auto* ka = readp::frameOf<A>(k);
    m.fork(openParenP().node(), m.arena.make<Opened>(this, ka));
    return {here.node(), k, 0, 0};
  }
  // p's reading, or the one inside a "(" and its ")": where both read there
  // are two, which the machine orders.
  readp::Once once(readp::OnceRun& r, Int& pos, Maybe<A>& out) const override {
    using readp::Once;
    if (!r.go()) return Once::Unsure;
    Int a = pos;
    const Once h = readp::onceOf(r, here, a, out);
    if (h == Once::Unsure) return h;
    const std::string_view in = r.in;
    auto i = static_cast<std::size_t>(pos);
    i += lex::spaceBytes(in.substr(i));
    if (i >= in.size() || in[i] != '(') {
      if (h == Once::One) pos = a;
      return h;
    }
    auto b = static_cast<Int>(i + 1);
    Maybe<A> x;
    Once inside = static_cast<const readp::Node<A>*>(zeroNode())->once(r, b, x);
    if (inside == Once::Unsure) return inside;
    if (inside == Once::One) {
      auto j = static_cast<std::size_t>(b);
      j += lex::spaceBytes(in.substr(j));
      if (j < in.size() && in[j] == ')') {
        b = static_cast<Int>(j + 1);
      } else {
        inside = Once::None;
      }
    }
    if (h == Once::One && inside == Once::One) return Once::Unsure;
    if (h == Once::One) {
      pos = a;
    } else if (inside == Once::One) {
      pos = b;
      out = std::move(x);
    }
    return h == Once::One || inside == Once::One ? Once::One : Once::None;
  }
};
}  // namespace platform::detail

// The readings of p, then those of p inside one or more pairs of parentheses.
template <class A>
ReadPrec<A> parens(ReadPrec<A> p) {
  return ReadPrec<A>([p = std::move(p)](Int n) { return platform::detail::readp::makeReadP<const platform::detail::ParensNode<A>>(p, n); });
}

// The standard list form "[x1,x2,...]" of elements read by p at precedence
// 0, inside optional parentheses.
template <class A>
ReadPrec<std::vector<A>> listOf(ReadPrec<A> p) {
  return parens(ReadPrec<std::vector<A>>([p = std::move(p)](Int) {
    ReadP<A> elem = p.at(readprec::minPrec);
    auto comma = lex::expect(lex::Lexeme::Punc(","));
    auto close = lex::expect(lex::Lexeme::Punc("]"));
    auto nonEmpty = readp::liftA2(
        [](const A& x, std::vector<A>&& xs) {
          xs.insert(xs.begin(), x);
          return std::move(xs);
        },
        elem, readp::manyThen(readp::then(comma, elem), close));
    auto items = readp::plus(readp::then(close, readp::pure(std::vector<A>{})), nonEmpty);
    return readp::then(lex::expect(lex::Lexeme::Punc("[")), items);
  }));
}

template <class Self, class T>
struct ReadDefaults {
  static ReadPrec<std::vector<T>> readListPrec() { return listOf(Self::readPrec()); }
};

template <IsRead T>
ReadPrec<T> readPrec() {
  return Read<T>::readPrec();
}
template <IsRead T>
ReadPrec<std::vector<T>> readListPrec() {
  return Read<T>::readListPrec();
}
template <IsRead T>
ReadPrec<std::vector<T>> readListPrecDefault() {
  return listOf(Read<T>::readPrec());
}

// The alternatives named by identifiers or symbols, in order.
template <class A>
ReadPrec<A> choose(std::vector<std::pair<String, ReadPrec<A>>> alts) {
  std::vector<ReadPrec<A>> ps;
  ps.reserve(alts.size());
  for (auto& [name, p] : alts) {
    ps.push_back(ReadPrec<A>([word = lex::expectName(name), p](Int n) { return readp::then(word, p.at(n)); }));
  }
  return readprec::choice(std::move(ps));
}

// "name = " then p.
template <class A>
ReadPrec<A> readField(const String& name, ReadPrec<A> p) {
  return readprec::then(expectP(lex::Lexeme::Ident(name)),
                        readprec::then(expectP(lex::Lexeme::Punc("=")), std::move(p)));
}

// A constructor without fields.
template <class T>
ReadPrec<T> readNullary(const String& name, T value) {
  return readprec::then(expectP(lex::Lexeme::Ident(name)), readprec::pure(std::move(value)));
}

namespace platform::detail {
template <std::size_t J, class Tup, class MakeP>
auto fieldsFrom(const MakeP& mk) {
  using F = std::tuple_element_t<J, Tup>;
  auto pj = mk.template operator()<F>(J);
  if constexpr (J + 1 == std::tuple_size_v<Tup>) {
    return strata::readprec::fmap([](F&& x) { return std::tuple<F>(std::move(x)); }, std::move(pj));
  } else {
    return strata::readprec::liftA2(
        [](const F& x, auto&& r) { return std::tuple_cat(std::tuple<F>(x), std::move(r)); },
        std::move(pj), fieldsFrom<J + 1, Tup>(mk));
  }
}
template <class... Fs, class MakeP>
ReadPrec<std::tuple<Fs...>> fields(const MakeP& mk) {
  if constexpr (sizeof...(Fs) == 0) {
    return strata::readprec::pure(std::tuple<>{});
  } else {
    return fieldsFrom<0, std::tuple<Fs...>>(mk);
  }
}
template <class T, class Build, class Tup>
auto applyBuild(const Build& build) {
  return [build](Tup&& t) -> T { return std::apply(build, std::move(t)); };
}
}  // namespace platform::detail

// A constructor with fields Fs... in prefix form: "Name f1 f2", at precedence
// 10, each field at 11. build(Fs...) makes the value.
template <class T, class... Fs, class Build>
ReadPrec<T> readPrefixCon(const String& name, Build build) {
  auto fs = platform::detail::fields<Fs...>(
      []<class F>(std::size_t) { return readprec::step(Read<F>::readPrec()); });
  return readprec::prec(
      appPrec, readprec::then(expectP(lex::Lexeme::Ident(name)),
                              readprec::fmap(platform::detail::applyBuild<T, Build, std::tuple<Fs...>>(build),
                                             std::move(fs))));
}

// A record constructor: "Name {f1 = v1, f2 = v2}" at precedence 11, each
// field at precedence 0; names are the field names in order.
template <class T, class... Fs, class Build>
ReadPrec<T> readRecordCon(const String& name, std::array<String, sizeof...(Fs)> names, Build build) {
  auto fs = platform::detail::fields<Fs...>([names]<class F>(std::size_t j) {
    auto f = readField(names[j], readprec::reset(Read<F>::readPrec()));
    if (j == 0) return f;
    return readprec::then(expectP(lex::Lexeme::Punc(",")), std::move(f));
  });
  auto body = readprec::thenLeft(
      readprec::then(expectP(lex::Lexeme::Punc("{")),
                     readprec::fmap(platform::detail::applyBuild<T, Build, std::tuple<Fs...>>(build),
                                    std::move(fs))),
      expectP(lex::Lexeme::Punc("}")));
  return readprec::prec(appPrec1, readprec::then(expectP(lex::Lexeme::Ident(name)), std::move(body)));
}

// The reader of a data type from the readers of its constructors, in
// declaration order, inside optional parentheses.
template <class T>
ReadPrec<T> readData(std::vector<ReadPrec<T>> constructors) {
  return parens(readprec::choice(std::move(constructors)));
}

namespace platform::detail {
// After white space, the number number(s) reads at the front of s (its value
// and length), or at precedence 6 or below also the lexeme "-", white space
// and the negated number: the one reading of the two lexemes.
template <class T, class Number, class Neg>
Maybe<std::pair<T, Int>> signedNumberAt(std::string_view s, Int n, const Number& number, const Neg& neg) {
  const std::size_t i = lex::spaceBytes(s);
  if (i < s.size() && s[i] == '-' && lex::isMinusLexeme(s.substr(i))) {
    if (n > 6) return Nothing;
    const std::size_t j = i + 1 + lex::spaceBytes(s.substr(i + 1));
    Maybe<std::pair<T, Int>> v = number(s.substr(j));
    if (!v) return Nothing;
    return std::pair<T, Int>(T(neg(std::move(v->first))), static_cast<Int>(j) + v->second);
  }
  Maybe<std::pair<T, Int>> v = number(s.substr(i));
  if (v) v->second += static_cast<Int>(i);
  return v;
}
}  // namespace platform::detail

// A signed number read by number(s) -> Maybe<pair<T, Int>> (the value of the
// lexeme at the front of s and its length), or "-" and the negated number
// at precedence 6 or below; inside optional parentheses. neg(T) -> T. Each
// precedence's reader is one scanner: a number has at most one reading.
template <class T, class Number, class Neg>
ReadPrec<T> readNumberWith(Number number, Neg neg) {
  return parens(ReadPrec<T>([number, neg](Int n) {
    return readp::scanner(
        [number, neg, n](std::string_view s) { return platform::detail::signedNumberAt<T>(s, n, number, neg); });
  }));
}

// The same through the lexeme's conversion, convert(lexeme) -> Maybe<T>.
template <class T, class Convert, class Neg>
ReadPrec<T> readNumber(Convert convert, Neg neg) {
  return readNumberWith<T>(
      [convert](std::string_view s) -> Maybe<std::pair<T, Int>> {
        auto r = lex::scanLexeme(s);
        if (!r) return Nothing;
        Maybe<T> v = convert(r->first);
        if (!v) return Nothing;
        return std::pair<T, Int>(std::move(*v), r->second);
      },
      std::move(neg));
}

// ---- running readers ----------------------------------------------------

// Every reading of a T at precedence d with its rest.
template <IsRead T>
std::vector<std::pair<T, String>> readsPrec(Int d, std::string_view s) {
  return readp::readP_to_S(Read<T>::readPrec().at(d), s);
}
template <IsRead T>
std::vector<std::pair<T, String>> reads(std::string_view s) {
  return readsPrec<T>(0, s);
}
// Every reading of a list of T (its list form, "[x,y]" by default) with its rest.
template <IsRead T>
std::vector<std::pair<std::vector<T>, String>> readList(std::string_view s) {
  return readp::readP_to_S(Read<T>::readListPrec().at(readprec::minPrec), s);
}

// The integral types read as numbers (the character types read as characters).
template <class T>
concept ReadableIntegral =
    MachineIntegral<T> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
    !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;

// How a whole input reads: exactly once, not at all, or in more than one way.
enum class ReadOutcome { One, None, Ambiguous };

// A type's own reader of a whole input, asked first by readMaybe, readEither
// and read: a Read implementation may give
//   static Maybe<ReadOutcome> readWhole(std::string_view s, Maybe<T>& out);
// the outcome for s (white space around it allowed, out set on One) where
// it can tell, Nothing where it leaves s to the general reader. It must
// agree with the general reader wherever it answers.
template <class T>
concept HasReadWhole = requires(std::string_view s, Maybe<T>& out) {
  { Read<T>::readWhole(s, out) } -> std::same_as<Maybe<ReadOutcome>>;
};

namespace platform::detail {
using Outcome = ReadOutcome;
// The reader of T at precedence 0 and the white space after it, built once.
template <class T>
const ReadP<T>& wholeReader() {
  static const ReadP<T> p = strata::readp::thenLeft(Read<T>::readPrec().at(strata::readprec::minPrec), strata::readp::skipSpaces());
  return p;
}
// Plain decimal text, ASCII white space around it: an optional "-" and up to
// nineteen digits (the magnitude as a word), or for a double also a fraction
// and an exponent. False leaves the text to the general reader, which gives
// the same value wherever these succeed.
bool readPlainWord(std::string_view s, Word& magnitude, bool& negative);
bool readPlainDouble(std::string_view s, Double& out);
// The reading of the whole input (trailing white space allowed); stops at
// the second complete reading.
template <class T>
Outcome readWhole(std::string_view s, Maybe<T>& out) {
  if constexpr (std::same_as<T, Double>) {
    Double d;
    if (readPlainDouble(s, d)) {
      out = d;
      return Outcome::One;
    }
  } else if constexpr (ReadableIntegral<T>) {
    Word w;
    bool negative;
    if (readPlainWord(s, w, negative)) {
      out = static_cast<T>(negative ? Word(0) - w : w);
      return Outcome::One;
    }
  }
  if constexpr (HasReadWhole<T>) {
    if (Maybe<ReadOutcome> r = Read<T>::readWhole(s, out)) return *r;
  }
  const ReadP<T>& p = wholeReader<T>();
  const auto size = static_cast<Int>(s.size());
  Int end = 0;
  Maybe<T> slot;
  // The walk without the machine first: one reading, or none, settles it.
  switch (readp::runOnce(*p.node(), s, end, slot)) {
    case readp::Once::One:
      if (end != size) return Outcome::None;
      out = std::move(slot);
      return Outcome::One;
    case readp::Once::None: return Outcome::None;
    case readp::Once::Unsure: break;
  }
  slot.reset();
  readp::MachineLease m(s, 0);
  m->start(p.node(), m->arena.make<readp::FinalFrame<T>>(&slot));
  int found = 0;
  while (m->run()) {
    if (m->pos == size) {
      if (++found == 2) return Outcome::Ambiguous;
      out = std::move(slot);
    }
    slot.reset();
  }
  return found == 1 ? Outcome::One : Outcome::None;
}
}  // namespace platform::detail

inline constexpr std::string_view readNoParse = "Prelude.read: no parse";
inline constexpr std::string_view readAmbiguous = "Prelude.read: ambiguous parse";

// The value when the whole input (white space around it allowed) has
// exactly one reading.
template <IsRead T>
Maybe<T> readMaybe(std::string_view s) {
  Maybe<T> out;
  if (platform::detail::readWhole<T>(s, out) != platform::detail::Outcome::One) return Nothing;
  return out;
}

// As readMaybe, with the failure text "Prelude.read: no parse" or
// "Prelude.read: ambiguous parse" on the left.
template <IsRead T>
Either<String, T> readEither(std::string_view s) {
  Maybe<T> out;
  switch (platform::detail::readWhole<T>(s, out)) {
    case platform::detail::Outcome::One: return Right(std::move(*out));
    case platform::detail::Outcome::None: return Left(String(readNoParse));
    case platform::detail::Outcome::Ambiguous: break;
  }
  return Left(String(readAmbiguous));
}

// The value of the whole input; raises ErrorCall "Prelude.read: no parse" or
// "Prelude.read: ambiguous parse".
template <IsRead T>
T read(std::string_view s) {
  Maybe<T> out;
  switch (platform::detail::readWhole<T>(s, out)) {
    case platform::detail::Outcome::One: break;
    case platform::detail::Outcome::None: error(String(readNoParse));
    case platform::detail::Outcome::Ambiguous: error(String(readAmbiguous));
  }
  return std::move(*out);
}

// ---- instances ----------------------------------------------------------

template <>
struct Read<Bool> : ReadDefaults<Read<Bool>, Bool> {
  static ReadPrec<Bool> readPrec();
};
template <>
struct Read<Ordering> : ReadDefaults<Read<Ordering>, Ordering> {
  static ReadPrec<Ordering> readPrec();
};
template <>
struct Read<Unit> : ReadDefaults<Read<Unit>, Unit> {
  static ReadPrec<Unit> readPrec();
};

// 'x' literals; a list of characters reads as a string literal "abc" too.
template <>
struct Read<Char> {
  static ReadPrec<Char> readPrec();
  static ReadPrec<std::vector<Char>> readListPrec();
};

// A string literal "..." (UTF-8), or a list of character literals.
template <>
struct Read<String> : ReadDefaults<Read<String>, String> {
  static ReadPrec<String> readPrec();
};

// Integers in decimal, 0x hexadecimal or 0o octal, wrapping to the width of
// T as the platform's conversions from Integer do.
namespace platform::detail {
template <ReadableIntegral T>
struct MachineRead : ReadDefaults<Read<T>, T> {
  static ReadPrec<T> readPrec() {
    return readNumberWith<T>(
        [](std::string_view s) -> Maybe<std::pair<T, Int>> {
          auto w = lex::scanIntegerWrap(s);
          if (!w) return Nothing;
          return std::pair<T, Int>(static_cast<T>(w->first), w->second);
        },
        [](T x) { return static_cast<T>(Word(0) - static_cast<Word>(x)); });
  }
};
}  // namespace platform::detail
#define STRATA_PP_READ_MACHINE(T) template <> struct Read<T> : platform::detail::MachineRead<T> {};
STRATA_MACHINE_INTEGRALS(STRATA_PP_READ_MACHINE)
#undef STRATA_PP_READ_MACHINE

ReadPrec<Double> readPrecDouble();
ReadPrec<Float> readPrecFloat();
// Decimal and exponent forms, integers, "Infinity" and "NaN".
template <>
struct Read<Double> : ReadDefaults<Read<Double>, Double> {
  static ReadPrec<Double> readPrec() { return readPrecDouble(); }
};
template <>
struct Read<Float> : ReadDefaults<Read<Float>, Float> {
  static ReadPrec<Float> readPrec() { return readPrecFloat(); }
};

template <>
struct Read<Integer> : ReadDefaults<Read<Integer>, Integer> {
  static ReadPrec<Integer> readPrec();
};
// A negative number has no reading.
template <>
struct Read<Natural> : ReadDefaults<Read<Natural>, Natural> {
  static ReadPrec<Natural> readPrec();
};

template <IsRead T>
struct Read<Maybe<T>> : ReadDefaults<Read<Maybe<T>>, Maybe<T>> {
  static ReadPrec<Maybe<T>> readPrec() {
    return readData<Maybe<T>>(
        {readNullary<Maybe<T>>("Nothing", Maybe<T>()),
         readPrefixCon<Maybe<T>, T>("Just", [](T&& x) { return Maybe<T>(std::move(x)); })});
  }
};

template <IsRead T>
struct Read<std::vector<T>> : ReadDefaults<Read<std::vector<T>>, std::vector<T>> {
  static ReadPrec<std::vector<T>> readPrec() { return Read<T>::readListPrec(); }
};

namespace platform::detail {
// "(x1,x2,...)" elements at precedence 0, inside optional parentheses.
template <class... Ts>
ReadPrec<std::tuple<Ts...>> tuple() {
  auto fs = fields<Ts...>([]<class F>(std::size_t j) {
    auto p = Read<F>::readPrec();
    if (j == 0) return p;
    return strata::readprec::then(expectP(lex::Lexeme::Punc(",")), std::move(p));
  });
  return parens(paren(std::move(fs)));
}
}  // namespace platform::detail

template <IsRead A, IsRead B>
struct Read<std::pair<A, B>> : ReadDefaults<Read<std::pair<A, B>>, std::pair<A, B>> {
  static ReadPrec<std::pair<A, B>> readPrec() {
    return readprec::fmap(
        [](std::tuple<A, B>&& t) {
          return std::pair<A, B>(std::move(std::get<0>(t)), std::move(std::get<1>(t)));
        },
        platform::detail::tuple<A, B>());
  }
};

template <IsRead... Ts>
  requires(sizeof...(Ts) >= 2)
struct Read<std::tuple<Ts...>> : ReadDefaults<Read<std::tuple<Ts...>>, std::tuple<Ts...>> {
  static ReadPrec<std::tuple<Ts...>> readPrec() { return platform::detail::tuple<Ts...>(); }
};

template <IsRead T>
struct Read<List<T>> : ReadDefaults<Read<List<T>>, List<T>> {
  static ReadPrec<List<T>> readPrec() {
    return readprec::fmap([](std::vector<T>&& v) { return List<T>(std::move(v)); },
                          Read<T>::readListPrec());
  }
};

template <IsRead A, IsRead B>
struct Read<Either<A, B>> : ReadDefaults<Read<Either<A, B>>, Either<A, B>> {
  static ReadPrec<Either<A, B>> readPrec() {
    return readData<Either<A, B>>(
        {readPrefixCon<Either<A, B>, A>("Left", [](A&& x) { return Either<A, B>(Left(std::move(x))); }),
         readPrefixCon<Either<A, B>, B>("Right",
                                        [](B&& x) { return Either<A, B>(Right(std::move(x))); })});
  }
};

// "n % d" at precedence 7, each side at 8; a zero denominator raises the
// ratio error.
template <IsRead T>
struct Read<Ratio<T>> : ReadDefaults<Read<Ratio<T>>, Ratio<T>> {
  static ReadPrec<Ratio<T>> readPrec() {
    auto side = readprec::step(Read<T>::readPrec());
    auto body = readprec::liftA2(
        [](const T& n, T&& d) { return Ratio<T>(n, std::move(d)); },
        readprec::thenLeft(side, expectP(lex::Lexeme::Symbol("%"))), side);
    return parens(readprec::prec(7, std::move(body)));
  }
};

// A decimal ("1.5", "-0.000000000001") or integer; fraction digits beyond
// the resolution are cut (toward zero), an exponent has no reading.
template <HasResolution E>
struct Read<Fixed<E>> : ReadDefaults<Read<Fixed<E>>, Fixed<E>> {
  static ReadPrec<Fixed<E>> readPrec() {
    return readNumber<Fixed<E>>(
        [](const lex::Lexeme& l) -> Maybe<Fixed<E>> {
          if (l.kind() != lex::LexemeKind::Number) return Nothing;
          auto r = lex::numberToFixed(E::digits, l.number());
          if (!r) return Nothing;
          return MkFixed<E>(r->first * Integer(E::resolution) + r->second);
        },
        [](Fixed<E> x) { return -x; });
  }
};


// A box reads as the value it holds.
template <IsRead T>
struct Read<Box<T>> : ReadDefaults<Read<Box<T>>, Box<T>> {
  static ReadPrec<Box<T>> readPrec() {
    return readprec::fmap([](T&& x) { return Box<T>(std::move(x)); }, Read<T>::readPrec());
  }
};

// ---------------------------------------------------------------------------
// The derived reader of a described type (Fwd/Describe.hpp): the forms of
// the derived text form (Text/Show.hpp), also inside extra parentheses and
// white space.

template <describe::Described T>
  requires(!describe::replaces<Read, T>)
struct Read<T> : ReadDefaults<Read<T>, T> {
  static ReadPrec<T> readPrec() {
    if constexpr (describe::DescriptionOf<T>::kind == describe::Kind::Enumeration) {
      // One reader per name, made by a loop over the names.
      std::vector<ReadPrec<T>> cs;
      cs.reserve(describe::conCount<T>);
      for (std::size_t i = 0; i < describe::conCount<T>; ++i)
        cs.push_back(readNullary(String(describe::DescriptionOf<T>::conNames[i]), static_cast<T>(i)));
      return readData<T>(std::move(cs));
    } else {
      return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return readData<T>({constructor<I>(std::make_index_sequence<describe::fieldCount<T, I>>{})...});
      }(std::make_index_sequence<describe::conCount<T>>{});
    }
  }

 private:
  template <std::size_t I, std::size_t... J>
  static ReadPrec<T> constructor(std::index_sequence<J...>) {
    using C = describe::Con<T, I>;
    auto build = [](describe::FieldType<T, I, J>... fs) { return describe::make<T, I>(std::move(fs)...); };
    if constexpr (sizeof...(J) == 0) {
      return readNullary(String(C::name), describe::make<T, I>());
    } else if constexpr (C::infix) {
      using L = describe::FieldType<T, I, 0>;
      using R = describe::FieldType<T, I, 1>;
      return readprec::prec(
          C::precedence,
          readprec::liftA2(build, readprec::step(Read<L>::readPrec()),
                           readprec::then(expectP(lex::Lexeme::Symbol(String(C::name))),
                                          readprec::step(Read<R>::readPrec()))));
    } else if constexpr (C::isRecord) {
      return readRecordCon<T, describe::FieldType<T, I, J>...>(
          String(C::name), {String(C::memberNames[J])...}, build);
    } else {
      return readPrefixCon<T, describe::FieldType<T, I, J>...>(String(C::name), build);
    }
  }
};

}  // namespace strata

// Declared for the libraries that read parenthesised forms by hand (liftshim).
namespace strata::kiln {
using strata::platform::detail::openParenP;
using strata::platform::detail::closeParenP;
}  // namespace strata::kiln
