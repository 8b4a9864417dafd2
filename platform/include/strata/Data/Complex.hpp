// Complex numbers in rectangular form: Complex<A> holds a real and an
// imaginary part; the platform writes the constructor `:+`. Only what the
// encodings need is here: the value, its parts, equality and the text form.
//
//   Complex<Double> z(1.5, -2.0);
//   z.realPart;              // 1.5
//   show(z);                 // "1.5 :+ (-2.0)"
#pragma once

#include <compare>
#include <concepts>

#include "strata/Basic.hpp"
#include "strata/Text/Show.hpp"

namespace strata {

template <class A>
class Complex {
 public:
  A realPart;
  A imagPart;

  // The constructor `:+`.
  Complex(A re, A im) : realPart(std::move(re)), imagPart(std::move(im)) {}

  friend bool operator==(const Complex& a, const Complex& b)
    requires std::equality_comparable<A>
  {
    return a.realPart == b.realPart && a.imagPart == b.imagPart;
  }
};

template <class A>
const A& realPart(const Complex<A>& z) noexcept {
  return z.realPart;
}
template <class A>
const A& imagPart(const Complex<A>& z) noexcept {
  return z.imagPart;
}

// "re :+ im", infix at precedence 6, both parts at precedence 7.
template <IsShow A>
struct Show<Complex<A>> : ShowDefaults<Show<Complex<A>>, Complex<A>> {
  static void showsPrec(Int d, const Complex<A>& z, String& out) {
    if (d > 6) out.push_back('(');
    Show<A>::showsPrec(7, z.realPart, out);
    out += " :+ ";
    Show<A>::showsPrec(7, z.imagPart, out);
    if (d > 6) out.push_back(')');
  }
};

}  // namespace strata
