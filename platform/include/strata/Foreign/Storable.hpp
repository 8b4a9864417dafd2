// The storable-value interface: how a value lies in foreign memory.
// Storable<T> gives sizeOf, alignment, and peekElemOff/pokeElemOff, which
// read and write element k of a block of T's laid out one after another.
// Implemented for the machine numbers, Char, Bool (one byte) and the
// pointer types.
//
//   Storable<Int32>::pokeElemOff(p, 2, -7);      // bytes 8..11
//   Int32 x = Storable<Int32>::peekElemOff(p, 2);
#pragma once

#include <cstring>
#include <type_traits>

#include "strata/Basic.hpp"
#include "strata/Foreign/Ptr.hpp"

namespace strata {

template <class T>
struct Storable;  // no primary

namespace detail {
// A value stored as its own bytes.
template <class T>
struct StorableBits {
  static constexpr Int sizeOf() noexcept { return static_cast<Int>(sizeof(T)); }
  static constexpr Int alignment() noexcept { return static_cast<Int>(alignof(T)); }
  static T peekElemOff(Ptr<T> p, Int k) noexcept {
    T x;
    std::memcpy(&x, static_cast<const char*>(p.addr) + k * sizeOf(), sizeof(T));
    return x;
  }
  static void pokeElemOff(Ptr<T> p, Int k, const T& x) noexcept {
    std::memcpy(static_cast<char*>(p.addr) + k * sizeOf(), &x, sizeof(T));
  }
};
}  // namespace detail

template <class T>
  requires std::is_arithmetic_v<T>
struct Storable<T> : detail::StorableBits<T> {};
template <class A>
struct Storable<Ptr<A>> : detail::StorableBits<Ptr<A>> {};
template <class A>
struct Storable<FunPtr<A>> : detail::StorableBits<FunPtr<A>> {};
template <class A>
struct Storable<StablePtr<A>> : detail::StorableBits<StablePtr<A>> {};

template <class T>
concept IsStorable = requires(Ptr<T> p, Int k, const T& x) {
  { Storable<T>::sizeOf() } -> std::same_as<Int>;
  { Storable<T>::alignment() } -> std::same_as<Int>;
  { Storable<T>::peekElemOff(p, k) } -> std::same_as<T>;
  Storable<T>::pokeElemOff(p, k, x);
};

}  // namespace strata
