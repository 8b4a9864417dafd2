// Formatted printing of arguments: PrintfArg<T> turns one argument into
// text under a field format (width, precision, adjustment, sign and
// alternate flags, conversion character), as a printf directive describes
// it. parseFormat reads the conversion character of a directive; its
// default takes the first character and consumes nothing else.
//
//   FieldFormat ff = FieldFormat::of('s').withWidth(6).leftAdjusted();
//   String out = PrintfArg<String>::formatArg("abc", ff);   // "abc   "
#pragma once

#include <string_view>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Data/Maybe.hpp"

namespace strata::printf {

enum class FormatAdjustment { LeftAdjust, ZeroPad };
enum class FormatSign { SignPlus, SignSpace };

struct FieldFormat {
  Maybe<Int> fmtWidth;
  Maybe<Int> fmtPrecision;
  Maybe<FormatAdjustment> fmtAdjust;
  Maybe<FormatSign> fmtSign;
  bool fmtAlternate = false;
  String fmtModifiers;
  Char fmtChar = U'v';

  static FieldFormat of(Char c) {
    FieldFormat f;
    f.fmtChar = c;
    return f;
  }
  FieldFormat withWidth(Int w) const { FieldFormat f = *this; f.fmtWidth = w; return f; }
  FieldFormat withPrecision(Int p) const { FieldFormat f = *this; f.fmtPrecision = p; return f; }
  FieldFormat leftAdjusted() const { FieldFormat f = *this; f.fmtAdjust = FormatAdjustment::LeftAdjust; return f; }
};

// What parseFormat found: the modifier characters and the conversion
// character, and the rest of the directive text.
struct FormatParse {
  String fpModifiers;
  Char fpChar;
  String fpRest;
};

// "printf: formatting string ended prematurely".
[[noreturn]] void errorShortFormat();
// "printf: bad formatting char " followed by the character in quotes.
[[noreturn]] void errorBadFormat(Char c);

// A character string under a field format: conversion 's' or 'v'; the
// precision keeps at most that many characters, the width pads with spaces
// on the left (on the right when left-adjusted). Other conversions raise
// errorBadFormat.
String formatString(std::u32string_view cs, const FieldFormat& ff);

template <class T>
struct PrintfArg;  // no primary: not a printf argument
template <class T>
concept IsPrintfArg = requires(const T& x, const FieldFormat& ff, std::u32string_view directive) {
  { PrintfArg<T>::formatArg(x, ff) } -> std::same_as<String>;
  { PrintfArg<T>::parseFormat(x, directive) } -> std::same_as<FormatParse>;
};

template <class Self, class T>
struct PrintfArgDefaults {
  static FormatParse parseFormat(const T&, std::u32string_view directive);
};

// The rest of a format directive after the "%": its first character is the
// conversion character, the rest is returned as it stands; no modifiers.
FormatParse parseFormatDefault(std::u32string_view directive);
template <class Self, class T>
FormatParse PrintfArgDefaults<Self, T>::parseFormat(const T&, std::u32string_view directive) {
  return parseFormatDefault(directive);
}

template <>
struct PrintfArg<String> : PrintfArgDefaults<PrintfArg<String>, String> {
  static String formatArg(const String& s, const FieldFormat& ff);
};

}  // namespace strata::printf
