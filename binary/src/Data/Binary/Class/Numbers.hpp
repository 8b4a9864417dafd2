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

#include <utility>
#include <vector>

#include "Data/Binary/Class.hpp"
#include "strata/Fixed.hpp"
#include "strata/Integer.hpp"

namespace strata::binary {

// The value bytes of a non-negative v, least significant first; none for 0.
std::vector<Word8> splitBytes(const Integer& v);
// The non-negative number of value bytes in the order read (linear time).
Integer joinBytes(const Word8* bytes, size_t n);

// x = m * 2^e with 2^(d-1) <= |m| < 2^d (d = 24 for Float, 53 for Double), or
// (0, 0) for zero. An infinity or NaN gives the pair its bits would mean with
// the largest exponent (so an infinity comes back, a NaN comes back infinite).
std::pair<Int64, Int> decodeFloat(Double x);
std::pair<Int64, Int> decodeFloat(Float x);
// m * 2^e rounded to the type, to nearest with ties to even, overflowing to an
// infinity and underflowing to a zero of m's sign. The work is bounded by m's
// bit length, whatever e is.
template <class F>
F encodeFloat(const Integer& m, Int e);
template <>
Double encodeFloat<Double>(const Integer& m, Int e);
template <>
Float encodeFloat<Float>(const Integer& m, Int e);

Put putInteger(const Integer& n);
Get<Integer> getInteger();

template <>
struct Binary<Integer> : BinaryDefaults<Binary<Integer>, Integer> {
  static Put put(const Integer& n) { return putInteger(n); }
  static Get<Integer> get() { return getInteger(); }
};

template <>
struct Binary<Natural> : BinaryDefaults<Binary<Natural>, Natural> {
  static Put put(const Natural& n);
  static Get<Natural> get();
};

// One implementation for every resolution: the count alone, never the
// resolution, so a value read at another resolution is reinterpreted.
template <HasResolution E>
struct Binary<Fixed<E>> : BinaryDefaults<Binary<Fixed<E>>, Fixed<E>> {
  static Put put(const Fixed<E>& x) { return putInteger(x.value()); }
  static Get<Fixed<E>> get() {
    static const Get<Fixed<E>> g = fmapG([](Integer c) { return Fixed<E>(std::move(c)); }, getInteger());
    return g;
  }
};

template <>
struct Binary<Double> : BinaryDefaults<Binary<Double>, Double> {
  static Put put(const Double& x);
  static Get<Double> get();
};

template <>
struct Binary<Float> : BinaryDefaults<Binary<Float>, Float> {
  static Put put(const Float& x);
  static Get<Float> get();
};

}  // namespace strata::binary
