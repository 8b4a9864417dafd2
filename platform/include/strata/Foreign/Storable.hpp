// The storable-value interface: how a value lies in foreign memory.
// Storable<T> gives sizeOf, alignment, and peekElemOff/pokeElemOff, which
// read and write element k of a block of T's laid out one after another;
// the byte-offset and address forms follow from those. Implemented for the
// machine numbers, Char, Bool (one byte) and the pointer types.
//
//   Storable<Int32>::pokeElemOff(p, 2, -7);      // bytes 8..11
//   Int32 x = Storable<Int32>::peekElemOff(p, 2);
//   Int32 y = Storable<Int32>::peekByteOff(p, 8);  // the same element
//
// Interface Storable<T> (keyed by the type):
//   sizeOf(), alignment()            required
//   peekElemOff(p, k), pokeElemOff(p, k, x)   required: element k at p + k * sizeOf()
//   peekByteOff(p, off), pokeByteOff(p, off, x)   default: element 0 at p + off
//   peek(p), poke(p, x)              default: element 0 at p
// Minimal complete definition: sizeOf, alignment, peekElemOff, pokeElemOff.
// No operation requires the address to be aligned. A record laid out as its
// fields in a row derives all of them from StorableFields<T, &T::f1, ...>.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Foreign/Ptr.hpp"

namespace strata {

template <class T>
struct Storable;  // no primary

// The byte-offset and address forms, through Self's element forms.
template <class Self, class T>
struct StorableDefaults {
  template <class B>
  static T peekByteOff(Ptr<B> p, Int off) {
    return Self::peekElemOff(Ptr<T>{static_cast<char*>(p.addr) + off}, 0);
  }
  template <class B>
  static void pokeByteOff(Ptr<B> p, Int off, const T& x) {
    Self::pokeElemOff(Ptr<T>{static_cast<char*>(p.addr) + off}, 0, x);
  }
  static T peek(Ptr<T> p) { return Self::peekElemOff(p, 0); }
  static void poke(Ptr<T> p, const T& x) { Self::pokeElemOff(p, 0, x); }
};

namespace platform::detail {
// A value stored as its own bytes.
template <class T>
struct StorableBits : StorableDefaults<StorableBits<T>, T> {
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

template <class M>
struct FieldOf;
template <class C, class F>
struct FieldOf<F C::*> {
  using type = F;
};
template <auto Field>
using StorableOfField = Storable<typename FieldOf<decltype(Field)>::type>;
}  // namespace platform::detail

// A record stored as its fields one after another, without padding, each in
// its own Storable form; T is built from the fields in their order.
template <class T, auto... Fields>
struct StorableFields : StorableDefaults<StorableFields<T, Fields...>, T> {
  static constexpr std::array<Int, sizeof...(Fields)> sizes{platform::detail::StorableOfField<Fields>::sizeOf()...};
  static constexpr Int sizeOf() noexcept {
    Int n = 0;
    for (Int k : sizes) n += k;
    return n;
  }
  static constexpr Int alignment() noexcept {
    return std::max({platform::detail::StorableOfField<Fields>::alignment()...});
  }
  static T peekElemOff(Ptr<T> p, Int k) noexcept {
    return peekAt(plusPtr(p, k * sizeOf()), std::index_sequence_for<decltype(Fields)...>{});
  }
  static void pokeElemOff(Ptr<T> p, Int k, const T& x) noexcept {
    pokeAt(plusPtr(p, k * sizeOf()), x, std::index_sequence_for<decltype(Fields)...>{});
  }

 private:
  static constexpr Int offset(std::size_t i) noexcept {
    Int n = 0;
    for (std::size_t j = 0; j < i; ++j) n += sizes[j];
    return n;
  }
  template <std::size_t... I>
  static T peekAt(Ptr<T> q, std::index_sequence<I...>) noexcept {
    return T{platform::detail::StorableOfField<Fields>::peekByteOff(q, offset(I))...};
  }
  template <std::size_t... I>
  static void pokeAt(Ptr<T> q, const T& x, std::index_sequence<I...>) noexcept {
    (platform::detail::StorableOfField<Fields>::pokeByteOff(q, offset(I), x.*Fields), ...);
  }
};

template <class T>
  requires std::is_arithmetic_v<T>
struct Storable<T> : platform::detail::StorableBits<T> {};
template <class A>
struct Storable<Ptr<A>> : platform::detail::StorableBits<Ptr<A>> {};
template <class A>
struct Storable<FunPtr<A>> : platform::detail::StorableBits<FunPtr<A>> {};
template <class A>
struct Storable<StablePtr<A>> : platform::detail::StorableBits<StablePtr<A>> {};

template <class T>
concept IsStorable = requires(Ptr<T> p, Int k, const T& x) {
  { Storable<T>::sizeOf() } -> std::same_as<Int>;
  { Storable<T>::alignment() } -> std::same_as<Int>;
  { Storable<T>::peekElemOff(p, k) } -> std::same_as<T>;
  Storable<T>::pokeElemOff(p, k, x);
  { Storable<T>::peekByteOff(p, k) } -> std::same_as<T>;
  Storable<T>::pokeByteOff(p, k, x);
  { Storable<T>::peek(p) } -> std::same_as<T>;
  Storable<T>::poke(p, x);
};

}  // namespace strata
