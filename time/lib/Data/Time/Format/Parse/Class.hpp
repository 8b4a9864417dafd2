// Parsing formatted times, first stage: the format string is matched against
// the input and every specifier captures a piece of it as text, giving the
// specifier pairs (letter, text); the target type's ParseTime::buildTime then
// turns the pairs into a value.
//
//   auto p = parseSpecifiers<Day>(defaultTimeLocale(), "%Y-%m-%d");
//   // readings of p on "2024-02-05": the pairs (Y,"2024") (m,"02") (d,"05")
#pragma once

#include <utility>
#include <vector>

#include "Data/Time/Format/Locale.hpp"
#include "strata/Maybe.hpp"
#include "strata/ReadP.hpp"

namespace strata::time {

enum class ParseNumericPadding { NoPadding, SpacePadding, ZeroPadding };
enum class PaddingSide { PrePadding, PostPadding };

using SpecifierPairs = std::vector<std::pair<Char, String>>;

// The parsing interface; no primary definition. An implementation gives
//   static Maybe<String> substituteTimeSpecifier(const TimeLocale&, Char);
//   static readp::ReadP<String> parseTimeSpecifier(const TimeLocale&,
//                                                  Maybe<ParseNumericPadding>, Char);
//   static Maybe<T> buildTime(const TimeLocale&, const SpecifierPairs&);
template <class T>
struct ParseTime;

// The letters shared by the calendar and clock types, and by the durations.
Maybe<String> timeSubstituteTimeSpecifier(const TimeLocale& l, Char c);
readp::ReadP<String> timeParseTimeSpecifier(const TimeLocale& l, Maybe<ParseNumericPadding> pad, Char c);
readp::ReadP<String> durationParseTimeSpecifier(const TimeLocale& l, Maybe<ParseNumericPadding> pad, Char c);

}  // namespace strata::time
