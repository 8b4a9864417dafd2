// Text form of fixed-point counts and the real-number division family.
#include "strata/Data/Fixed.hpp"

namespace strata {

// Prints count / 10^digits. With 3 digits, -1500 becomes "-1.500", or "-1.5" when chop drops
// trailing zeros.
String showFixedCount(bool chop, int digits, const Integer& count) {
  String out;
  if (count.signum() < 0) out += '-';
  Integer res = power(Integer(10), static_cast<Word>(digits));
  // Divides the absolute value, the sign being already written; flooring -1500 by 1000 would give
  // -2 and 500.
  auto [whole, frac] = divMod(abs(count), res);
  out += whole.toString();
  if (chop && frac.signum() == 0) return out;
  String f = frac.toString();
  // Restores leading zeros lost in the number: 1005 with 3 digits has fraction 5, padded to "005".
  String text(static_cast<std::size_t>(digits) > f.size() ? digits - f.size() : 0, '0');
  text += f;
  if (chop) {
    // A non-zero digit exists here, since a zero fraction returned earlier under chop.
    std::size_t end = text.find_last_not_of('0');
    text.resize(end + 1);
  }
  out += '.';
  out += text;
  return out;
}

Maybe<Integer> parseFixedCount(std::string_view text, int digits) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  std::size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  std::string_view frac = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  auto allDigits = [](std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
      if (c < '0' || c > '9') return false;
    return true;
  };
  if (!allDigits(whole) || (dot != std::string_view::npos && !allDigits(frac))) return Nothing;
  // Surplus digits are cut, not rounded, and missing ones filled with zeros: at 3 digits "1.23456"
  // gives 1234 and "1.5" gives 1500.
  String kept(frac.substr(0, static_cast<std::size_t>(digits)));
  kept.append(static_cast<std::size_t>(digits) - kept.size(), '0');
  String all(whole);
  all += kept;
  Maybe<Integer> count = Integer::fromString(all);
  if (count && negative) *count = -*count;
  return count;
}

// Rounds towards minus infinity, so -7 by 2 gives -4, and the matching remainder is 1, taking the
// divisor's sign.
Integer divFixed(const Rational& a, const Rational& b) { return floor(a / b); }
Rational modFixed(const Rational& a, const Rational& b) {
  return a - Rational(divFixed(a, b)) * b;
}
std::pair<Integer, Rational> divModFixed(const Rational& a, const Rational& b) {
  Integer f = divFixed(a, b);
  return {f, a - Rational(f) * b};
}

}  // namespace strata
