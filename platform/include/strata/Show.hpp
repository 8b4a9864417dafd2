// Text forms. Show<T> is the interface: showsPrec(d, x, out) appends the text
// of x at precedence d (parenthesised where d demands it); show(x) returns it.
// Implementations are specialisations of Show<T> with static members.
//
//   String s = show(Just(-3));          // "Just (-3)"
//   String t; showsPrec(11, x, t);      // appends
#pragma once

#include <concepts>

#include "strata/Basic.hpp"

namespace strata {

template <class T>
struct Show;  // no primary: no text form

template <class T>
concept IsShow = requires(Int d, const T& x, String& out) {
  { Show<T>::showsPrec(d, x, out) } -> std::same_as<void>;
};

template <IsShow T>
void showsPrec(Int d, const T& x, String& out) {
  Show<T>::showsPrec(d, x, out);
}

template <IsShow T>
String show(const T& x) {
  String out;
  Show<T>::showsPrec(0, x, out);
  return out;
}

}  // namespace strata
