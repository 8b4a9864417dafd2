#include <charconv>
#include <string_view>

#include "strata/Text/Read.hpp"

namespace strata::platform::detail {
namespace {
bool asciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool digit(char c) { return c >= '0' && c <= '9'; }
// The text without its ASCII white space at both ends.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && asciiSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && asciiSpace(s.back())) s.remove_suffix(1);
  return s;
}
}  // namespace

bool readPlainWord(std::string_view s, Word& magnitude, bool& negative) {
  s = trimmed(s);
  negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  // Twenty digits can pass a word; "0x" and "0o" have readings of their own.
  if (s.empty() || s.size() > 19) return false;
  Word w = 0;
  for (char c : s) {
    if (!digit(c)) return false;
    w = w * 10 + static_cast<Word>(c - '0');
  }
  magnitude = w;
  return true;
}

bool readPlainDouble(std::string_view s, Double& out) {
  s = trimmed(s);
  std::size_t i = s.empty() || s.front() != '-' ? 0 : 1;
  auto digits = [&] {
    std::size_t from = i;
    while (i < s.size() && digit(s[i])) ++i;
    return i > from;
  };
  // The number lexeme's form: digits, then optionally "." digits, then
  // optionally an exponent; no leading ".", no trailing ".", no "inf".
  if (!digits()) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
  }
  if (i != s.size()) return false;
  // Overflow and underflow (out of range) go to the reader, whose rounding
  // of the exact value gives the infinity or the zero.
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace strata::platform::detail
