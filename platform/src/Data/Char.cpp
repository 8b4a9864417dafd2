/*
 * Classifies and case-maps characters by binary search in sorted range tables, and converts
 * between hexadecimal digits and their values. The three case functions share one search and
 * differ just in the table they pass. A character that no range covers maps to itself, while a bad
 * digit or code raises an error naming the value.
 */
#include "strata/Data/Char.hpp"

#include <algorithm>

#include "strata/Control/Exception.hpp"
#include "strata/Text/Show.hpp"

namespace strata {

namespace platform::detail::unicode {

// Each run packs its first code point above a five-bit category. Setting the low five bits of the
// key makes it sort after a run starting exactly at c, so 0x100 gives key 0x201F. The table must
// begin at or below c, or it[-1] would precede it.
GeneralCategory categoryBeyondLatin1(Char c) {
  if (c > 0x10FFFF) return GeneralCategory::NotAssigned;
  // The last run starting at or before c.
  const std::uint32_t key = (static_cast<std::uint32_t>(c) << 5) | 31u;
  const std::uint32_t* end = categoryRuns + categoryRunsSize;
  const std::uint32_t* it = std::upper_bound(categoryRuns, end, key);
  return static_cast<GeneralCategory>(it[-1] & 31u);
}

namespace {
Char mapThrough(const CaseRange* table, std::size_t size, Char c) {
  const CaseRange* end = table + size;
  const CaseRange* it = std::upper_bound(
      table, end, static_cast<std::uint32_t>(c),
      [](std::uint32_t v, const CaseRange& r) { return v < r.first; });
  if (it == table) return c;
  const CaseRange& r = it[-1];
  // A step above 1 covers alternating letters: with first 0x100 and step 2, 0x102 is mapped and
  // 0x101 comes back unchanged.
  if (c > r.last || (c - r.first) % r.step != 0) return c;
  // Widened to signed 64 bits because the delta may be negative.
  return static_cast<Char>(static_cast<std::int64_t>(c) + r.delta);
}
}  // namespace

Char upperBeyondAscii(Char c) { return mapThrough(upperRanges, upperRangesSize, c); }
Char lowerBeyondAscii(Char c) { return mapThrough(lowerRanges, lowerRangesSize, c); }
Char titleBeyondAscii(Char c) { return mapThrough(titleRanges, titleRangesSize, c); }

}  // namespace platform::detail::unicode

Int digitToInt(Char c) {
  if (isDigit(c)) return c - U'0';
  // Unsigned subtraction wraps for characters below 'a', so one comparison tests both ends; 'f'
  // gives 5 + 10 = 15.
  if (c - U'a' < 6) return c - U'a' + 10;
  if (c - U'A' < 6) return c - U'A' + 10;
  error("Char.digitToInt: not a digit " + show(c));
}

Char intToDigit(Int n) {
  if (n >= 0 && n <= 9) return static_cast<Char>(U'0' + n);
  if (n >= 10 && n <= 15) return static_cast<Char>(U'a' + n - 10);
  error("Char.intToDigit: not a digit " + show(n));
}

void platform::detail::chrError(Int n) {
  String msg = "Prelude.chr: bad argument: ";
  showsPrec(9, n, msg);
  error(std::move(msg));
}

}  // namespace strata
