// Decimal numbers in scientific notation: a coefficient (unbounded) times
// ten to an exponent (64-bit). Values that a text of a few bytes describes,
// such as 1e1000000000, stay small: comparison and formatting work on the
// coefficient's digits and the exponent, never on the power of ten expanded.
//
//   Scientific x = scientific(Integer(15), -1);                  // 1.5
//   String e = formatScientific(FPFormat::Exponent, x);          // "1.5e0"
//   bool big = scientific(Integer(1), 1000000000) > fromRational(Rational(7));
#pragma once

#include <compare>

#include "strata/Basic.hpp"
#include "strata/Data/Ratio.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Text/Show.hpp"

namespace strata {

class Scientific {
 public:
  Scientific() = default;  // 0
  Scientific(Integer c, Int e) : coefficient_(std::move(c)), exponent_(e) {}
  const Integer& coefficient() const { return coefficient_; }
  Int base10Exponent() const { return exponent_; }

  // Numeric order; 15e-1 and 1500e-3 are equal.
  friend std::strong_ordering operator<=>(const Scientific& a, const Scientific& b);
  friend bool operator==(const Scientific& a, const Scientific& b) { return (a <=> b) == 0; }

 private:
  Integer coefficient_;
  Int exponent_ = 0;
};

inline Scientific scientific(Integer c, Int e) { return Scientific(std::move(c), e); }
// The number of a terminating decimal fraction; raises ErrorCall for one
// whose decimal expansion does not end (1/3).
Scientific fromRational(const Rational& r);
// The shortest decimal that reads back as d; d must be finite.
Scientific fromFloatDigits(Double d);

// The digits of |x| without trailing zeros and the position of the decimal
// point: |x| = 0.digits * 10^point. Zero gives ("0", 0).
std::pair<String, Int> toDecimalDigits(const Scientific& x);

enum class FPFormat { Exponent, Fixed, Generic };
// Exponent: "1.5e2"; Fixed: "150.0"; Generic: Fixed for 0.1 <= |x| < 10^7,
// Exponent otherwise. No count of decimals: every significant digit.
String formatScientific(FPFormat f, const Scientific& x);
// The number of characters of the digits of the Fixed form (sign and point
// left out), computed without writing them.
Int fixedDigitCount(const Scientific& x);

template <>
struct Show<Scientific> : ShowDefaults<Show<Scientific>, Scientific> {
  static void showsPrec(Int d, const Scientific& x, String& out);
};

}  // namespace strata
