// Raw addresses. Ptr<A> is the address of an A in foreign memory, FunPtr<A>
// the address of code, StablePtr<A> a stable handle to a value; all three are
// plain 64-bit words, compared and copied as such, null when zero. IntPtr and
// WordPtr are the signed and unsigned integers of an address's width.
//
//   Ptr<Word8> p = castPtr<Word8>(Ptr<void>{buf});
//   Ptr<Word8> q = plusPtr(p, 4);
//   WordPtr w = ptrToWordPtr(q);          // the address as a number
#pragma once

#include <compare>
#include <cstdint>

#include "strata/Basic.hpp"

namespace strata {

template <class A>
struct Ptr {
  void* addr = nullptr;
  A* get() const noexcept { return static_cast<A*>(addr); }
  friend bool operator==(const Ptr&, const Ptr&) = default;
  friend auto operator<=>(const Ptr& a, const Ptr& b) {
    return reinterpret_cast<std::uintptr_t>(a.addr) <=> reinterpret_cast<std::uintptr_t>(b.addr);
  }
};

template <class A>
inline constexpr Ptr<A> nullPtr{};

template <class B, class A>
Ptr<B> castPtr(Ptr<A> p) noexcept {
  return Ptr<B>{p.addr};
}
template <class A>
Ptr<A> plusPtr(Ptr<A> p, Int bytes) noexcept {
  return Ptr<A>{static_cast<char*>(p.addr) + bytes};
}
template <class A>
Int minusPtr(Ptr<A> a, Ptr<A> b) noexcept {
  return static_cast<char*>(a.addr) - static_cast<char*>(b.addr);
}

// The address of code; a word, never called through here.
template <class A>
struct FunPtr {
  std::uintptr_t addr = 0;
  friend bool operator==(const FunPtr&, const FunPtr&) = default;
  friend auto operator<=>(const FunPtr&, const FunPtr&) = default;
};

// A handle that keeps a value reachable; handle 0 is the null handle.
template <class A>
struct StablePtr {
  std::uintptr_t handle = 0;
  friend bool operator==(const StablePtr&, const StablePtr&) = default;
  friend auto operator<=>(const StablePtr&, const StablePtr&) = default;
};

// Address-sized integers: distinct types, so that they are never taken for
// Int64 or Word64 when an implementation is chosen.
struct IntPtr {
  std::intptr_t value = 0;
  constexpr IntPtr() noexcept = default;
  constexpr explicit IntPtr(std::intptr_t v) noexcept : value(v) {}
  friend constexpr bool operator==(const IntPtr&, const IntPtr&) = default;
  friend constexpr auto operator<=>(const IntPtr&, const IntPtr&) = default;
};
struct WordPtr {
  std::uintptr_t value = 0;
  constexpr WordPtr() noexcept = default;
  constexpr explicit WordPtr(std::uintptr_t v) noexcept : value(v) {}
  friend constexpr bool operator==(const WordPtr&, const WordPtr&) = default;
  friend constexpr auto operator<=>(const WordPtr&, const WordPtr&) = default;
};

template <class A>
IntPtr ptrToIntPtr(Ptr<A> p) noexcept {
  return IntPtr(reinterpret_cast<std::intptr_t>(p.addr));
}
template <class A>
WordPtr ptrToWordPtr(Ptr<A> p) noexcept {
  return WordPtr(reinterpret_cast<std::uintptr_t>(p.addr));
}
template <class A = void>
Ptr<A> intPtrToPtr(IntPtr i) noexcept {
  return Ptr<A>{reinterpret_cast<void*>(i.value)};
}
template <class A = void>
Ptr<A> wordPtrToPtr(WordPtr w) noexcept {
  return Ptr<A>{reinterpret_cast<void*>(w.value)};
}

}  // namespace strata
