// A growable input buffer of bytes for incremental parsers: all the input
// received so far as one contiguous run. To its users a Buffer is a value;
// appending gives a new one and leaves every earlier one as it was. Inside,
// appends to the most recent buffer on a block fill that block in place,
// and any other append copies into a new block of twice the new length.
// A buffer made by `buffer` wraps its byte string without copying it.
//
//   Buffer b = pappend(buffer(chunk1), chunk2);   // copies: new block, gen 1
//   Buffer c = pappend(b, chunk3);                // in place: gen 2
//   ByteString all = unbuffer(c);                 // shares c's block
//
// Appends on one storage may race: the generation test and update is one
// compare-and-swap, so of two appends to the same buffer one extends in place
// and the other copies. Reading is safe from any thread at any time.
#pragma once

#include "strata/Data/Scanbuffer/Internal/Compat.hpp"
#include "strata/Basic.hpp"
#include "strata/Data/ByteString.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/Foreign/ForeignPtr.hpp"
#include "strata/Text/Show.hpp"

namespace strata::scanbuffer::bytestring {

using ByteString = ::strata::bytestring::ByteString;

// The record of the constructor `Buf`. Owned storage: `_fp` is the block's
// first byte (the counter), `_off` 8, `_gen` >= 1. Generation 0 wraps bytes
// the buffer does not own, which are never written.
class Buffer {
 public:
  Buffer() = default;  // the empty buffer
  Buffer(ForeignPtr<Word8> fp, Int off, Int len, Int cap, Int gen)
      : _fp(std::move(fp)), _off(off), _len(len), _cap(cap), _gen(gen) {}

  ForeignPtr<Word8> _fp;
  Int _off = 0;
  Int _len = 0;
  Int _cap = 0;
  Int _gen = 0;
};

// The constructor; its fields are taken as given (an append extends in
// place only storage that an append made, and only inside it).
inline Buffer Buf(ForeignPtr<Word8> fp, Int off, Int len, Int cap, Int gen) {
  return Buffer(std::move(fp), off, len, cap, gen);
}

// Wraps the byte string, generation 0, capacity its length.
Buffer buffer(const ByteString& bs);
// The contents, sharing the storage.
ByteString unbuffer(const Buffer& b);
inline Int length(const Buffer& b) { return b._len; }

// Appends len bytes that start off bytes after fp. A negative off or len
// raises an ErrorCall; a copy whose size 2 * new length + 8 leaves the Int
// range raises std::bad_array_new_length.
Buffer append(const Buffer& b, const ForeignPtr<Word8>& fp, Int off, Int len);
// Appends a byte string; a buffer of capacity 0 gives `buffer` of it.
Buffer pappend(const Buffer& b, const ByteString& bs);
// `<>`: the other operand when one has capacity 0, else the append of b's
// contents to a.
Buffer sappend(const Buffer& a, const Buffer& b);

// The l bytes from content position s; the caller guarantees
// 0 <= s <= length and 0 <= l <= length - s.
inline ByteString substring(Int s, Int l, const Buffer& b) {
  return mkPS(b._fp, b._off + s, l);
}
// The contents without their first s bytes (0 <= s <= length).
inline ByteString unsafeDrop(Int s, const Buffer& b) { return substring(s, b._len - s, b); }
// The content byte at i (0 <= i < length).
inline Word8 unsafeIndex(const Buffer& b, Int i) {
  Word8 w = b._fp.unsafeForeignPtrToPtr().get()[b._off + i];
  touchForeignPtr(b._fp);
  return w;
}

}  // namespace strata::scanbuffer::bytestring

namespace strata {

template <>
struct Semigroup<scanbuffer::bytestring::Buffer>
    : SemigroupDefaults<Semigroup<scanbuffer::bytestring::Buffer>, scanbuffer::bytestring::Buffer> {
  static scanbuffer::bytestring::Buffer sappend(const scanbuffer::bytestring::Buffer& a,
                                                const scanbuffer::bytestring::Buffer& b) {
    return scanbuffer::bytestring::sappend(a, b);
  }
};

template <>
struct Monoid<scanbuffer::bytestring::Buffer>
    : MonoidDefaults<Monoid<scanbuffer::bytestring::Buffer>, scanbuffer::bytestring::Buffer> {
  static scanbuffer::bytestring::Buffer mempty() { return {}; }
  // A strict left fold from the first element, so a run of chunks lands in
  // one block that doubles as it fills.
  static scanbuffer::bytestring::Buffer mconcat(const List<scanbuffer::bytestring::Buffer>& xs);
};

// The text form of the contents as a byte string shows.
template <>
struct Show<scanbuffer::bytestring::Buffer>
    : ShowDefaults<Show<scanbuffer::bytestring::Buffer>, scanbuffer::bytestring::Buffer> {
  static void showsPrec(Int d, const scanbuffer::bytestring::Buffer& b, String& out);
};

}  // namespace strata
