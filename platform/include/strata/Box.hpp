// A shared, immutable reference to one value: the field of a recursive data
// type. A member Box<L> may name the type L that is still being defined, so
// `data L = Nil | Cons Int L` is a sum whose Cons holds an Int and a Box<L>.
// Copies share the value; compared, shown and read as the value itself (the
// text forms are in Text/Show.hpp and Text/Read.hpp); the
// last owner of a chain a million boxes long frees it with a loop (the
// release queue of SharedRelease.hpp), not a C++ frame per link.
//
//   struct Cons { Int head; Box<L> tail; };   // L defined after Cons
//   Box<L> b = L(Nil{});                       // implicit from the value
//   const L& l = *b;
#pragma once

#include <compare>
#include <concepts>
#include <memory>
#include <utility>

#include "strata/SharedNode.hpp"
#include "strata/SharedRelease.hpp"

namespace strata {

template <class T>
class Box {
 public:
  using value_type = T;

  Box(T v) : p_(makeShared<const T>(std::move(v))) {}  // NOLINT: a value converts to its box
  Box(const Box&) = default;
  Box(Box&&) noexcept = default;
  Box& operator=(Box o) noexcept {
    p_.swap(o.p_);
    return *this;
  }
  ~Box() { releaseShared(std::move(p_)); }

  const T& operator*() const { return *p_; }
  const T* operator->() const { return p_.get(); }
  const T& get() const { return *p_; }

  friend bool operator==(const Box& a, const Box& b)
    requires std::equality_comparable<T>
  {
    return a.p_ == b.p_ || *a.p_ == *b.p_;
  }
  friend auto operator<=>(const Box& a, const Box& b)
    requires std::three_way_comparable<T>
  {
    return *a.p_ <=> *b.p_;
  }

 private:
  std::shared_ptr<const T> p_;
};

template <class T>
struct IsBox : std::false_type {};
template <class T>
struct IsBox<Box<T>> : std::true_type {};

}  // namespace strata
