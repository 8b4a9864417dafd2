// Bitwise operations. Bits<T> is the interface of a type read as a string of
// bits: the bitwise and, or, exclusive or and complement, shifts and
// rotations, the single-bit operations and the count of set bits;
// FiniteBits<T> is a Bits whose width is fixed, with that width and the
// counts of leading and trailing zero bits. Every operation is total: a
// negative count shifts or rotates the other way, a shift by the width or
// more leaves what the shifted bits give (0, or -1 for a negative signed
// value shifted right), a bit index outside the width is a clear bit.
//
//   strata::testBit(Int(5), 2);                  // true
//   strata::rotateL(Word8(0x81), 1);             // 0x03
//   strata::countLeadingZeros(Int32(1));         // 31
//   strata::bit<Integer>(100);                   // 2^100
//
// Bits operations (static members, each also a free function of the name):
// bitAnd (.&.), bitOr (.|.), xor_, complement, shift, rotate, zeroBits<T>(),
// bit<T>(i), setBit, clearBit, complementBit, testBit, bitSizeMaybe,
// bitSize, isSigned, shiftL, unsafeShiftL, shiftR, unsafeShiftR, rotateL,
// rotateR, popCount. FiniteBits (requires Bits): finiteBitSize,
// countLeadingZeros, countTrailingZeros. No operation has a default.
// Records: the machine integers (both interfaces), Integer (Bits: rotate is
// shift, no size, popCount of a negative value is -popCount of its
// negation) and Natural (Bits: complement raises, a natural having none).
// The unsafe shifts are the shifts: a count out of range gives the defined
// result rather than an undefined one.
// Laws: testBit(bit<T>(i), j) == (i == j) inside the width;
// shiftR(shiftL(x, i), i) == x where no set bit is shifted out;
// rotate(rotate(x, i), -i) == x; popCount(zeroBits<T>()) == 0.
#pragma once

#include <bit>
#include <concepts>
#include <limits>
#include <type_traits>

#include "strata/Basic.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Numeric.hpp"

namespace strata {

template <class T>
struct Bits;  // no primary: no bits
template <class T>
struct FiniteBits;  // no primary: no fixed width

template <class T>
concept IsBits = requires(const T& x, Int i) {
  { Bits<T>::bitAnd(x, x) } -> std::same_as<T>;
  { Bits<T>::bitOr(x, x) } -> std::same_as<T>;
  { Bits<T>::xor_(x, x) } -> std::same_as<T>;
  { Bits<T>::complement(x) } -> std::same_as<T>;
  { Bits<T>::shift(x, i) } -> std::same_as<T>;
  { Bits<T>::rotate(x, i) } -> std::same_as<T>;
  { Bits<T>::zeroBits() } -> std::same_as<T>;
  { Bits<T>::bit(i) } -> std::same_as<T>;
  { Bits<T>::setBit(x, i) } -> std::same_as<T>;
  { Bits<T>::clearBit(x, i) } -> std::same_as<T>;
  { Bits<T>::complementBit(x, i) } -> std::same_as<T>;
  { Bits<T>::testBit(x, i) } -> std::same_as<Bool>;
  { Bits<T>::bitSizeMaybe(x) } -> std::same_as<Maybe<Int>>;
  { Bits<T>::bitSize(x) } -> std::same_as<Int>;
  { Bits<T>::isSigned(x) } -> std::same_as<Bool>;
  { Bits<T>::shiftL(x, i) } -> std::same_as<T>;
  { Bits<T>::unsafeShiftL(x, i) } -> std::same_as<T>;
  { Bits<T>::shiftR(x, i) } -> std::same_as<T>;
  { Bits<T>::unsafeShiftR(x, i) } -> std::same_as<T>;
  { Bits<T>::rotateL(x, i) } -> std::same_as<T>;
  { Bits<T>::rotateR(x, i) } -> std::same_as<T>;
  { Bits<T>::popCount(x) } -> std::same_as<Int>;
};

template <class T>
concept IsFiniteBits = IsBits<T> && requires(const T& x) {
  { FiniteBits<T>::finiteBitSize(x) } -> std::same_as<Int>;
  { FiniteBits<T>::countLeadingZeros(x) } -> std::same_as<Int>;
  { FiniteBits<T>::countTrailingZeros(x) } -> std::same_as<Int>;
};

// bitSize of a type without a fixed width.
[[noreturn]] void bitSizeUnbounded(const char* typeName);
// complement of a Natural.
[[noreturn]] void naturalComplementError();

namespace platform::detail {

// One record for every machine integer, over its unsigned bit pattern.
template <MachineIntegral T>
struct MachineBits {
  using U = std::make_unsigned_t<T>;
  static constexpr Int width = Int(std::numeric_limits<U>::digits);

