// Binary for the ten fixed-width integers: exactly their bytes, most
// significant first, two's complement for the signed ones. Int and Int64 (Word
// and Word64) write the same bytes. Their list writers store every element
// straight into the buffer, one free-space test each.
//
//   runPut(put(Int16(-32768)));                 // 80 00
//   runPut(putList(List<Word16>{1, 2}));        // count 2, then 00 01 00 02
#pragma once

#include <cstring>
#include <type_traits>

#include "Data/Binary/Class.hpp"

namespace strata::binary {

namespace fixedwidth {

template <class T>
using Bits = std::make_unsigned_t<T>;

template <class U>
inline U swapBE(U v) {
  if constexpr (sizeof(U) == 1) return v;
  else if constexpr (sizeof(U) == 2) return U(__builtin_bswap16(v));
  else if constexpr (sizeof(U) == 4) return U(__builtin_bswap32(v));
  else return U(__builtin_bswap64(v));
}

// The element writer of putCountedList for T.
template <class T>
struct StoreBE {
  static constexpr unsigned bound = sizeof(T);
  static Word8* store(Word8* p, const T& x) {
    Bits<T> v = swapBE(Bits<T>(x));
    std::memcpy(p, &v, sizeof(T));
    return p + sizeof(T);
  }
};

template <class T>
inline Builder builderBE(T x) {
  return Builder::write(Word64(swapBE(Bits<T>(x))), sizeof(T), sizeof(T));
}

template <class T>
Get<T> readerBE() {
  static const Get<T> g =
      fixedReader<T>([](const Word8* p) { return T(readers::loadBE<Bits<T>>(p)); });
  return g;
}
template <>
inline Get<Word8> readerBE<Word8>() {
  return getWord8();
}
template <>
inline Get<Int8> readerBE<Int8>() {
  return getInt8();
}

template <class T>
struct Impl {
  static Put put(const T& x) { return Put(builderBE(x)); }
  static Get<T> get() { return readerBE<T>(); }
  static Put putList(const List<T>& xs) { return putCountedList<StoreBE<T>>(xs); }
};

}  // namespace fixedwidth

template <> struct Binary<Int> : fixedwidth::Impl<Int> {};
template <> struct Binary<Word> : fixedwidth::Impl<Word> {};
template <> struct Binary<Int8> : fixedwidth::Impl<Int8> {};
template <> struct Binary<Int16> : fixedwidth::Impl<Int16> {};
template <> struct Binary<Int32> : fixedwidth::Impl<Int32> {};
template <> struct Binary<Int64> : fixedwidth::Impl<Int64> {};
template <> struct Binary<Word8> : fixedwidth::Impl<Word8> {};
template <> struct Binary<Word16> : fixedwidth::Impl<Word16> {};
template <> struct Binary<Word32> : fixedwidth::Impl<Word32> {};
template <> struct Binary<Word64> : fixedwidth::Impl<Word64> {};

}  // namespace strata::binary
