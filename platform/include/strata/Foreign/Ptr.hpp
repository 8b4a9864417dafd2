// Raw addresses. Ptr<A> is the address of an A in foreign memory, FunPtr<A>
// the address of code, StablePtr<A> a stable handle to a value; all three are
// plain 64-bit words, compared and copied as such, null when zero.
//
//   Ptr<Word8> p = castPtr<Word8>(Ptr<void>{buf});
//   Ptr<Word8> q = plusPtr(p, 4);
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

}  // namespace strata
