// The platform's core vocabulary: fixed-width and machine numbers, characters,
// unit, the empty type and ordering. Everything else in strata builds on these
// names, so they live directly in namespace strata.
//
//   Int n = 42;          // 64-bit, distinct from Int64 (their hashes differ)
//   Ordering o = compare(1, 2);   // LT
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <type_traits>

namespace strata {

using Int8 = std::int8_t;
using Int16 = std::int16_t;
using Int32 = std::int32_t;
using Int64 = std::int64_t;
using Word8 = std::uint8_t;
using Word16 = std::uint16_t;
using Word32 = std::uint32_t;
using Word64 = std::uint64_t;

// Same width as Int64/Word64 but different C++ types, so that operations that
// treat them differently can overload on them.
using Int = long long;
using Word = unsigned long long;
static_assert(sizeof(Int) == 8 && !std::is_same_v<Int, Int64>);
static_assert(sizeof(Word) == 8 && !std::is_same_v<Word, Word64>);

// An empty member that takes no room. clang++ 16 lays out a class template
// holding such a member too small when a constructor brace-initialises it
// (the object is then written past its end), so under clang the member keeps
// its byte.
#if defined(__clang__)
#define STRATA_NO_UNIQUE_ADDRESS
#else
#define STRATA_NO_UNIQUE_ADDRESS [[no_unique_address]]
#endif

// M(T) for each machine integer type above. An interface implemented for
// all of them writes one explicit specialisation per type through this, not
// a partial specialisation over a constrained parameter: g++ 12 gives the
// members of every constrained partial specialisation after the first with
// the same arguments (the derived ones over a described T) internal
// linkage, so a library could not export them.
#define STRATA_MACHINE_INTEGRALS(M) \
  M(Int8) M(Int16) M(Int32) M(Int64) M(Int) M(Word8) M(Word16) M(Word32) M(Word64) M(Word)

// Any code point 0..0x10FFFF, surrogates included.
using Char = char32_t;
using Bool = bool;
using Float = float;
using Double = double;

// UTF-8 text; surrogate code points keep their three-byte form.
using String = std::string;

struct Unit {
  friend constexpr bool operator==(Unit, Unit) { return true; }
  friend constexpr std::strong_ordering operator<=>(Unit, Unit) {
    return std::strong_ordering::equal;
  }
};
inline constexpr Unit unit{};

// The type with no values: nothing can construct one.
class Void {
  Void() = delete;

 public:
  friend constexpr bool operator==(const Void&, const Void&) { return true; }
  friend constexpr std::strong_ordering operator<=>(const Void&, const Void&) {
    return std::strong_ordering::equal;
  }
};
template <class R>
[[noreturn]] R absurd(const Void&) {
  __builtin_unreachable();
}

enum class Ordering : signed char { LT = -1, EQ = 0, GT = 1 };
inline constexpr Ordering LT = Ordering::LT;
inline constexpr Ordering EQ = Ordering::EQ;
inline constexpr Ordering GT = Ordering::GT;

constexpr Ordering toOrdering(std::strong_ordering o) {
  return o < 0 ? LT : o > 0 ? GT : EQ;
}
constexpr Ordering toOrdering(std::weak_ordering o) {
  return o < 0 ? LT : o > 0 ? GT : EQ;
}
constexpr std::strong_ordering toStrongOrdering(Ordering o) {
  return o == LT ? std::strong_ordering::less
         : o == GT ? std::strong_ordering::greater
                   : std::strong_ordering::equal;
}
constexpr std::strong_ordering operator<=>(Ordering a, Ordering b) {
  return static_cast<int>(a) <=> static_cast<int>(b);
}

// compare through <=>, for any ordered type.
template <class T>
constexpr Ordering compare(const T& a, const T& b) {
  auto o = a <=> b;
  return o < 0 ? LT : o > 0 ? GT : EQ;
}

}  // namespace strata
