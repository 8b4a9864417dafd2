// Unbounded integers: Integer (signed, in IntegerCore.hpp with its numeric
// operations) and Natural (non-negative), and the byte forms of both.
//
//   Integer y = Integer(2024) * 365 + 1;
//   auto [q, r] = divMod(Integer(-7), 2);      // (-4, 1): floor division
//   Natural n = 5; n - 6;                      // raises arithmetic underflow
#pragma once

#include <atomic>
#include <compare>
#include <string_view>
#include <utility>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Kiln/Num/IntegerCore.hpp"
#include "strata/Numeric.hpp"

namespace strata {

// The magnitude's bytes, least significant first, no trailing zero bytes
// (empty for 0); fromMagnitudeBytes gives the value back with a sign.
std::vector<Word8> magnitudeBytes(const Integer& x);

// ===========================================================================
// Natural: a non-negative Integer. Results below zero raise underflowError().
class Natural {
 public:
  Natural() noexcept = default;
  // A negative value raises underflowError().
  template <MachineIntegral T>
  Natural(T v) : v_(v) {  // NOLINT: implicit, as for Integer
    if constexpr (std::is_signed_v<T>) {
      if (v < 0) underflowError();
    }
  }
  // Checked: a negative value raises underflowError().
  static Natural fromInteger(const Integer& x) {
    if (x.signum() < 0) underflowError();
    return Natural(x, Unchecked{});
  }
  // Takes x's storage instead of sharing it (no reference-count traffic).
  static Natural fromInteger(Integer&& x) {
    if (x.signum() < 0) underflowError();
    return Natural(std::move(x), Unchecked{});
  }
  static Maybe<Natural> fromString(std::string_view s);
  String toString() const { return v_.toString(); }
  const Integer& toInteger() const noexcept { return v_; }
  double toDouble() const { return v_.toDouble(); }
  constexpr bool fitsInt64() const noexcept { return v_.fitsInt64(); }
  template <MachineIntegral T>
  T toIntegralWrap() const noexcept {
    return v_.toIntegralWrap<T>();
  }
  int signum() const noexcept { return v_.signum(); }

  friend Natural operator+(const Natural& a, const Natural& b) {
    return Natural(a.v_ + b.v_, Unchecked{});
  }
  friend Natural operator-(const Natural& a, const Natural& b) {
    if (a.v_ < b.v_) underflowError();
    return Natural(a.v_ - b.v_, Unchecked{});
  }
  friend Natural operator*(const Natural& a, const Natural& b) {
    return Natural(a.v_ * b.v_, Unchecked{});
  }
  // Raises underflowError() unless zero.
  Natural operator-() const {
    if (v_.signum() != 0) underflowError();
    return *this;
  }
  Natural& operator+=(const Natural& b) { return *this = *this + b; }
  Natural& operator-=(const Natural& b) { return *this = *this - b; }
  Natural& operator*=(const Natural& b) { return *this = *this * b; }
  Natural& operator++() { return *this += 1; }
  Natural& operator--() { return *this -= 1; }
  friend bool operator==(const Natural& a, const Natural& b) noexcept { return a.v_ == b.v_; }
  friend std::strong_ordering operator<=>(const Natural& a, const Natural& b) noexcept {
    return a.v_ <=> b.v_;
  }
  friend Natural operator&(const Natural& a, const Natural& b) {
    return Natural(a.v_ & b.v_, Unchecked{});
  }
  friend Natural operator|(const Natural& a, const Natural& b) {
    return Natural(a.v_ | b.v_, Unchecked{});
  }
  friend Natural operator^(const Natural& a, const Natural& b) {
    return Natural(a.v_ ^ b.v_, Unchecked{});
  }

 private:
  struct Unchecked {};
  Natural(Integer v, Unchecked) noexcept : v_(std::move(v)) {}
  Integer v_;
  friend struct IntegerAccess;
};

inline Integer::Integer(const Natural& n) : Integer(n.toInteger()) {}

// Division of naturals: floor and truncation agree.
inline std::pair<Natural, Natural> divMod(const Natural& a, const Natural& b) {
  auto qr = quotRem(a.toInteger(), b.toInteger());
  return {Natural::fromInteger(std::move(qr.first)), Natural::fromInteger(std::move(qr.second))};
}
inline std::pair<Natural, Natural> quotRem(const Natural& a, const Natural& b) { return divMod(a, b); }
inline Natural div(const Natural& a, const Natural& b) {
  return Natural::fromInteger(quot(a.toInteger(), b.toInteger()));
}
inline Natural quot(const Natural& a, const Natural& b) { return div(a, b); }
inline Natural mod(const Natural& a, const Natural& b) {
  return Natural::fromInteger(rem(a.toInteger(), b.toInteger()));
}
inline Natural rem(const Natural& a, const Natural& b) { return mod(a, b); }
inline Natural negate(const Natural& a) { return -a; }
inline Natural abs(const Natural& a) { return a; }
inline Natural signum(const Natural& a) { return Natural(a.signum()); }
inline Natural gcd(const Natural& a, const Natural& b) {
  return Natural::fromInteger(gcd(a.toInteger(), b.toInteger()));
}
inline Natural lcm(const Natural& a, const Natural& b) {
  return Natural::fromInteger(lcm(a.toInteger(), b.toInteger()));
}
inline Natural power(const Natural& base, Word e) {
  return Natural::fromInteger(power(base.toInteger(), e));
}
inline Natural shiftL(const Natural& x, Int n) {
  return Natural::fromInteger(shiftL(x.toInteger(), n));
}
inline Natural shiftR(const Natural& x, Int n) {
  return Natural::fromInteger(shiftR(x.toInteger(), n));
}
inline bool testBit(const Natural& x, Int i) { return testBit(x.toInteger(), i); }
inline Int popCount(const Natural& x) { return popCount(x.toInteger()); }
inline Int integerLog2(const Natural& x) { return integerLog2(x.toInteger()); }
inline std::vector<Word8> magnitudeBytes(const Natural& x) { return magnitudeBytes(x.toInteger()); }

// The text forms are in Text/Show.hpp, the readers in Text/Read.hpp.

}  // namespace strata
