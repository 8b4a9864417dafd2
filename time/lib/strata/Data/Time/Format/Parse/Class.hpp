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

#include <concepts>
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

namespace parse_detail {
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
}  // namespace parse_detail

// The parser of the specifier pairs of format for the type T. It need not
// consume the whole input. Literal characters match ignoring case; a run of k
// white-space characters in the format matches at least k in the input.
// The parser holds what it needs of the locale: l need not outlive it.
template <class T>
readp::ReadP<SpecifierPairs> parseSpecifiers(const TimeLocale& l, std::string_view format) {
  return parse_detail::parseSpecifiersWith(parse_detail::letterSourceOf<T>(), l, format);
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
