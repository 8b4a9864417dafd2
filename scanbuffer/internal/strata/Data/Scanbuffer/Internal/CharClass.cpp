/*
 * Scans the description once from left to right, testing for a three-character range before the
 * trailing hyphen and the single character.
 */
#include "private/Data/Scanbuffer/Internal/CharClass.hpp"

namespace strata::scanbuffer::detail {

std::vector<std::pair<Char, Char>> classRanges(std::u32string_view s) {
  std::vector<std::pair<Char, Char>> out;
  std::size_t i = 0, n = s.size();
  while (i < n) {
    Char x = s[i];
    if (i + 2 < n && s[i + 1] == U'-') {
      // A reversed range such as "z-a" adds nothing but still uses up its three characters.
      if (x <= s[i + 2]) out.emplace_back(x, s[i + 2]);
      i += 3;
    } else if (i + 2 == n && s[i + 1] == U'-') {
      out.emplace_back(x, x);
      out.emplace_back(U'-', U'-');
      i += 2;
    } else {
      out.emplace_back(x, x);
      i += 1;
    }
  }
  return out;
}

}  // namespace strata::scanbuffer::detail
