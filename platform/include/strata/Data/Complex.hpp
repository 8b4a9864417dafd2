// Complex numbers in rectangular form: Complex<A> holds a real and an
// imaginary part; the platform writes the constructor `:+`. Here: the value,
// its parts, equality, the text form, and the interfaces of a structure of
// two elements (real part first): Functor, Foldable, Traversable, and the
// part-wise Applicative and Monad.
//
//   Complex<Double> z(1.5, -2.0);
//   z.realPart;              // 1.5
//   show(z);                 // "1.5 :+ (-2.0)"
#pragma once

#include <compare>
#include <concepts>

#include "strata/Basic.hpp"
#include "strata/Control/Monad.hpp"
#include "strata/Data/Traversable.hpp"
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

template <>
struct Functor<TyCon<Complex>> : FunctorDefaults<Functor<TyCon<Complex>>, TyCon<Complex>> {
  template <class Fn, class A>
  static Complex<ResultOf<Fn&, const A&>> fmap(Fn&& f, const Complex<A>& z) {
    auto re = std::invoke(f, z.realPart);
    return {std::move(re), std::invoke(f, z.imagPart)};
  }
};
// Part by part: pure(x) is x :+ x.
template <>
struct Applicative<TyCon<Complex>> : ApplicativeDefaults<Applicative<TyCon<Complex>>, TyCon<Complex>> {
  template <class A>
  static Complex<A> pure(A x) {
    return {x, x};
  }
  template <class Fn, class A, class B>
  static Complex<ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const Complex<A>& a, const Complex<B>& b) {
    auto re = std::invoke(f, a.realPart, b.realPart);
    return {std::move(re), std::invoke(f, a.imagPart, b.imagPart)};
  }
};
// The real part of k(re) and the imaginary part of k(im).
template <>
struct Monad<TyCon<Complex>> : MonadDefaults<Monad<TyCon<Complex>>, TyCon<Complex>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const Complex<A>& z, Fn&& k) {
    auto re = std::invoke(k, z.realPart).realPart;
    return {std::move(re), std::invoke(k, z.imagPart).imagPart};
  }
};
template <>
struct Foldable<TyCon<Complex>> : FoldableDefaults<Foldable<TyCon<Complex>>, TyCon<Complex>> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const Complex<A>& c) {
    using M = ResultOf<Fn&, const A&>;
    M re = std::invoke(f, c.realPart);
    return Monoid<M>::mappend(re, std::invoke(f, c.imagPart));
  }
  template <class A>
  static List<A> toList(const Complex<A>& c) {
    return List<A>{c.realPart, c.imagPart};
  }
  template <class A>
  static Int length(const Complex<A>&) {
    return 2;
  }
};
template <>
struct Traversable<TyCon<Complex>> : TraversableDefaults<Traversable<TyCon<Complex>>, TyCon<Complex>> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const Complex<A>& c) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    auto re = std::invoke(f, c.realPart);
    return Applicative<G>::liftA2([](const B& x, const B& y) { return Complex<B>(x, y); }, re,
                                  std::invoke(f, c.imagPart));
  }
};

}  // namespace strata
