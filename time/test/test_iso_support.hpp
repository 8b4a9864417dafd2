// Shared helpers of the format-description and ISO 8601 tests.
#pragma once

#include <gtest/gtest.h>

#include "strata/Data/Format.hpp"
#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Format/ISO8601.hpp"

namespace strata::time::isotest {

// The failure text of a whole-text parse, or "" when it succeeds.
template <class T>
String failure(const Format<T>& f, std::string_view text) {
  auto r = formatParseEither(f, text);
  return r.isLeft() ? r.left() : String();
}

template <class T>
Maybe<T> parse(const Format<T>& f, std::string_view text) {
  auto r = formatParseEither(f, text);
  if (r.isLeft()) return Nothing;
  return r.right();
}

// What the general reader alone makes of the text (no fast path).
template <class T>
Maybe<T> parseGeneral(const Format<T>& f, std::string_view text) {
  auto r = parseReaderEither(f.formatReadP, text);
  if (r.isLeft()) return Nothing;
  return r.right();
}

inline String noParse(std::string_view text) {
  String out = "no parse of ";
  Show<std::string_view>::showsPrec(0, text, out);
  return out;
}
inline String multipleParses(std::string_view text) {
  String out = "multiple parses of ";
  Show<std::string_view>::showsPrec(0, text, out);
  return out;
}

// Equality, with ZonedTime compared field by field (it has no ==).
inline bool same(const ZonedTime& a, const ZonedTime& b) {
  return a.zonedTimeToLocalTime == b.zonedTimeToLocalTime && a.zonedTimeZone == b.zonedTimeZone;
}
template <class T>
bool same(const T& a, const T& b) {
  return a == b;
}
template <class T>
bool same(const Maybe<T>& a, const Maybe<T>& b) {
  return a.has_value() == b.has_value() && (!a || same(*a, *b));
}

inline Day ymd(Int y, Int m, Int d) { return fromGregorian(y, m, d); }
inline Pico seconds(Int64 whole, Int64 picos = 0) { return MkFixed<E12>(Integer(whole) * Integer(picosPerSecond) + picos); }
inline NominalDiffTime nominal(Int64 whole, Int64 picos = 0) { return NominalDiffTime(seconds(whole, picos)); }

}  // namespace strata::time::isotest
