// Exact fractions. A Ratio<T> is always in lowest terms with a positive
// denominator, so == compares fields; a zero denominator raises the
// arithmetic error "Ratio has zero denominator". Rational is Ratio<Integer>.
// floor/ceiling/round (halves to even)/truncate/properFraction give an
// Integer, or any machine integer type asked for (low bits kept, wrapped).
//
//   Rational r(6, -4);                   // -3 % 2
//   Integer f = floor(r);                // -2
//   auto [n, rest] = properFraction(r);  // (-1, (-1) % 2)
#pragma once

#include <compare>
#include <concepts>
#include <utility>

#include "strata/Kiln/Num/IntegerCore.hpp"

namespace strata {

template <class T>
class Ratio;
using Rational = Ratio<Integer>;

namespace platform::detail {
inline Integer gcdOf(const Integer& a, const Integer& b) { return gcd(a, b); }
template <MachineIntegral T>
T gcdOf(T a, T b) {
  using U = std::make_unsigned_t<T>;
  U x = static_cast<U>(strata::abs(a)), y = static_cast<U>(strata::abs(b));
  while (y) {
    U t = static_cast<U>(x % y);
    x = y;
    y = t;
  }
  return static_cast<T>(x);
}
inline int sign(const Integer& x) { return x.signum(); }
template <MachineIntegral T>
int sign(T x) {
  return x > 0 ? 1 : x < 0 ? -1 : 0;
}
inline const Integer& toInteger(const Integer& x) { return x; }
template <MachineIntegral T>
Integer toInteger(T x) {
  return Integer(x);
}
// An exact Integer result delivered in the caller's type (machine types wrap).
template <class R>
R fromIntegerTo(const Integer& x) {
  if constexpr (std::same_as<R, Integer>) {
    return x;
  } else if constexpr (std::same_as<R, Natural>) {
    return R::fromInteger(x);  // R is Natural, complete where this is used
  } else {
    static_assert(MachineIntegral<R>, "integral result type expected");
    return x.template toIntegralWrap<R>();
  }
}
}  // namespace platform::detail

template <class T>
class Ratio {
 public:
  Ratio() : n_(0), d_(1) {}
  // n / d reduced to lowest terms; d == 0 raises RatioZeroDenominator.
  Ratio(T n, T d) : n_(std::move(n)), d_(std::move(d)) { normalise(); }
  Ratio(T n) : n_(std::move(n)), d_(1) {}  // NOLINT: an integer is a ratio
  template <MachineIntegral U>
    requires(!std::same_as<T, U> && std::constructible_from<T, U>)
  Ratio(U n) : n_(n), d_(1) {}  // NOLINT

  static Ratio fromInteger(const Integer& n) { return Ratio(T(n)); }

  const T& numerator() const noexcept { return n_; }
  const T& denominator() const noexcept { return d_; }

  friend Ratio operator+(const Ratio& a, const Ratio& b) {
    return Ratio(a.n_ * b.d_ + b.n_ * a.d_, a.d_ * b.d_);
  }
  friend Ratio operator-(const Ratio& a, const Ratio& b) {
    return Ratio(a.n_ * b.d_ - b.n_ * a.d_, a.d_ * b.d_);
  }
  friend Ratio operator*(const Ratio& a, const Ratio& b) {
    return Ratio(a.n_ * b.n_, a.d_ * b.d_);
  }
  // Division by zero raises RatioZeroDenominator.
  friend Ratio operator/(const Ratio& a, const Ratio& b) {
    return Ratio(a.n_ * b.d_, a.d_ * b.n_);
  }
  Ratio operator-() const { return Ratio(-n_, d_, Reduced{}); }
  Ratio operator+() const { return *this; }
  Ratio& operator+=(const Ratio& b) { return *this = *this + b; }
  Ratio& operator-=(const Ratio& b) { return *this = *this - b; }
  Ratio& operator*=(const Ratio& b) { return *this = *this * b; }
  Ratio& operator/=(const Ratio& b) { return *this = *this / b; }

  friend bool operator==(const Ratio& a, const Ratio& b) { return a.n_ == b.n_ && a.d_ == b.d_; }
  friend std::strong_ordering operator<=>(const Ratio& a, const Ratio& b) {
    if (a.d_ == b.d_) return a.n_ <=> b.n_;
    // Cross products in Integer so machine-integer ratios cannot overflow.
    return platform::detail::toInteger(a.n_) * platform::detail::toInteger(b.d_) <=>
           platform::detail::toInteger(b.n_) * platform::detail::toInteger(a.d_);
  }