  static constexpr T bitAnd(T a, T b) { return T(a & b); }
  static constexpr T bitOr(T a, T b) { return T(a | b); }
  static constexpr T xor_(T a, T b) { return T(a ^ b); }
  static constexpr T complement(T a) { return T(~U(a)); }
  static constexpr T shiftL(T x, Int i) {
    if (i < 0) return shiftRight(x, i);
    return i >= width ? T(0) : T(U(U(x) << i));
  }
  static constexpr T shiftR(T x, Int i) {
    if (i < 0) return shiftLeft(x, i);
    if (i >= width) return std::is_signed_v<T> && x < 0 ? T(-1) : T(0);
    return T(x >> i);  // arithmetic for signed types
  }
  static constexpr T unsafeShiftL(T x, Int i) { return shiftL(x, i); }
  static constexpr T unsafeShiftR(T x, Int i) { return shiftR(x, i); }
  static constexpr T shift(T x, Int i) { return shiftL(x, i); }
  // Rotations go round the width: only the count modulo the width matters.
  static constexpr T rotate(T x, Int i) {
    Int k = i % width;
    if (k < 0) k += width;
    return T(std::rotl(U(x), int(k)));
  }
  static constexpr T rotateL(T x, Int i) { return rotate(x, i); }
  static constexpr T rotateR(T x, Int i) { return rotate(x, i == std::numeric_limits<Int>::min() ? 0 : -i); }
  static constexpr T zeroBits() { return T(0); }
  static constexpr T bit(Int i) { return i < 0 || i >= width ? T(0) : T(U(U(1) << i)); }
  static constexpr T setBit(T x, Int i) { return T(x | bit(i)); }
  static constexpr T clearBit(T x, Int i) { return T(x & T(~U(bit(i)))); }
  static constexpr T complementBit(T x, Int i) { return T(x ^ bit(i)); }
  static constexpr Bool testBit(T x, Int i) { return i >= 0 && i < width && ((U(x) >> i) & 1u) != 0; }
  static constexpr Maybe<Int> bitSizeMaybe(T) { return width; }
  static constexpr Int bitSize(T) { return width; }
  static constexpr Bool isSigned(T) { return std::is_signed_v<T>; }
  static constexpr Int popCount(T x) { return Int(std::popcount(U(x))); }

