// JSON values as human-readable text: indentation, member order, number
// format and a final line break come from a Config. The text is produced as
// it is consumed, through one text builder; nested containers are walked by
// the builder's own stack, never by recursion.
//
//   bytestring::lazy::ByteString out = encodePretty(v);          // 4 spaces
//   Config c = defConfig;  c.confIndent = Spaces(2);  c.confCompare = keyOrder({Text::pack("id")});
//   text::lazy::Builder b = encodePrettyToTextBuilderWith(c, v);
#pragma once

#include <vector>

#include "strata/Data/ByteString/Lazy.hpp"
#include "strata/Data/Jsonic.hpp"
#include "strata/Data/Scientific.hpp"
#include "strata/Data/Text/Lazy/Builder.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Function.hpp"

namespace strata {
class TypeRep;
template <class T>
struct Typeable;
}  // namespace strata

namespace strata::jsonlayout {

using jsonic::IsToJSON;
using jsonic::Member;
using jsonic::Value;
using text::Text;
using TextBuilder = text::lazy::Builder;

// Spaces n (n per level; 0 is the compact form; below 0 breaks lines but
// indents by nothing) or Tab (one tab per level).
class Indent {
 public:
  enum class Kind : std::uint8_t { Spaces, Tab };
  Kind kind() const { return kind_; }
  std::size_t index() const { return static_cast<std::size_t>(kind_); }
  Int spaces() const { return n_; }  // Spaces only

 private:
  friend Indent Spaces(Int n);
  friend struct IndentTab;
  Indent(Kind k, Int n) : kind_(k), n_(n) {}
  Kind kind_;
  Int n_;
};
inline Indent Spaces(Int n) { return Indent(Indent::Kind::Spaces, n); }
struct IndentTab {
  static Indent make() { return Indent(Indent::Kind::Tab, 0); }
};
inline const Indent Tab = IndentTab::make();

// How numbers are written: Generic (the model's own text, the exponent form
// beyond 10^19 in magnitude), Scientific_ (exponent form), Decimal (fixed
// form; exponent form where that would exceed jsonic::maxFixedDigits
// digits) or Custom (the caller's text, unchecked).
class NumberFormat {
 public:
  enum class Kind : std::uint8_t { Generic, Scientific, Decimal, Custom };
  Kind kind() const { return kind_; }
  std::size_t index() const { return static_cast<std::size_t>(kind_); }
  const Function<TextBuilder(Scientific)>& custom() const { return *f_; }  // Custom only

  explicit NumberFormat(Kind k) : kind_(k) {}
  explicit NumberFormat(Function<TextBuilder(Scientific)> f) : kind_(Kind::Custom), f_(std::move(f)) {}

 private:
  Kind kind_;
  Maybe<Function<TextBuilder(Scientific)>> f_;
};
inline const NumberFormat Generic{NumberFormat::Kind::Generic};
inline const NumberFormat Scientific_{NumberFormat::Kind::Scientific};
inline const NumberFormat Decimal{NumberFormat::Kind::Decimal};
inline NumberFormat Custom(Function<TextBuilder(Scientific)> f) { return NumberFormat(std::move(f)); }

using KeyCompare = Function<Ordering(Text, Text)>;

struct Config {
  Indent confIndent;
  KeyCompare confCompare;
  NumberFormat confNumFormat;
  Bool confTrailingNewline;
  Config(Indent i, KeyCompare c, NumberFormat f, Bool nl)
      : confIndent(i), confCompare(std::move(c)), confNumFormat(std::move(f)), confTrailingNewline(nl) {}
};

// Spaces 4, every pair of keys EQ (the key map's ascending order stays),
// Generic, no trailing newline.
extern const Config defConfig;

// The state of one printing run.
struct PState {
  Int pLevel;
  TextBuilder pIndent;
  TextBuilder pNewline;
  TextBuilder pItemSep;
  TextBuilder pKeyValSep;
  NumberFormat pNumFormat;
  Function<std::vector<Member>(std::vector<Member>)> pSort;
};
// The starting state of a run under a configuration.
PState initialState(const Config& c);

// Keys listed in ks first, in the order of their first occurrence; keys not
// listed after them, equal among themselves.
Ordering keyOrder(const std::vector<Text>& ks, const Text& a, const Text& b);
KeyCompare keyOrder(const std::vector<Text>& ks);

TextBuilder encodeValueToTextBuilder(const Config& c, const Value& v);
bytestring::lazy::ByteString encodeValue(const Config& c, const Value& v);

template <class T>
  requires IsToJSON<T>
TextBuilder encodePrettyToTextBuilderWith(const Config& c, const T& x) {
  return encodeValueToTextBuilder(c, jsonic::toJSON(x));
}
template <class T>
  requires IsToJSON<T>
TextBuilder encodePrettyToTextBuilder(const T& x) {
  return encodeValueToTextBuilder(defConfig, jsonic::toJSON(x));
}
template <class T>
  requires IsToJSON<T>
bytestring::lazy::ByteString encodePrettyWith(const Config& c, const T& x) {
  return encodeValue(c, jsonic::toJSON(x));
}
template <class T>
  requires IsToJSON<T>
bytestring::lazy::ByteString encodePretty(const T& x) {
  return encodeValue(defConfig, jsonic::toJSON(x));
}

}  // namespace strata::jsonlayout

// The four types have no equality, ordering or text form; each has its run-time
// type representation, named by the type in module Data.Jsonic.Encode.Pretty.
namespace strata {
template <>
struct Typeable<jsonlayout::Indent> {
  static TypeRep typeRep();
};
template <>
struct Typeable<jsonlayout::NumberFormat> {
  static TypeRep typeRep();
};
template <>
struct Typeable<jsonlayout::Config> {
  static TypeRep typeRep();
};
template <>
struct Typeable<jsonlayout::PState> {
  static TypeRep typeRep();
};
}  // namespace strata
