// Binary for Integer, Natural, Fixed, Float and Double.
//
// Integer: 00 and four bytes when it fits 32 bits; else 01, a sign byte (01
// positive, FF negative) and the magnitude as a list of bytes, least
// significant first. Natural: 00 and eight bytes up to 2^64 - 1; else 01 and
// the byte list. Fixed is its count of units as an Integer. Float and Double
// are the Integer mantissa and the Int exponent of decodeFloat, recombined by
// encodeFloat. The readers accept any non-zero tag as the large form and any
// sign byte but 01 as negative.
//
//   runPut(put(Integer(2147483648)));   // 01 01  00 .. 04  00 00 00 80
//   runPut(put(1.0));                   // mantissa 2^52, exponent -52
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "strata/Data/Binary/Class.hpp"
#include "strata/Data/Fixed.hpp"
#include "strata/Data/RealFloat.hpp"
#include "strata/Kiln/Num/Integer.hpp"

namespace strata::binary {

// The value bytes of a non-negative v, least significant first; none for 0.
std::vector<Word8> splitBytes(const Integer& v);
// The non-negative number of value bytes in the order read (linear time).
Integer joinBytes(const Word8* bytes, size_t n);

// decodeFloat in machine words and encodeFloat<F>(m, e) are the platform's
// (Data/RealFloat.hpp).
inline std::pair<Int64, Int> decodeFloat(Double x) { return decodeFloatParts(x); }
inline std::pair<Int64, Int> decodeFloat(Float x) { return decodeFloatParts(x); }
using strata::encodeFloat;

Put putInteger(const Integer& n);
Get<Integer> getInteger();

template <>
struct Binary<Integer> : BinaryDefaults<Binary<Integer>, Integer> {
  static constexpr bool takesBytes = true;
  static Put put(const Integer& n) { return putInteger(n); }
  static Get<Integer> get() { return getInteger(); }
};

template <>
struct Binary<Natural> : BinaryDefaults<Binary<Natural>, Natural> {
  static constexpr bool takesBytes = true;
  static Put put(const Natural& n);
  static Get<Natural> get();
};

// One implementation for every resolution: the count alone, never the
// resolution, so a value read at another resolution is reinterpreted.
template <HasResolution E>
struct Binary<Fixed<E>> : BinaryDefaults<Binary<Fixed<E>>, Fixed<E>> {
  static Put put(const Fixed<E>& x) { return putInteger(x.value()); }
  static Get<Fixed<E>> get() {
    static const Get<Fixed<E>> g = binary::fmapG([](Integer c) { return Fixed<E>(std::move(c)); }, getInteger());
    return g;
  }
};

// The mantissa (Integer format, at most 18 bytes) and the exponent of
// decodeFloat at p; gives the end.
Word8* storeFloating(Word8* p, Double x);
Word8* storeFloating(Word8* p, Float x);

namespace floating {

// The significand width and the exponent clamp of encodeFloat's exact path.
template <class F>
struct Shape;
template <>
struct Shape<Double> {
  static constexpr int P = 53;
  static constexpr Int clampE = 2200;
};
template <>
struct Shape<Float> {
  static constexpr int P = 24;
  static constexpr Int clampE = 400;
};

// ldexp(x, e) for an x converted exactly from an integer: a normal result is
// x with e added to its exponent field, the rest goes to ldexp.
inline Double scaleExact(Double x, int e) {
  Word64 bits = std::bit_cast<Word64>(x);
  int be = int((bits >> 52) & 0x7FF);
  if (be == 0 || be + e < 1 || be + e > 2046) return std::ldexp(x, e);
  return std::bit_cast<Double>(bits + (Word64(Int64(e)) << 52));
}
inline Float scaleExact(Float x, int e) {
  Word32 bits = std::bit_cast<Word32>(x);
  int be = int((bits >> 23) & 0xFF);
  if (be == 0 || be + e < 1 || be + e > 254) return std::ldexp(x, e);
  return std::bit_cast<Float>(bits + (Word32(Int32(e)) << 23));
}

// A mantissa of at most 2^P in magnitude scales exactly, as encodeFloat's
// first case does, with no Integer; gives the bytes read or 0.
template <class F>
inline Int parseSmall(const Word8* p, const Word8* end, F& out) {
  Int len = end - p;
  Int64 v;
  Int n;
  if (len >= 13 && p[0] == 0) {
    v = Int32(readers::loadBE<Word32>(p + 1));
    n = 5;
  } else {
    if (len < 10 || p[0] == 0) return 0;
    Word64 k = readers::loadBE<Word64>(p + 2);
    if (k > 8 || len < 18 + Int(k)) return 0;
    // The exponent follows, so eight bytes from p + 10 are in the chunk.
    Word64 mag;
    std::memcpy(&mag, p + 10, 8);
    if (k < 8) mag &= (Word64(1) << (8 * k)) - 1;
    if (mag > (Word64(1) << Shape<F>::P)) return 0;
    v = p[1] == 1 ? Int64(mag) : -Int64(mag);
    n = 10 + Int(k);
  }
  const Int lim = Shape<F>::clampE;
  Int e = std::clamp<Int>(Int(readers::loadBE<Word64>(p + n)), -lim, lim);
  out = scaleExact(F(v), int(e));
  return n + 8;
}

}  // namespace floating

// Reads a value whose mantissa is at most 2^53 (2^24) in magnitude (every
// value put writes) when all its bytes lie in [p, end), moving p past it;
// else false with p unchanged.
inline bool readFloatingAt(const Word8*& p, const Word8* end, Double& out) {
  Int k = floating::parseSmall(p, end, out);
  p += k;
  return k != 0;
}
inline bool readFloatingAt(const Word8*& p, const Word8* end, Float& out) {
  Int k = floating::parseSmall(p, end, out);
  p += k;
  return k != 0;
}

template <>
struct Binary<Double> : BinaryDefaults<Binary<Double>, Double> {
  static Put put(const Double& x);
  static Get<Double> get();
  static Int storeBound(const Double&) { return 26; }
  static Word8* store(Word8* p, const Double& x) { return storeFloating(p, x); }
};

template <>
struct Binary<Float> : BinaryDefaults<Binary<Float>, Float> {
  static Put put(const Float& x);
  static Get<Float> get();
  static Int storeBound(const Float&) { return 26; }
  static Word8* store(Word8* p, const Float& x) { return storeFloating(p, x); }
};

}  // namespace strata::binary
