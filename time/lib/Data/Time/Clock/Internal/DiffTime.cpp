/*
 * Converts durations between a count of 10^-12 second units and their text in seconds; the reader
 * allows the number nested parentheses but wants the unit outside them.
 */
#include "Data/Time/Clock/Internal/DiffTime.hpp"

namespace strata::time::duration_detail {

void appendSeconds(String& out, const Integer& picos) {
  out += showFixedCount(true, 12, picos);
}

Maybe<Integer> readDuration(std::string_view text) {
  std::size_t i = 0, n = text.size();
  auto skipSpace = [&] {
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                     text[i] == '\f' || text[i] == '\v'))
      ++i;
  };
  skipSpace();
  int parens = 0;
  while (i < n && text[i] == '(') {
    ++parens;
    ++i;
    skipSpace();
  }
  std::size_t start = i;
  if (i < n && text[i] == '-') ++i;
  while (i < n && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) ++i;
  auto count = parseFixedCount(text.substr(start, i - start), 12);
  if (!count) return Nothing;
  for (int p = 0; p < parens; ++p) {
    skipSpace();
    if (i >= n || text[i] != ')') return Nothing;
    ++i;
  }
  // The unit must directly follow the number or the last parenthesis: "(1.5)s" reads, while "1.5
  // s" and "(1.5s)" give Nothing.
  if (i >= n || text[i] != 's') return Nothing;
  ++i;
  skipSpace();
  if (i != n) return Nothing;
  return count;
}

}  // namespace strata::time::duration_detail
