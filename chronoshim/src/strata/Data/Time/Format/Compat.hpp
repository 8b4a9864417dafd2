// The older entry points of time parsing, with leading and trailing white
// space always accepted: parseTime gives an optional value, readTime the
// value or an error, readsTime every reading with its unread rest.
//
//   Maybe<Day> d = chronoshim::parseTime<Day>(defaultTimeLocale(), "%Y-%m-%d", " 2024-02-29 ");
//   Day e = chronoshim::readTime<Day>(defaultTimeLocale(), "%Y-%m-%d", "2024-02-29");
//   auto rs = chronoshim::readsTime<Day>(defaultTimeLocale(), "%Y-%m-%d")("2024-02-29 rest");
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "strata/Data/Time/Format/Parse.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Text/Show.hpp"

namespace strata::chronoshim {
using namespace ::strata::time;

// No parse, several parses and parts that build no value all give Nothing.
template <class T>
  requires IsParseTime<T>
Maybe<T> parseTime(const TimeLocale& l, std::string_view format, std::string_view input) {
  return parseTimeMultipleM<TyMaybe, T>(true, l, {{String(format), String(input)}});
}

// The value, or ErrorCall "parseTimeOrError: no parse of " and the quoted
// input for every failure, several parses included.
template <class T>
  requires IsParseTime<T>
T readTime(const TimeLocale& l, std::string_view format, std::string_view input) {
  Maybe<T> v = parseTime<T>(l, format, input);
  if (!v) error("parseTimeOrError: no parse of " + show(String(input)));
  return std::move(*v);
}

// A reader from the input to all (value, unread rest) pairs.
template <class T>
  requires IsParseTime<T>
auto readsTime(const TimeLocale& l, std::string_view format) {
  return readSTime<T>(true, l, format);
}
}  // namespace strata::chronoshim
