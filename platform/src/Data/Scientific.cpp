/*
 * Compares, converts and prints decimal numbers held as an Integer coefficient times a power of
 * ten. Comparison and printing both start from the decimal digits of the coefficient's magnitude.
 * Printing goes through toDecimalDigits, which drops trailing zeros and places the point, so equal
 * values print alike however they are stored.
 */
#include "strata/Data/Scientific.hpp"

#include <charconv>
#include <cmath>

namespace strata {

namespace {
// Decimal digits of |c| and its sign.
std::pair<String, int> digitsOf(const Integer& c) {
  String s = show(c);
  int sign = 1;
  if (!s.empty() && s[0] == '-') {
    sign = -1;
    s.erase(0, 1);
  }
  if (s == "0") sign = 0;
  return {s, sign};
}
}  // namespace

// Gives digits d and position p with |x| = 0.d * 10^p; the sign is left to the caller. 1200 *
// 10^-1 has four digits, so p = 4 - 1 = 3 and d = "12": 0.12 * 10^3 = 120.
std::pair<String, Int> toDecimalDigits(const Scientific& x) {
  auto [d, sign] = digitsOf(x.coefficient());
  if (sign == 0) return {"0", 0};
  // Counted before the zeros are cut, since each digit dropped would otherwise shift the point.
  const Int n0 = static_cast<Int>(d.size());
  d.erase(d.find_last_not_of('0') + 1);
  return {d, n0 + x.base10Exponent()};
}

std::strong_ordering operator<=>(const Scientific& a, const Scientific& b) {
  auto [da, sa] = digitsOf(a.coefficient());
  auto [db, sb] = digitsOf(b.coefficient());
  if (sa != sb) return sa <=> sb;
  // Zero has no leading digit to place, so its exponent must not be compared.
  if (sa == 0) return std::strong_ordering::equal;
  // Same sign: compare magnitudes by the position of the leading digit, then
  // digit by digit (a missing digit is a trailing zero).
  const Int pa = static_cast<Int>(da.size()) + a.base10Exponent();
  const Int pb = static_cast<Int>(db.size()) + b.base10Exponent();
  std::strong_ordering mag = pa <=> pb;
  if (mag == 0) {
    // 15 * 10^-1 and 150 * 10^-2 both have position 1, and the padding makes them equal.
    const std::size_t n = std::max(da.size(), db.size());
    for (std::size_t i = 0; i < n && mag == 0; ++i) {
      char x = i < da.size() ? da[i] : '0';
      char y = i < db.size() ? db[i] : '0';
      mag = x <=> y;
    }
  }
  if (sa > 0) return mag;
  // Of two negatives the larger magnitude is the smaller number.
  return mag < 0 ? std::strong_ordering::greater : mag > 0 ? std::strong_ordering::less : mag;
}

Scientific fromRational(const Rational& r) {
  Integer num = numerator(r), den = denominator(r);
  // den = 2^a 5^b: scale by the missing factors to make it a power of ten.
  Int twos = 0, fives = 0;
  while (mod(den, Integer(2)) == Integer(0)) {
    den = div(den, Integer(2));
    ++twos;
  }
  while (mod(den, Integer(5)) == Integer(0)) {
    den = div(den, Integer(5));
    ++fives;
  }
  if (den != Integer(1)) error("fromRational has been applied to a repeating decimal which can't be represented as a Scientific! It's better to avoid performing fractional operations on Scientifics and convert them to other fractional types like Double as early as possible.");
  // 3/40 has twos = 3 and fives = 1, so k = 3 and num = 3 * 25 = 75, giving 75 * 10^-3.
  Int k = std::max(twos, fives);
  for (Int i = twos; i < k; ++i) num = num * Integer(2);
  for (Int i = fives; i < k; ++i) num = num * Integer(5);
  return Scientific(num, -k);
}

Scientific fromFloatDigits(Double d) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string_view s(buf, std::size_t(res.ptr - buf));
  std::size_t epos = s.find('e');
  String mant;
  for (char c : s.substr(0, epos))
    if (c != '.') mant += c;
  Int e = 0;
  // from_chars rejects a leading '+', so it is stepped over. -1.25e-03 gives mant "-125" and e =
  // -3, hence -125 * 10^-5.
  std::from_chars(s.data() + epos + 1 + (s[epos + 1] == '+' ? 1 : 0), s.data() + s.size(), e);
  // mant holds the sign and the digits d0 d1 ... dk of d0.d1...dk * 10^e.
  Int ndig = static_cast<Int>(mant.size()) - (mant[0] == '-' ? 1 : 0);
  return Scientific(Integer(static_cast<Int>(std::stoll(mant))), e - (ndig - 1));
}

Int fixedDigitCount(const Scientific& x) {
  // Zero comes back as ("0", 0) and counts 2, matching the "0.0" of formatScientific.
  auto [d, p] = toDecimalDigits(x);
  const Int n = static_cast<Int>(d.size());
  if (p <= 0) return 1 + (-p) + n;  // 0.00ddd
  if (p >= n) return p + 1;         // ddd00.0
  return n;
}

String formatScientific(FPFormat f, const Scientific& x) {
  auto [d, p] = toDecimalDigits(x);
  const bool neg = x.coefficient() < Integer(0);
  // Zero and 0.1 <= |x| < 10^7 are printed Fixed.
  if (f == FPFormat::Generic) f = (p < 0 || p > 7) ? FPFormat::Exponent : FPFormat::Fixed;
  String out = neg ? "-" : "";
  const Int n = static_cast<Int>(d.size());
  if (f == FPFormat::Exponent) {
    if (d == "0") return "0.0e0";
    out += d[0];
    out += '.';
    out += n > 1 ? d.substr(1) : "0";
    out += 'e';
    // p puts the point before the first digit, the output has it after, hence p - 1.
    out += std::to_string(p - 1);
    return out;
  }
  if (d == "0") return "0.0";
  if (p <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-p), '0');
    out += d;
  } else if (p >= n) {
    out += d;
    out.append(static_cast<std::size_t>(p - n), '0');
    out += ".0";
  } else {
    out += d.substr(0, static_cast<std::size_t>(p));
    out += '.';
    out += d.substr(static_cast<std::size_t>(p));
  }
  return out;
}

void Show<Scientific>::showsPrec(Int d, const Scientific& x, String& out) {
  const bool neg = x.coefficient() < Integer(0);
  if (neg && d > 6) out += '(';
  out += formatScientific(FPFormat::Exponent, x);
  if (neg && d > 6) out += ')';
}

}  // namespace strata
