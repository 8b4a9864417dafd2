// Characters: the Unicode general category of every code point (Unicode 15.0),
// the classification predicates built on it, simple case mappings, and the
// digit and code conversions. Latin-1 and ASCII answers come from inline fast
// paths; the rest from generated range tables (tools/gen_unicode.py).
//
//   generalCategory(U'€');   // GeneralCategory::CurrencySymbol
//   toUpper(U'ß');           // U'ß': simple mappings only, one code point out
//   digitToInt(U'f');        // 15
#pragma once

#include <cstddef>
#include <cstdint>

#include "strata/Basic.hpp"

namespace strata {

// In the platform's order; derived comparisons and enumeration follow it.
enum class GeneralCategory : std::uint8_t {
  UppercaseLetter,
  LowercaseLetter,
  TitlecaseLetter,
  ModifierLetter,
  OtherLetter,
  NonSpacingMark,
  SpacingCombiningMark,
  EnclosingMark,
  DecimalNumber,
  LetterNumber,
  OtherNumber,
  ConnectorPunctuation,
  DashPunctuation,
  OpenPunctuation,
  ClosePunctuation,
  InitialQuote,
  FinalQuote,
  OtherPunctuation,
  MathSymbol,
  CurrencySymbol,
  ModifierSymbol,
  OtherSymbol,
  Space,
  LineSeparator,
  ParagraphSeparator,
  Control,
  Format,
  Surrogate,
  PrivateUse,
  NotAssigned,
};

namespace platform::detail::unicode {
// A run of code points first..last whose mapping adds delta; with step 2 only
// every other one maps (the alternating upper/lower blocks).
struct CaseRange {
  std::uint32_t first;
  std::uint32_t last;
  std::int32_t delta;
  std::uint32_t step;
};
extern const std::uint8_t latin1Categories[256];
extern const std::uint32_t categoryRuns[];
extern const std::size_t categoryRunsSize;
extern const CaseRange upperRanges[];
extern const std::size_t upperRangesSize;
extern const CaseRange lowerRanges[];
extern const std::size_t lowerRangesSize;
extern const CaseRange titleRanges[];
extern const std::size_t titleRangesSize;

GeneralCategory categoryBeyondLatin1(Char c);
Char upperBeyondAscii(Char c);
Char lowerBeyondAscii(Char c);
Char titleBeyondAscii(Char c);
}  // namespace platform::detail::unicode

// Code points above 0x10FFFF have no category; they answer NotAssigned.
inline GeneralCategory generalCategory(Char c) {
  if (c < 256) return static_cast<GeneralCategory>(platform::detail::unicode::latin1Categories[c]);
  return platform::detail::unicode::categoryBeyondLatin1(c);
}

namespace platform::detail {
inline bool categoryIn(Char c, GeneralCategory lo, GeneralCategory hi) {
  auto g = generalCategory(c);
  return g >= lo && g <= hi;
}
}  // namespace platform::detail

constexpr bool isAscii(Char c) { return c < 0x80; }
constexpr bool isLatin1(Char c) { return c < 0x100; }
constexpr bool isAsciiUpper(Char c) { return c - U'A' < 26; }
constexpr bool isAsciiLower(Char c) { return c - U'a' < 26; }

// Only the ASCII digits 0-9; other decimal digits are isNumber.
constexpr bool isDigit(Char c) { return c - U'0' < 10; }
constexpr bool isOctDigit(Char c) { return c - U'0' < 8; }
constexpr bool isHexDigit(Char c) { return isDigit(c) || (c | 0x20) - U'a' < 6; }

// Letters: the five letter categories.
inline bool isLetter(Char c) {
  if (c < 0x80) return (c | 0x20) - U'a' < 26;
  return platform::detail::categoryIn(c, GeneralCategory::UppercaseLetter, GeneralCategory::OtherLetter);
}
inline bool isAlpha(Char c) { return isLetter(c); }
inline bool isMark(Char c) {
  if (c < 0x80) return false;
  return platform::detail::categoryIn(c, GeneralCategory::NonSpacingMark, GeneralCategory::EnclosingMark);
}
inline bool isNumber(Char c) {
  if (c < 0x80) return isDigit(c);
  return platform::detail::categoryIn(c, GeneralCategory::DecimalNumber, GeneralCategory::OtherNumber);
}
// Letters and numbers of every kind (not only ASCII digits).
inline bool isAlphaNum(Char c) {
  if (c < 0x80) return isDigit(c) || (c | 0x20) - U'a' < 26;
  return isLetter(c) || isNumber(c);
}
inline bool isPunctuation(Char c) {
  return platform::detail::categoryIn(c, GeneralCategory::ConnectorPunctuation,
                                 GeneralCategory::OtherPunctuation);
}
inline bool isSymbol(Char c) {
  return platform::detail::categoryIn(c, GeneralCategory::MathSymbol, GeneralCategory::OtherSymbol);
}
inline bool isSeparator(Char c) {
  return platform::detail::categoryIn(c, GeneralCategory::Space, GeneralCategory::ParagraphSeparator);
}
// Upper-case and title-case letters.
inline bool isUpper(Char c) {
  if (c < 0x80) return isAsciiUpper(c);
  auto g = generalCategory(c);
  return g == GeneralCategory::UppercaseLetter || g == GeneralCategory::TitlecaseLetter;
}
inline bool isLower(Char c) {
  if (c < 0x80) return isAsciiLower(c);
  return generalCategory(c) == GeneralCategory::LowercaseLetter;
}
inline bool isControl(Char c) { return generalCategory(c) == GeneralCategory::Control; }
// Everything but separators of lines and paragraphs, controls, formats,
// surrogates, private use and unassigned code points; the space prints.
inline bool isPrint(Char c) {
  if (c < 0x80) return c - 0x20 < 0x5F;
  return generalCategory(c) <= GeneralCategory::Space;
}
// ' ', \t \n \v \f \r, U+00A0 and, beyond Latin-1, the Space category.
inline bool isSpace(Char c) {
  if (c <= 0x377) return c == U' ' || c - U'\t' <= 4 || c == 0xA0;
  return generalCategory(c) == GeneralCategory::Space;
}

// Simple (one to one) case mappings; characters without one map to themselves.
inline Char toUpper(Char c) {
  if (c < 0x80) return isAsciiLower(c) ? c - 0x20 : c;
  return platform::detail::unicode::upperBeyondAscii(c);
}
inline Char toLower(Char c) {
  if (c < 0x80) return isAsciiUpper(c) ? c + 0x20 : c;
  return platform::detail::unicode::lowerBeyondAscii(c);
}
inline Char toTitle(Char c) {
  if (c < 0x80) return isAsciiLower(c) ? c - 0x20 : c;
  return platform::detail::unicode::titleBeyondAscii(c);
}

// The value of a hexadecimal digit (either case); any other character raises
// "Char.digitToInt: not a digit " followed by its text form.
Int digitToInt(Char c);
// The lower-case digit of 0..15; any other number raises
// "Char.intToDigit: not a digit " followed by the number.
Char intToDigit(Int n);

constexpr Int ord(Char c) { return static_cast<Int>(c); }
namespace platform::detail {
[[noreturn]] void chrError(Int n);
}  // namespace platform::detail
// A code point 0..0x10FFFF (surrogates included); any other number raises
// "Prelude.chr: bad argument: " followed by the number, negative ones in
// parentheses.
inline Char chr(Int n) {
  if (static_cast<Word>(n) > 0x10FFFF) platform::detail::chrError(n);
  return static_cast<Char>(n);
}

}  // namespace strata