 private:
  // A count of either sign whose magnitude may be the least Int.
  static constexpr T shiftRight(T x, Int negative) {
    return shiftR(x, negative < -width ? width : -negative);
  }
  static constexpr T shiftLeft(T x, Int negative) {
    return shiftL(x, negative < -width ? width : -negative);
  }
};

template <MachineIntegral T>
struct MachineFiniteBits {
  using U = std::make_unsigned_t<T>;
  static constexpr Int finiteBitSize(T) { return Int(std::numeric_limits<U>::digits); }
  static constexpr Int countLeadingZeros(T x) { return Int(std::countl_zero(U(x))); }
  static constexpr Int countTrailingZeros(T x) { return Int(std::countr_zero(U(x))); }
};

}  // namespace platform::detail

#define STRATA_PP_BITS_MACHINE(T)                               \
  template <>                                                   \
  struct Bits<T> : platform::detail::MachineBits<T> {};                   \
  template <>                                                   \
  struct FiniteBits<T> : platform::detail::MachineFiniteBits<T> {};
STRATA_MACHINE_INTEGRALS(STRATA_PP_BITS_MACHINE)
#undef STRATA_PP_BITS_MACHINE

// Two's complement of unbounded width: negative values have ones without
// end, so a rotation is a shift and there is no size.
template <>
struct Bits<Integer> {
  static Integer bitAnd(const Integer& a, const Integer& b) { return a & b; }
  static Integer bitOr(const Integer& a, const Integer& b) { return a | b; }
  static Integer xor_(const Integer& a, const Integer& b) { return a ^ b; }
  static Integer complement(const Integer& a) { return ~a; }
  static Integer shiftL(const Integer& x, Int i) { return strata::shiftL(x, i); }
  static Integer shiftR(const Integer& x, Int i) { return strata::shiftR(x, i); }
  static Integer unsafeShiftL(const Integer& x, Int i) { return strata::shiftL(x, i); }
  static Integer unsafeShiftR(const Integer& x, Int i) { return strata::shiftR(x, i); }
  static Integer shift(const Integer& x, Int i) { return strata::shiftL(x, i); }
  static Integer rotate(const Integer& x, Int i) { return strata::shiftL(x, i); }
  static Integer rotateL(const Integer& x, Int i) { return strata::shiftL(x, i); }
  static Integer rotateR(const Integer& x, Int i) { return strata::shiftR(x, i); }
  static Integer zeroBits() { return Integer(0); }
  static Integer bit(Int i) { return i < 0 ? Integer(0) : strata::shiftL(Integer(1), i); }
  static Integer setBit(const Integer& x, Int i) { return x | bit(i); }
  static Integer clearBit(const Integer& x, Int i) { return x & ~bit(i); }
  static Integer complementBit(const Integer& x, Int i) { return x ^ bit(i); }
  static Bool testBit(const Integer& x, Int i) { return strata::testBit(x, i); }
  static Maybe<Int> bitSizeMaybe(const Integer&) { return Nothing; }
  [[noreturn]] static Int bitSize(const Integer&) { bitSizeUnbounded("Integer"); }
  static Bool isSigned(const Integer&) { return true; }
  static Int popCount(const Integer& x) { return strata::popCount(x); }
};

template <>
struct Bits<Natural> {
  static Natural bitAnd(const Natural& a, const Natural& b) { return a & b; }
  static Natural bitOr(const Natural& a, const Natural& b) { return a | b; }
  static Natural xor_(const Natural& a, const Natural& b) { return a ^ b; }
  [[noreturn]] static Natural complement(const Natural&) { naturalComplementError(); }
  static Natural shiftL(const Natural& x, Int i) { return strata::shiftL(x, i); }
  static Natural shiftR(const Natural& x, Int i) { return strata::shiftR(x, i); }
  static Natural unsafeShiftL(const Natural& x, Int i) { return strata::shiftL(x, i); }
  static Natural unsafeShiftR(const Natural& x, Int i) { return strata::shiftR(x, i); }
  static Natural shift(const Natural& x, Int i) { return strata::shiftL(x, i); }
  static Natural rotate(const Natural& x, Int i) { return strata::shiftL(x, i); }
  static Natural rotateL(const Natural& x, Int i) { return strata::shiftL(x, i); }
  static Natural rotateR(const Natural& x, Int i) { return strata::shiftR(x, i); }
  static Natural zeroBits() { return Natural(0); }
  static Natural bit(Int i) { return i < 0 ? Natural(0) : strata::shiftL(Natural(1), i); }
  static Natural setBit(const Natural& x, Int i) { return x | bit(i); }
  // Through xor: a clear bit of a natural has no complement to mask with.
  static Natural clearBit(const Natural& x, Int i) { return testBit(x, i) ? x ^ bit(i) : x; }
  static Natural complementBit(const Natural& x, Int i) { return x ^ bit(i); }
  static Bool testBit(const Natural& x, Int i) { return strata::testBit(x, i); }
  static Maybe<Int> bitSizeMaybe(const Natural&) { return Nothing; }
  [[noreturn]] static Int bitSize(const Natural&) { bitSizeUnbounded("Natural"); }
  static Bool isSigned(const Natural&) { return false; }
  static Int popCount(const Natural& x) { return strata::popCount(x); }
};

// -- free functions ---------------------------------------------------------------
// Each forwards to the record; call them qualified (strata::popCount(x)).
// The Integer and Natural overloads of shiftL, shiftR, testBit and popCount
// in Kiln/Num/Integer.hpp are the same operations.

#define STRATA_PP_BITS_BINARY(name)                                       \
  template <IsBits T>                                                     \
  T name(const T& a, const std::type_identity_t<T>& b) {                  \
    return Bits<T>::name(a, b);                                           \
  }
STRATA_PP_BITS_BINARY(bitAnd)
STRATA_PP_BITS_BINARY(bitOr)
STRATA_PP_BITS_BINARY(xor_)
#undef STRATA_PP_BITS_BINARY

#define STRATA_PP_BITS_COUNTED(R, name)      \
  template <IsBits T>                        \
  R name(const T& x, Int i) {                \
    return Bits<T>::name(x, i);              \
  }
STRATA_PP_BITS_COUNTED(T, shift)
STRATA_PP_BITS_COUNTED(T, rotate)
STRATA_PP_BITS_COUNTED(T, setBit)
STRATA_PP_BITS_COUNTED(T, clearBit)
STRATA_PP_BITS_COUNTED(T, complementBit)
STRATA_PP_BITS_COUNTED(Bool, testBit)
STRATA_PP_BITS_COUNTED(T, shiftL)
STRATA_PP_BITS_COUNTED(T, unsafeShiftL)
STRATA_PP_BITS_COUNTED(T, shiftR)
STRATA_PP_BITS_COUNTED(T, unsafeShiftR)
STRATA_PP_BITS_COUNTED(T, rotateL)
STRATA_PP_BITS_COUNTED(T, rotateR)
#undef STRATA_PP_BITS_COUNTED

template <IsBits T>
T complement(const T& x) {
  return Bits<T>::complement(x);
}
// Nothing in the arguments names T.
template <IsBits T>
T zeroBits() {
  return Bits<T>::zeroBits();
}
template <IsBits T>
T bit(Int i) {
  return Bits<T>::bit(i);
}
template <IsBits T>
Maybe<Int> bitSizeMaybe(const T& x) {
  return Bits<T>::bitSizeMaybe(x);
}
template <IsBits T>
Int bitSize(const T& x) {
  return Bits<T>::bitSize(x);
}
template <IsBits T>
Bool isSigned(const T& x) {
  return Bits<T>::isSigned(x);
}
template <IsBits T>
Int popCount(const T& x) {
  return Bits<T>::popCount(x);
}
template <IsFiniteBits T>
Int finiteBitSize(const T& x) {
  return FiniteBits<T>::finiteBitSize(x);
}
template <IsFiniteBits T>
Int countLeadingZeros(const T& x) {
  return FiniteBits<T>::countLeadingZeros(x);
}
template <IsFiniteBits T>
Int countTrailingZeros(const T& x) {
  return FiniteBits<T>::countTrailingZeros(x);
}

}  // namespace strata
