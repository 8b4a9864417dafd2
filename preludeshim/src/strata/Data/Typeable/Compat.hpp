// heqT<A, B>(): the heterogeneous equality witness of two types (or type
// constructors, named by their tags) when their run-time representations
// are equal, else Nothing.
//
//   auto same = strata::preludeshim::heqT<Int, Int>();       // Just HRefl
//   auto none = strata::preludeshim::heqT<TyMaybe, Int>();   // Nothing: different kinds
#pragma once

#include <type_traits>
#include <variant>

#include "strata/Data/Type/Equality.hpp"
#include "strata/Data/Typeable.hpp"

namespace strata::preludeshim {

namespace detail {
// A type's own representation, or a constructor tag's.
template <class T>
TypeRep repOf() {
  return typeArgRep<T>();
}
}  // namespace detail

// A witness exists only at one type, so for two different C++ types the
// result is an empty Maybe<Void>, whatever their representations say.
template <class A, class B>
auto heqT() {
  if constexpr (std::is_same_v<A, B>) {
    if (detail::repOf<A>() == detail::repOf<B>()) return Maybe<HTypeEq<A, A>>(HTypeEq<A, A>(HRefl));
    return Maybe<HTypeEq<A, A>>();
  } else {
    return Maybe<Void>();
  }
}

}  // namespace strata::preludeshim
