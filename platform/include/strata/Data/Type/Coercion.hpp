// Witnesses that two types share one representation. A Coercion<A, B>
// exists only when Coercible<A, B> holds: for one type with itself, and for
// pairs a type declares by specialising Coercible (either order suffices).
// Witnesses compose (trans) and reverse (sym) without further checks, since
// their arguments are the evidence.
//
//   Coercion<Int, Int> c;
//   Coercion<Int, Int> d = trans(c, sym(c));
#pragma once

#include <compare>
#include <type_traits>

namespace strata {

// Declared representational equalities; specialise to add one.
template <class A, class B>
struct Coercible : std::is_same<A, B> {};

template <class A, class B>
class Coercion {
  struct Evidence {};
  constexpr explicit Coercion(Evidence) noexcept {}
  template <class X, class Y>
  friend class Coercion;
  template <class X, class Y>
  friend constexpr Coercion<Y, X> sym(Coercion<X, Y>) noexcept;
  template <class X, class Y, class Z>
  friend constexpr Coercion<X, Z> trans(Coercion<X, Y>, Coercion<Y, Z>) noexcept;

 public:
  constexpr Coercion() noexcept
    requires(Coercible<A, B>::value || Coercible<B, A>::value)
  {}
  friend constexpr bool operator==(Coercion, Coercion) noexcept { return true; }
  friend constexpr auto operator<=>(Coercion, Coercion) noexcept { return std::strong_ordering::equal; }
};

template <class A, class B>
constexpr Coercion<B, A> sym(Coercion<A, B>) noexcept {
  return Coercion<B, A>(typename Coercion<B, A>::Evidence{});
}
template <class A, class B, class C>
constexpr Coercion<A, C> trans(Coercion<A, B>, Coercion<B, C>) noexcept {
  return Coercion<A, C>(typename Coercion<A, C>::Evidence{});
}

}  // namespace strata
