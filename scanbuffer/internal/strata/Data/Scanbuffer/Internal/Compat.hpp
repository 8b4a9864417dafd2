// Taking a strict byte string apart into a foreign pointer, an offset and a
// length, and putting one together from them; both sides share the owner.
//
//   withPS(bs, [](ForeignPtr<Word8> fp, Int off, Int len) { ... });   // off is 0
//   ByteString tail = mkPS(fp, 4, n - 4);
#pragma once

#include <memory>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Data/ByteString.hpp"
#include "strata/Foreign/ForeignPtr.hpp"

namespace strata::scanbuffer {

// Calls f with the byte string's first byte (and owner), offset 0 and length.
template <class F>
decltype(auto) withPS(const ::strata::bytestring::ByteString& bs, F&& f) {
  ForeignPtr<Word8> fp(Ptr<Word8>{const_cast<Word8*>(bs.data())}, std::const_pointer_cast<void>(bs.storage()));
  return std::forward<F>(f)(std::move(fp), Int(0), bs.length());
}

// The len bytes that start off bytes after fp, holding fp's owner.
inline ::strata::bytestring::ByteString mkPS(const ForeignPtr<Word8>& fp, Int off, Int len) {
  return ::strata::bytestring::ByteString(fp.owner(), fp.unsafeForeignPtrToPtr().get() + off, len);
}

}  // namespace strata::scanbuffer
