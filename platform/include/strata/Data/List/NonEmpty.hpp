// NonEmpty<T>: a list with at least one element, a head and a (possibly
// empty, possibly deferred) List<T> of the rest; the platform writes it
// `x :| xs`. The head is available without examining the rest.
//
//   NonEmpty<Int> ne(1, List<Int>{2, 3});          // 1 :| [2, 3]
//   NonEmpty<Int> same = {1, 2, 3};
//   Maybe<NonEmpty<Int>> m = nonEmpty(List<Int>{});  // Nothing
#pragma once

#include <compare>
#include <concepts>
#include <initializer_list>
#include <span>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Invoke.hpp"

namespace strata {

template <class T>
class NonEmpty {
 public:
  using value_type = T;

  // The constructor `:|`.
  NonEmpty(T x, List<T> xs) : head_(std::move(x)), tail_(std::move(xs)) {}
  // Raises "NonEmpty.fromList: empty list" for an empty initializer list.
  NonEmpty(std::initializer_list<T> xs) : NonEmpty(fromInit(xs)) {}

  const T& head() const noexcept { return head_; }
  const List<T>& tail() const noexcept { return tail_; }
  List<T> toList() const { return cons(head_, tail_); }

  // Head first, then the rest as lists compare.
  friend bool operator==(const NonEmpty& a, const NonEmpty& b)
    requires std::equality_comparable<T>
  {
    return a.head_ == b.head_ && a.tail_ == b.tail_;
  }
  friend auto operator<=>(const NonEmpty& a, const NonEmpty& b)
    requires std::three_way_comparable<T>
  {
    if (auto c = a.head_ <=> b.head_; c != 0) return c;
    return std::compare_three_way_result_t<T>(a.tail_ <=> b.tail_);
  }

 private:
  static NonEmpty fromInit(std::initializer_list<T> xs) {
    if (xs.size() == 0) error("NonEmpty.fromList: empty list");
    return NonEmpty(*xs.begin(), List<T>::fromRange(std::span<const T>(xs.begin() + 1, xs.end())));
  }
  T head_;
  List<T> tail_;
};

template <class T>
NonEmpty(T, List<T>) -> NonEmpty<T>;

template <class T>
const T& head(const NonEmpty<T>& xs) noexcept {
  return xs.head();
}
template <class T>
const List<T>& tail(const NonEmpty<T>& xs) noexcept {
  return xs.tail();
}
template <class T>
List<T> toList(const NonEmpty<T>& xs) {
  return xs.toList();
}
// Forces the first cell of xs only.
template <class T>
Maybe<NonEmpty<T>> nonEmpty(const List<T>& xs) {
  auto u = xs.uncons();
  if (!u) return Nothing;
  return NonEmpty<T>(std::move(u->first), std::move(u->second));
}
template <class T>
Int length(const NonEmpty<T>& xs) {
  return 1 + length(xs.tail());
}

namespace nonempty {
// Raises "NonEmpty.fromList: empty list" on an empty list.
template <class T>
NonEmpty<T> fromList(const List<T>& xs) {
  auto u = xs.uncons();
  if (!u) error("NonEmpty.fromList: empty list");
  return NonEmpty<T>(std::move(u->first), std::move(u->second));
}
// f over every element: the head now, the rest on demand.
template <class F, class T, class U = std::decay_t<std::invoke_result_t<F&, const T&>>>
NonEmpty<U> map(F f, const NonEmpty<T>& xs) {
  U y = strata::invoke(f, xs.head());
  return NonEmpty<U>(std::move(y), list::map(std::move(f), xs.tail()));
}
}  // namespace nonempty

}  // namespace strata
