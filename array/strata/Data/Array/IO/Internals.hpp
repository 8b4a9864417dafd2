// Unboxed arrays of IO actions. IOUArray is the STUArray record on the
// RealWorld thread, so every unboxed element operation applies to it; this
// module adds the conversions to and from UArray and between element types.
//
//   auto m = thawIOUArray(a);                  // a copy of a's buffer
//   auto w = castIOUArray<Word8>(m);           // the same bytes, as Word8
#pragma once

#include "strata/Data/Array/Base.hpp"

namespace strata::array {

template <class I, class E>
using IOUArray = STUArray<RealWorld, I, E>;

// The same record read as another element type; the checked operations keep
// to the buffer's byte size.
template <class E2, class I, class E>
IOUArray<I, E2> castIOUArray(const IOUArray<I, E>& m) {
  return castSTUArray<E2>(m);
}
template <class I, class E>
IOUArray<I, E> unsafeThawIOUArray(const UArray<I, E>& a) {
  return unsafeThawSTUArray<RealWorld>(a);
}
template <class I, class E>
IOUArray<I, E> thawIOUArray(const UArray<I, E>& a) {
  return thawSTUArray<RealWorld>(a);
}
template <class I, class E>
UArray<I, E> unsafeFreezeIOUArray(const IOUArray<I, E>& m) {
  return unsafeFreezeSTUArray(m);
}
template <class I, class E>
UArray<I, E> freezeIOUArray(const IOUArray<I, E>& m) {
  return freezeSTUArray(m);
}

}  // namespace strata::array
