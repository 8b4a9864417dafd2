// Parsing formatted times, first stage: the format string is matched against
// the input and every specifier captures a piece of it as text, giving the
// specifier pairs (letter, text); the target type's ParseTime::buildTime then
// turns the pairs into a value. Every way the input can be matched is a
// separate reading, in the order of the backtracking parser (fewest
// characters consumed first), so an ambiguous input is seen as such.
//
//   auto p = parseSpecifiers<Day>(defaultTimeLocale(), "%Y-%m-%d");
//   auto rs = readp::readP_to_S(p, "2024-02-05");
//   // one reading: the pairs (Y,"2024") (m,"02") (d,"05"), rest ""
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "strata/Data/Time/Format/Locale.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Text/ParserCombinators/ReadP.hpp"

namespace strata::time {

// The padding a modifier selects: "-" NoPadding, "_" SpacePadding, "0"
// ZeroPadding; a specifier without modifier passes Nothing.
enum class ParseNumericPadding { NoPadding, SpacePadding, ZeroPadding };
// Where the white space of SpacePadding may stand: before or after the digits.
enum class PaddingSide { PrePadding, PostPadding };

using SpecifierPairs = std::vector<std::pair<Char, String>>;

// The parsing interface; no primary definition. An implementation gives
//   static Maybe<String> substituteTimeSpecifier(const TimeLocale&, Char);
//   static readp::ReadP<String> parseTimeSpecifier(const TimeLocale&,
//                                                  Maybe<ParseNumericPadding>, Char);
//   static Maybe<T> buildTime(const TimeLocale&, const SpecifierPairs&);
// substituteTimeSpecifier gives the format a composite letter stands for
// (ParseTimeDefaults: none); parseTimeSpecifier fails for unknown letters;
// buildTime gives Nothing when the pairs make no value, never a message.
template <class T>
struct ParseTime;

template <class Self, class T>
struct ParseTimeDefaults {
  static Maybe<String> substituteTimeSpecifier(const TimeLocale&, Char) { return Nothing; }
};

template <class T>
concept IsParseTime = requires(const TimeLocale& l, Maybe<ParseNumericPadding> p, Char c,
                               const SpecifierPairs& ps) {
  { ParseTime<T>::substituteTimeSpecifier(l, c) } -> std::same_as<Maybe<String>>;
  { ParseTime<T>::parseTimeSpecifier(l, p, c) } -> std::same_as<readp::ReadP<String>>;
  { ParseTime<T>::buildTime(l, ps) } -> std::same_as<Maybe<T>>;
};

// The letters and composites of the calendar and clock types, and the
// letters of the durations (which have no composites).
Maybe<String> timeSubstituteTimeSpecifier(const TimeLocale& l, Char c);
readp::ReadP<String> timeParseTimeSpecifier(const TimeLocale& l, Maybe<ParseNumericPadding> pad, Char c);
readp::ReadP<String> durationParseTimeSpecifier(const TimeLocale& l, Maybe<ParseNumericPadding> pad, Char c);

// ---- the matcher ----------------------------------------------------------

namespace detail::parse {
// An ASCII digit, as a byte of UTF-8 text.
inline bool asciiDigit(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0' < 10u; }
// The two operations of an implementation the matcher uses.
struct LetterSource {
  Maybe<String> (*substitute)(const TimeLocale&, Char);
  readp::ReadP<String> (*parse)(const TimeLocale&, Maybe<ParseNumericPadding>, Char);
};
readp::ReadP<SpecifierPairs> parseSpecifiersWith(const LetterSource& src, const TimeLocale& l,
                                                 std::string_view format);

// The values a type's builder accepts in the digit text of a letter that it
// checks against a range; a type's windows give them by letter (Nothing for
// letters it reads without bounds, or not at all).
struct DigitWindow {
  Int lo, hi;
};
using DigitWindows = Maybe<DigitWindow> (*)(Char letter);
// parseSpecifiersWith without the branches whose digit texts lie outside
// their letters' windows, which the builder would drop: the readings of a
// value, not of the matcher (never for counting parses).
readp::ReadP<SpecifierPairs> buildableSpecifiersWith(const LetterSource& src, DigitWindows windows,
                                                     const TimeLocale& l, std::string_view format);
// Whether p, made by parseSpecifiersWith, has a reading from pos of input.
bool readsFrom(const readp::ReadP<SpecifierPairs>& p, std::string_view input, std::size_t pos);
enum class Outcome { One, None, Multiple };
// The complete parses of p (as parseSpecifiers made it) over the whole input,
// with leading white space as readPSpecifiers allows it and trailing white
// space when acceptWS; on One appends the pairs. Nothing when p is not a
// format of this module's letter readers.
Maybe<Outcome> matchDirect(const readp::ReadP<SpecifierPairs>& p, bool acceptWS, std::string_view input,
                           SpecifierPairs& out);
// matchDirect of parseSpecifiers' parser of format; when that cannot run,
// Nothing, with the parser left in parser for the machine.
Maybe<Outcome> matchFormat(const LetterSource& src, const TimeLocale& l, std::string_view format, bool acceptWS,
                           std::string_view input, SpecifierPairs& out, Maybe<readp::ReadP<SpecifierPairs>>& parser);

// A specifier pair whose text is borrowed rather than owned.
struct PairView {
  Char letter;
  std::string_view text;
};

// The pairs of one whole-input match as views: of the input where a text is
// a slice of it (nearly always), else of texts kept here. The input must
// outlive the views; the rest lives as long as this.
class PairViews {
 public:
  PairViews() {}
  PairViews(const PairViews&) = delete;
  PairViews& operator=(const PairViews&) = delete;
  ~PairViews() {}
  std::span<const PairView> view() const {
    if (!large_.empty()) return large_;
    return {items_, n_};
  }
  // For the matchers.
  static constexpr std::size_t capacity = 16;
  bool full() const { return n_ == capacity; }
  void push(Char letter, std::string_view text) { std::construct_at(&items_[n_++], PairView{letter, text}); }
  void clear() { n_ = 0; }
  // Room for every pair, written past the ones held; then filled(k) holds k more.
  PairView* room() { return items_ + n_; }
  void filled(std::size_t k) { n_ += k; }
  std::string_view keep(String text);
  void keep(readp::ReadP<SpecifierPairs> parser) { parser_ = std::move(parser); }
  // Pairs made by a slower matcher, then viewed in place.
  SpecifierPairs& backing() { return backing_; }
  void viewBacking();

 private:
  // Left unset: a match writes only the pairs it has.
  union {
    PairView items_[capacity];
  };
  std::size_t n_ = 0;
  std::vector<String> owned_;
  SpecifierPairs backing_;
  std::vector<PairView> large_;
  Maybe<readp::ReadP<SpecifierPairs>> parser_;
};

// The pairs of a plain walk, slices of the input, as many as PairViews holds.
class PlainPairs {
 public:
  PlainPairs() {}
  std::span<const PairView> view() const { return {items_, n_}; }
  PairView* room() { return items_; }
  void filled(std::size_t k) { n_ = k; }

 private:
  union {
    PairView items_[PairViews::capacity];
  };
  std::size_t n_ = 0;
};

// The plain steps of a format (literal bytes and digit letters) as the fast
// walk takes them: a letter that reads a run of digits on its own, or a
// block of consecutive literal bytes and fixed digit fields, checked in
// words of eight input bytes. In a word each byte is either a literal,
// compared after its case bits are set aside where the literal is an ASCII
// letter, or a digit.
struct PlainWord {
  std::uint32_t at;       // the word's first byte within its block
  std::uint64_t litMask;  // 0xFF at literal bytes
  std::uint64_t lit;      // the literal bytes (upper case)
  std::uint64_t fold;     // 0x20 at literal letters
  std::uint64_t digits;   // 0x80 at digit bytes
};
struct PlainField {
  std::uint32_t at, width;
  Char letter;
};
struct PlainOp {
  bool run;             // a run of digits for letter, else a block
  Char letter;
  std::uint32_t width;  // a block's bytes
  std::uint32_t word, words, field, fields;  // its ranges of the plan's words and fields
};
struct PlainPlan {
  std::vector<PlainOp> ops;
  std::vector<PlainWord> words;
  std::vector<PlainField> fields;
};

// The plan of format's plain steps for src under the default locale, from
// the thread's cache of parsers: valid until the next look-up in it;
// nullptr when the format is not of plain steps. Internal to the library.
__attribute__((visibility("hidden"))) const PlainPlan* plainPlanOf(const LetterSource& src,
                                                                   std::string_view format);

namespace plain {
// Eight input bytes from p, the first in the lowest byte.
[[gnu::always_inline]] inline std::uint64_t word8(const char* p) {
  std::uint64_t x;
  std::memcpy(&x, p, 8);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  return x;
}
// The w < 8 bytes of in at pos, first lowest, the bytes above them
// unspecified; in holds them.
[[gnu::always_inline]] inline std::uint64_t shortWord(std::string_view in, std::size_t pos, std::size_t w) {
  const char* const d = in.data();
  const std::size_t size = in.size();
  if (size >= 8) {
    // The eight bytes that end with the input where fewer follow pos.
    std::size_t from = pos + 8 <= size ? pos : size - 8;
    return word8(d + from) >> (8 * (pos - from));
  }
  std::uint64_t x = 0;
  for (std::size_t k = 0; k < w; ++k) x |= std::uint64_t(static_cast<unsigned char>(d[pos + k])) << (8 * k);
  return x;
}
[[gnu::always_inline]] inline bool wordReads(std::uint64_t x, const PlainWord& w) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  if (((x & ~w.fold) & w.litMask) != w.lit) return false;
  // A digit is a byte whose distance from '0' is below 10, tested in the
  // low seven bits so that no byte carries into the next.
  const std::uint64_t t = x ^ (0x30 * ones);
  return ((((t & (0x7F * ones)) + 0x76 * ones) | t) & w.digits) == 0;
}
}  // namespace plain

// The walk over a plan's blocks from the input's start: where the last
// block ends when the input reads through every one, else npos. Each
// letter's digits go to field(letter, text) in order as they are read; a
// false from it stops the walk (npos).
template <class Field>
[[gnu::always_inline]] inline std::size_t walkPlain(const PlainPlan& plan, std::string_view in, Field&& field) {
  const char* const d = in.data();
  const std::size_t size = in.size();
  const PlainWord* const words = plan.words.data();
  const PlainField* const fields = plan.fields.data();
  std::size_t pos = 0;
  for (const PlainOp& op : plan.ops) {
    if (op.run) {
      if (pos == size || !asciiDigit(d[pos])) return std::string_view::npos;
      std::size_t end = pos + 1;
      while (end < size && asciiDigit(d[end])) ++end;
      if (!field(op.letter, std::string_view(d + pos, end - pos))) return std::string_view::npos;
      pos = end;
      continue;
    }
    if (size - pos < op.width) return std::string_view::npos;
    if (op.width < 8) {
      if (!plain::wordReads(plain::shortWord(in, pos, op.width), words[op.word]))
        return std::string_view::npos;
    } else {
      for (const PlainWord* w = words + op.word; w != words + op.word + op.words; ++w)
        if (!plain::wordReads(plain::word8(d + pos + w->at), *w)) return std::string_view::npos;
    }
    for (const PlainField* f = fields + op.field; f != fields + op.field + op.fields; ++f)
      if (!field(f->letter, std::string_view(d + pos + f->at, f->width))) return std::string_view::npos;
    pos += op.width;
  }
  return pos;
}

// The whole-input match of format under the default locale for a program
// of plain steps (literal bytes, digit letters) that reads from the input's
// start: One with the pairs in out, or None; Nothing where the general
// matcher decides. Internal to the library.
__attribute__((visibility("hidden"))) Maybe<Outcome> matchPlain(const LetterSource& src, std::string_view format,
                                                                bool acceptWS, std::string_view input,
                                                                PlainPairs& out);

// matchFormat into views; Nothing, with the parser left in parser, when the
// parser machine must run.
Maybe<Outcome> matchFormatViews(const LetterSource& src, const TimeLocale& l, std::string_view format, bool acceptWS,
                                std::string_view input, PairViews& out,
                                Maybe<readp::ReadP<SpecifierPairs>>& parser);

template <class T>
const LetterSource& letterSourceOf() {
  static const LetterSource s{
      [](const TimeLocale& l, Char c) -> Maybe<String> { return ParseTime<T>::substituteTimeSpecifier(l, c); },
      [](const TimeLocale& l, Maybe<ParseNumericPadding> p, Char c) -> readp::ReadP<String> {
        return ParseTime<T>::parseTimeSpecifier(l, p, c);
      }};
  return s;
}
}  // namespace detail::parse

// The parser of the specifier pairs of format for the type T. It need not
// consume the whole input. Literal characters match ignoring case; a run of k
// white-space characters in the format matches at least k in the input.
// The parser holds what it needs of the locale: l need not outlive it.
template <class T>
readp::ReadP<SpecifierPairs> parseSpecifiers(const TimeLocale& l, std::string_view format) {
  return detail::parse::parseSpecifiersWith(detail::parse::letterSourceOf<T>(), l, format);
}

// One character whose simple upper-case mapping equals that of x.
readp::ReadP<Char> caseFoldedChar(Char x);
// w compared with the input character by character ignoring case; consumes
// as many characters as w has and yields w itself (its case, not the input's).
readp::ReadP<String> caseFoldedWord(String w);

// ---- the letter readers ---------------------------------------------------
// Each yields the text the builders read; none converts to numbers.

// The digits of a numeric letter. ZeroPadding: exactly n digits. SpacePadding:
// white space skipped on the given side, and every run length of digits from
// one (zero with allowEmpty). NoPadding: every run length, no white space.
readp::ReadP<String> digitRun(PaddingSide side, ParseNumericPadding pad, bool allowEmpty, Int n);
// "-" then the digits (the text "-" and the digits), or the digits alone.
readp::ReadP<String> signedDigitRun(ParseNumericPadding pad, Int n);
// "-" then p (the text "-" and p's), preferred whenever it reads; else p.
readp::ReadP<String> minusAllowed(const readp::ReadP<String>& p);
// Every name that matches at the input, in list order (caseFoldedWord).
readp::ReadP<String> anyLocaleName(std::vector<String> names);
// "+" or "-", two digits, an optional ":", two digits; the text is the sign
// and the four digits. Minutes above 59 do not match.
readp::ReadP<String> offsetText();
// An optional "-", white space, digits, and optionally "." and digits; every
// prefix that is such a number is a reading.
readp::ReadP<String> decimalNumberText();

}  // namespace strata::time
