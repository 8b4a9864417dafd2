// Optional values: Maybe<T> is std::optional<T>. Just(x) builds a present
// value; Nothing converts to any Maybe.
//
//   Maybe<Int> m = Just(3);
//   Int x = fromMaybe(0, m);
#pragma once

#include <optional>
#include <type_traits>
#include <utility>

#include "strata/Control/Exception/Raise.hpp"

namespace strata {

template <class T>
using Maybe = std::optional<T>;

inline constexpr std::nullopt_t Nothing = std::nullopt;

template <class T>
constexpr Maybe<std::decay_t<T>> Just(T&& x) {
  return Maybe<std::decay_t<T>>(std::forward<T>(x));
}

// The value of a present optional; an absent one raises the platform's
// "Maybe.fromJust: Nothing" error.
[[noreturn]] void fromJustError();
template <class T>
constexpr const T& fromJust(const Maybe<T>& m) {
  if (!m) fromJustError();
  return *m;
}

template <class T, class U>
constexpr T fromMaybe(U&& def, const Maybe<T>& m) {
  return m ? *m : T(std::forward<U>(def));
}

template <class B, class Fn, class T>
constexpr B maybe(B def, Fn&& f, const Maybe<T>& m) {
  return m ? B(std::forward<Fn>(f)(*m)) : def;
}

template <class T>
constexpr bool isJust(const Maybe<T>& m) { return m.has_value(); }
template <class T>
constexpr bool isNothing(const Maybe<T>& m) { return !m.has_value(); }

}  // namespace strata
