// Either<E, A>: a value of one of two types, Left (conventionally a failure)
// or Right. Left(e) and Right(a) are small values that convert to any Either
// with a matching side, so a function returning Either writes `return
// Left(msg);`. Ordering puts every Left before every Right, then compares the
// payloads.
//
//   Either<String, Int> r = Right(3);
//   Int n = either([](const String&) { return 0; }, [](Int x) { return x; }, r);
//   auto [ls, rs] = partitionEithers(List<Either<String, Int>>{Left("a"), Right(1)});
#pragma once

#include <compare>
#include <concepts>
#include <type_traits>
#include <utility>
#include <variant>

#include "strata/Basic.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Data/List.hpp"

namespace strata {

// The constructor Left: converts to Either<E2, A> for any A when E2 can be
// made from E.
template <class E>
struct Left {
  E value;
  template <class U>
    requires std::constructible_from<E, U&&>
  constexpr explicit Left(U&& u) : value(std::forward<U>(u)) {}
};
template <class E>
Left(E) -> Left<E>;

// The constructor Right, likewise for the right side.
template <class A>
struct Right {
  A value;
  template <class U>
    requires std::constructible_from<A, U&&>
  constexpr explicit Right(U&& u) : value(std::forward<U>(u)) {}
};
template <class A>
Right(A) -> Right<A>;

namespace detail {
[[noreturn]] inline void eitherSideError(const char* what) { error(what); }
}  // namespace detail

template <class E, class A>
class Either {
 public:
  using left_type = E;
  using right_type = A;

  template <class U>
    requires std::constructible_from<E, U&&>
  constexpr Either(Left<U> l) : v_(std::in_place_index<0>, std::move(l.value)) {}
  template <class U>
    requires std::constructible_from<A, U&&>
  constexpr Either(Right<U> r) : v_(std::in_place_index<1>, std::move(r.value)) {}

  // 0 for Left, 1 for Right.
  constexpr std::size_t index() const noexcept { return v_.index(); }
  constexpr bool isLeft() const noexcept { return v_.index() == 0; }
  constexpr bool isRight() const noexcept { return v_.index() == 1; }
  // The payload of the side the value is on; the other raises an error.
  constexpr const E& left() const {
    if (!isLeft()) detail::eitherSideError("Either.left: Right");
    return std::get<0>(v_);
  }
  constexpr const A& right() const {
    if (!isRight()) detail::eitherSideError("Either.right: Left");
    return std::get<1>(v_);
  }
  constexpr const std::variant<E, A>& variant() const noexcept { return v_; }

  friend constexpr bool operator==(const Either& a, const Either& b)
    requires std::equality_comparable<E> && std::equality_comparable<A>
  {
    return a.v_ == b.v_;
  }
  friend constexpr auto operator<=>(const Either& a, const Either& b)
    requires std::three_way_comparable<E> && std::three_way_comparable<A>
  {
    return a.v_ <=> b.v_;
  }

 private:
  std::variant<E, A> v_;
};

template <class E, class A>
constexpr bool isLeft(const Either<E, A>& x) noexcept {
  return x.isLeft();
}
template <class E, class A>
constexpr bool isRight(const Either<E, A>& x) noexcept {
  return x.isRight();
}

// The Left payload, or def for a Right.
template <class E, class A>
constexpr E fromLeft(E def, const Either<E, A>& x) {
  return x.isLeft() ? x.left() : def;
}
// The Right payload, or def for a Left.
template <class E, class A>
constexpr A fromRight(A def, const Either<E, A>& x) {
  return x.isRight() ? x.right() : def;
}

// One function per constructor, in order.
template <class E, class A, class F, class G>
constexpr decltype(auto) match(const Either<E, A>& x, F&& onLeft, G&& onRight) {
  using R = std::common_type_t<std::invoke_result_t<F&&, const E&>, std::invoke_result_t<G&&, const A&>>;
  if (x.isLeft()) return R(std::invoke(std::forward<F>(onLeft), x.left()));
  return R(std::invoke(std::forward<G>(onRight), x.right()));
}

// f of a Left payload, g of a Right one.
template <class F, class G, class E, class A>
constexpr decltype(auto) either(F&& f, G&& g, const Either<E, A>& x) {
  return match(x, std::forward<F>(f), std::forward<G>(g));
}

// The payloads of the Lefts (Rights), in order; produced on demand.
template <class E, class A>
List<E> lefts(List<Either<E, A>> xs) {
  return list::map([](const Either<E, A>& x) { return x.left(); },
                   filter([](const Either<E, A>& x) { return x.isLeft(); }, std::move(xs)));
}
template <class E, class A>
List<A> rights(List<Either<E, A>> xs) {
  return list::map([](const Either<E, A>& x) { return x.right(); },
                   filter([](const Either<E, A>& x) { return x.isRight(); }, std::move(xs)));
}
template <class E, class A>
std::pair<List<E>, List<A>> partitionEithers(List<Either<E, A>> xs) {
  return {lefts(xs), rights(xs)};
}

}  // namespace strata