  // 1 / x; zero raises RatioZeroDenominator.
  Ratio recip() const {
    int s = platform::detail::sign(n_);
    if (s == 0) throwArith(ArithError::RatioZeroDenominator);
    return s < 0 ? Ratio(-d_, -n_, Reduced{}) : Ratio(d_, n_, Reduced{});
  }

 private:
  struct Reduced {};
  Ratio(T n, T d, Reduced) : n_(std::move(n)), d_(std::move(d)) {}
  void normalise() {
    int ds = platform::detail::sign(d_);
    if (ds == 0) throwArith(ArithError::RatioZeroDenominator);
    T g = platform::detail::gcdOf(n_, d_);
    if (ds < 0) g = -g;
    if (!(g == T(1))) {
      n_ = quot(n_, g);
      d_ = quot(d_, g);
    }
  }
  T n_, d_;
};

template <class T>
const T& numerator(const Ratio<T>& r) {
  return r.numerator();
}
template <class T>
const T& denominator(const Ratio<T>& r) {
  return r.denominator();
}
template <class T>
Ratio<T> recip(const Ratio<T>& r) {
  return r.recip();
}
template <class T>
Ratio<T> negate(const Ratio<T>& r) {
  return -r;
}
template <class T>
Ratio<T> abs(const Ratio<T>& r) {
  return platform::detail::sign(r.numerator()) < 0 ? -r : r;
}
template <class T>
Ratio<T> signum(const Ratio<T>& r) {
  return Ratio<T>(T(platform::detail::sign(r.numerator())));
}

// -- rounding to integers --------------------------------------------------------
template <class R = Integer, class T>
R truncate(const Ratio<T>& r) {
  return platform::detail::fromIntegerTo<R>(
      quot(platform::detail::toInteger(r.numerator()), platform::detail::toInteger(r.denominator())));
}
template <class R = Integer, class T>
R floor(const Ratio<T>& r) {
  return platform::detail::fromIntegerTo<R>(
      div(platform::detail::toInteger(r.numerator()), platform::detail::toInteger(r.denominator())));
}
template <class R = Integer, class T>
R ceiling(const Ratio<T>& r) {
  return platform::detail::fromIntegerTo<R>(
      -div(-platform::detail::toInteger(r.numerator()), platform::detail::toInteger(r.denominator())));
}
// The nearest integer; exact halves go to the even neighbour.
template <class R = Integer, class T>
R round(const Ratio<T>& r) {
  Integer n = platform::detail::toInteger(r.numerator()), d = platform::detail::toInteger(r.denominator());
  auto [q, m] = divMod(n, d);  // n/d = q + m/d, 0 <= m < d
  auto c = m * Integer(2) <=> d;
  if (c > 0 || (c == 0 && testBit(q, 0))) q += 1;
  return platform::detail::fromIntegerTo<R>(q);
}
// (n, f): n toward zero, f = r - n with the sign of r (or zero).
template <class R = Integer, class T>
std::pair<R, Ratio<T>> properFraction(const Ratio<T>& r) {
  auto [q, m] = quotRem(r.numerator(), r.denominator());
  return {platform::detail::fromIntegerTo<R>(platform::detail::toInteger(q)),
          Ratio<T>(std::move(m), r.denominator())};
}

// -- conversions ----------------------------------------------------------------
// Exact value of a finite double; NaN and infinities raise LossOfPrecision.
Rational toRational(double x);
inline Rational toRational(const Integer& x) { return Rational(x); }
inline const Rational& toRational(const Rational& x) { return x; }
template <MachineIntegral T>
Rational toRational(T x) {
  return Rational(Integer(x));
}

// n / d as the nearest double (ties to even), d > 0.
double rationalToDouble(const Integer& n, const Integer& d);

// fromRational<R>(r): r in a fractional type. Types add a FromRational
// specialisation (Fixed does).
template <class R>
struct FromRational;
template <>
struct FromRational<double> {
  static double fromRational(const Rational& r) {
    return rationalToDouble(r.numerator(), r.denominator());
  }
};
template <>
struct FromRational<float> {
  // Through the exact value, not through double, to round only once.
  static float fromRational(const Rational& r);
};
template <>
struct FromRational<Rational> {
  static Rational fromRational(const Rational& r) { return r; }
};
template <class R>
R fromRational(const Rational& r) {
  return FromRational<R>::fromRational(r);
}

// The text form is in Text/Show.hpp, the reader in Text/Read.hpp.

}  // namespace strata

// Declared for the libraries that convert an Integer to a ratio's component
// type (fallbacks, time).
namespace strata::kiln {
using strata::platform::detail::fromIntegerTo;
}  // namespace strata::kiln
