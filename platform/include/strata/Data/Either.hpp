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
#include <memory>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Data/List.hpp"
#include "strata/Invoke.hpp"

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

namespace platform::detail {
[[noreturn]] inline void eitherSideError(const char* what) { error(what); }
}  // namespace platform::detail

// The payload is one of two members of a union with a side flag, not a
// std::variant: copying, moving and destroying a std::variant go through
// its visitation tables, which cost g++ about 3.7 MB and 0.1 s per Either
// type against 0.8 MB this way; every Either type a unit names pays it.
template <class E, class A>
class Either {
  static constexpr bool trivialCopy =
      std::is_trivially_copy_constructible_v<E> && std::is_trivially_copy_constructible_v<A>;
  static constexpr bool trivialMove =
      std::is_trivially_move_constructible_v<E> && std::is_trivially_move_constructible_v<A>;
  static constexpr bool trivialCopyAssign = trivialCopy && std::is_trivially_copy_assignable_v<E> &&
                                            std::is_trivially_copy_assignable_v<A> &&
                                            std::is_trivially_destructible_v<E> &&
                                            std::is_trivially_destructible_v<A>;
  static constexpr bool trivialMoveAssign = trivialMove && std::is_trivially_move_assignable_v<E> &&
                                            std::is_trivially_move_assignable_v<A> &&
                                            std::is_trivially_destructible_v<E> &&
                                            std::is_trivially_destructible_v<A>;
  static constexpr bool trivialDestroy = std::is_trivially_destructible_v<E> && std::is_trivially_destructible_v<A>;
  static constexpr bool nothrowMove =
      std::is_nothrow_move_constructible_v<E> && std::is_nothrow_move_constructible_v<A>;

 public:
  using left_type = E;
  using right_type = A;

  template <class U>
    requires std::constructible_from<E, U&&>
  constexpr Either(Left<U> l) : l_(std::move(l.value)), right_(false) {}
  template <class U>
    requires std::constructible_from<A, U&&>
  constexpr Either(Right<U> r) : r_(std::move(r.value)), right_(true) {}
  // The payload built in place from args: no Left or Right value in between.
  template <class... Args>
  constexpr explicit Either(std::in_place_index_t<0>, Args&&... args) : l_(std::forward<Args>(args)...), right_(false) {}
  template <class... Args>
  constexpr explicit Either(std::in_place_index_t<1>, Args&&... args) : r_(std::forward<Args>(args)...), right_(true) {}

  constexpr Either(const Either&)
    requires trivialCopy
  = default;
  constexpr Either(const Either& o) : right_(o.right_) {
    if (right_) std::construct_at(&r_, o.r_);
    else std::construct_at(&l_, o.l_);
  }
  constexpr Either(Either&&)
    requires trivialMove
  = default;
  constexpr Either(Either&& o) noexcept(nothrowMove) : right_(o.right_) {
    if (right_) std::construct_at(&r_, std::move(o.r_));
    else std::construct_at(&l_, std::move(o.l_));
  }
  constexpr Either& operator=(const Either&)
    requires trivialCopyAssign
  = default;
  constexpr Either& operator=(const Either& o) {
    if (this == &o) return *this;
    if (right_ == o.right_) {
      if (right_) r_ = o.r_;
      else l_ = o.l_;
      return *this;
    }
    Either copy(o);  // a throwing copy leaves *this as it was
    return *this = std::move(copy);
  }
  constexpr Either& operator=(Either&&)
    requires trivialMoveAssign
  = default;
  constexpr Either& operator=(Either&& o) noexcept(nothrowMove && std::is_nothrow_move_assignable_v<E> &&
                                                   std::is_nothrow_move_assignable_v<A>) {
    if (this == &o) return *this;
    if (right_ == o.right_) {
      if (right_) r_ = std::move(o.r_);
      else l_ = std::move(o.l_);
      return *this;
    }
    // The old payload is gone before the new one is built, so a move that
    // throws here could leave no payload at all: it ends the program instead.
    [&]() noexcept {
      destroy();
      right_ = o.right_;
      if (right_) std::construct_at(&r_, std::move(o.r_));
      else std::construct_at(&l_, std::move(o.l_));
    }();
    return *this;
  }
  constexpr ~Either()
    requires trivialDestroy
  = default;
  constexpr ~Either() { destroy(); }

  // 0 for Left, 1 for Right.
  constexpr std::size_t index() const noexcept { return right_ ? 1 : 0; }
  constexpr bool isLeft() const noexcept { return !right_; }
  constexpr bool isRight() const noexcept { return right_; }
  // The payload of the side the value is on; the other raises an error.
  constexpr const E& left() const {
    if (!isLeft()) platform::detail::eitherSideError("Either.left: Right");
    return l_;
  }
  constexpr const A& right() const {
    if (!isRight()) platform::detail::eitherSideError("Either.right: Left");
    return r_;
  }

  friend constexpr bool operator==(const Either& a, const Either& b)
    requires std::equality_comparable<E> && std::equality_comparable<A>
  {
    if (a.right_ != b.right_) return false;
    return a.right_ ? bool(a.r_ == b.r_) : bool(a.l_ == b.l_);
  }
  friend constexpr auto operator<=>(const Either& a, const Either& b)
    requires std::three_way_comparable<E> && std::three_way_comparable<A>
  {
    using R = std::common_comparison_category_t<std::compare_three_way_result_t<E>,
                                                std::compare_three_way_result_t<A>>;
    if (a.right_ != b.right_) return R(a.right_ <=> b.right_);
    return a.right_ ? R(a.r_ <=> b.r_) : R(a.l_ <=> b.l_);
  }

 private:
  constexpr void destroy() noexcept {
    if (right_) std::destroy_at(&r_);
    else std::destroy_at(&l_);
  }

  union {
    E l_;
    A r_;
  };
  bool right_;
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
  if (x.isLeft()) return R(strata::invoke(std::forward<F>(onLeft), x.left()));
  return R(strata::invoke(std::forward<G>(onRight), x.right()));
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
