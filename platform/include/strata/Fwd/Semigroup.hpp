// The Semigroup and Monoid interfaces without the platform's implementations:
// the concepts, the defaults and the free functions, which is what a type's
// header needs to implement them (Data/Semigroup.hpp and Data/Monoid.hpp
// document the interfaces and implement them for the platform's types; use
// the interfaces through those).
//
//   template <> struct Semigroup<Span> : SemigroupDefaults<Semigroup<Span>, Span> {
//     static Span sappend(const Span& a, const Span& b);
//   };
#pragma once

#include <concepts>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Fwd/Interfaces.hpp"
#include "strata/Fwd/Values.hpp"

namespace strata {

template <class T>
concept IsSemigroup = requires(const T& a, const T& b) {
  { Semigroup<T>::sappend(a, b) } -> std::convertible_to<T>;
};

[[noreturn]] void stimesNonPositive();  // "stimes: positive multiplier expected"

// The platform's repetition by squaring, through Sg::sappend.
template <class Sg, std::integral N, class T>
T stimesDefault(N n, const T& x0) {
  if (n <= 0) stimesNonPositive();
  T x = x0;
  while (n % 2 == 0) {
    x = Sg::sappend(x, x);
    n /= 2;
  }
  if (n == 1) return x;
  T z = x;
  x = Sg::sappend(x, x);
  n /= 2;
  for (;;) {
    if (n % 2 == 0) {
      x = Sg::sappend(x, x);
      n /= 2;
    } else if (n == 1) {
      return Sg::sappend(x, z);
    } else {
      z = Sg::sappend(x, z);
      x = Sg::sappend(x, x);
      n /= 2;
    }
  }
}

template <class Self, class T>
struct SemigroupDefaults {
  // Right-nested, as the law states; walked from the end so the stack stays flat.
  static T sconcat(const NonEmpty<T>& ne) {
    std::vector<T> v = ne.tail().toVector();
    if (v.empty()) return ne.head();
    T acc = v.back();
    for (auto i = v.rbegin() + 1; i != v.rend(); ++i) acc = Self::sappend(*i, acc);
    return Self::sappend(ne.head(), acc);
  }
  template <std::integral N>
  static T stimes(N n, const T& x) {
    return stimesDefault<Self>(n, x);
  }
};

template <class T>
  requires IsSemigroup<T>
T sappend(const T& a, const T& b) {
  return Semigroup<T>::sappend(a, b);
}
template <class T>
  requires IsSemigroup<T>
T sconcat(const NonEmpty<T>& ne) {
  return Semigroup<T>::sconcat(ne);
}
template <std::integral N, class T>
  requires IsSemigroup<T>
T stimes(N n, const T& x) {
  return Semigroup<T>::stimes(n, x);
}

template <class T>
concept IsMonoid = IsSemigroup<T> && requires(const T& a, const T& b) {
  { Monoid<T>::mempty() } -> std::convertible_to<T>;
  { Monoid<T>::mappend(a, b) } -> std::convertible_to<T>;
};

template <class Self, class T>
struct MonoidDefaults {
  static T mappend(const T& a, const T& b) { return Semigroup<T>::sappend(a, b); }
  static T mconcat(const List<T>& xs) {
    T acc = Self::mempty();
    for (const T& x : xs) acc = Self::mappend(acc, x);
    return acc;
  }
};

template <class T>
  requires IsMonoid<T>
T mempty() {
  return Monoid<T>::mempty();
}
template <class T>
  requires IsMonoid<T>
T mappend(const T& a, const T& b) {
  return Monoid<T>::mappend(a, b);
}
template <class T>
  requires IsMonoid<T>
T mconcat(const List<T>& xs) {
  return Monoid<T>::mconcat(xs);
}

}  // namespace strata
