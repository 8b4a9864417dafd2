// Witnesses that two types are the same. A TypeEq<A, B> (the symbol `:~:`)
// exists only when A and B are one type, so holding one is the evidence;
// HTypeEq (`:~~:`) is its heterogeneous twin, the same in C++ where types
// have no kinds. Both have the one value Refl (HRefl), and compose (trans)
// and reverse (sym) like equalities.
//
//   TypeEq<Int, Int> e = Refl;
//   TypeEq<Int, Int> f = trans(e, sym(e));
#pragma once

#include <compare>
#include <concepts>


namespace strata {

template <class A, class B>
  requires std::same_as<A, B>
struct TypeEq {
  friend constexpr bool operator==(TypeEq, TypeEq) noexcept { return true; }
  friend constexpr auto operator<=>(TypeEq, TypeEq) noexcept { return std::strong_ordering::equal; }
};
template <class A, class B>
  requires std::same_as<A, B>
struct HTypeEq {
  friend constexpr bool operator==(HTypeEq, HTypeEq) noexcept { return true; }
  friend constexpr auto operator<=>(HTypeEq, HTypeEq) noexcept { return std::strong_ordering::equal; }
};

// The constructors: convert to the witness at any one type.
struct Refl_ {
  template <class A>
  constexpr operator TypeEq<A, A>() const noexcept {  // NOLINT: converts like a constructor
    return {};
  }
};
inline constexpr Refl_ Refl{};
struct HRefl_ {
  template <class A>
  constexpr operator HTypeEq<A, A>() const noexcept {  // NOLINT
    return {};
  }
};
inline constexpr HRefl_ HRefl{};

template <class A, class B>
constexpr TypeEq<B, A> sym(TypeEq<A, B>) noexcept {
  return {};
}
template <class A, class B, class C>
constexpr TypeEq<A, C> trans(TypeEq<A, B>, TypeEq<B, C>) noexcept {
  return {};
}
template <class A, class B>
constexpr HTypeEq<B, A> sym(HTypeEq<A, B>) noexcept {
  return {};
}
template <class A, class B, class C>
constexpr HTypeEq<A, C> trans(HTypeEq<A, B>, HTypeEq<B, C>) noexcept {
  return {};
}

}  // namespace strata
