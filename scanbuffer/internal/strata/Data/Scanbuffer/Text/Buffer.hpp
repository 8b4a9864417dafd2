// A growable input buffer of text for incremental parsers: the text received
// so far as one run of UTF-8 code units, stepped through character by
// character by code-unit position. It behaves as the byte buffer does: a
// value to its users, filled in place by appends to the most recent buffer on
// an array, copied into a new array of twice the new length otherwise, and a
// buffer made by `buffer` wraps its text without copying it. All positions
// and lengths here count code units (bytes), never characters.
//
//   Buffer b = pappend(pappend(mempty<Buffer>(), t1), t2);
//   for (Int i = 0; i < length(b); i += iter_(b, i)) use(iter(b, i).c);
//   Text rest = unbufferAt(pos, b);               // shares b's array
#pragma once

#include "strata/Basic.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/Data/Text.hpp"
#include "strata/Data/Text/Array.hpp"
#include "strata/Data/Text/Unsafe.hpp"
#include "strata/Text/Show.hpp"

namespace strata::scanbuffer::text {

using Text = ::strata::text::Text;
using Array = ::strata::text::Array;
using Iter = ::strata::text::Iter;

// The record of the constructor `Buf`. An owned array holds its counter in
// bytes 0 to 7 whatever `_off` is; its buffers have `_off` 8 and `_gen` >= 1.
class Buffer {
 public:
  Buffer() = default;  // the empty buffer
  Buffer(Array arr, Int off, Int len, Int cap, Int gen)
      : _arr(std::move(arr)), _off(off), _len(len), _cap(cap), _gen(gen) {}

  Array _arr;
  Int _off = 0;
  Int _len = 0;
  Int _cap = 0;
  Int _gen = 0;
};

// The constructor; its fields are taken as given (an append extends in
// place only arrays that an append made, and only inside them).
inline Buffer Buf(Array arr, Int off, Int len, Int cap, Int gen) {
  return Buffer(std::move(arr), off, len, cap, gen);
}

// Wraps the text: its array, offset and length, generation 0.
Buffer buffer(const Text& t);
inline Int length(const Buffer& b) { return b._len; }
inline Int lengthCodeUnits(const Text& t) { return t.lengthWord8(); }

// The caller guarantees 0 <= s <= length, 0 <= l <= length - s, and that
// each cut falls on a character boundary.
inline Text substring(Int s, Int l, const Buffer& b) { return ::strata::text::sliceOf(b._arr, b._off + s, l); }
inline Text unbuffer(const Buffer& b) { return substring(0, b._len, b); }
inline Text unbufferAt(Int s, const Buffer& b) { return substring(s, b._len - s, b); }
inline Text dropCodeUnits(Int s, const Buffer& b) { return unbufferAt(s, b); }

// The code units of the character that starts at code unit i: the count of
// leading 1-bits of its lead byte, 1 when there are none.
inline Int iter_(const Buffer& b, Int i) {
  unsigned lead = b._arr.data()[b._off + i];
  int n = 0;
  while (n < 8 && (lead & (0x80u >> n)) != 0) ++n;
  return n == 0 ? 1 : n;
}
// The character that starts at code unit i, with its code units; decoded
// without validation (i must start a character inside the contents).
inline Iter iter(const Buffer& b, Int i) {
  const Word8* p = b._arr.data() + b._off + i;
  Int n = iter_(b, i);
  Int c;
  switch (n) {
    case 1: c = p[0]; break;
    case 2: c = (Int(p[0]) - 0xC0) * 64 + (Int(p[1]) - 0x80); break;
    case 3: c = (Int(p[0]) - 0xE0) * 4096 + (Int(p[1]) - 0x80) * 64 + (Int(p[2]) - 0x80); break;
    default:
      c = (Int(p[0]) - 0xF0) * 262144 + (Int(p[1]) - 0x80) * 4096 + (Int(p[2]) - 0x80) * 64 + (Int(p[3]) - 0x80);
  }
  return Iter{static_cast<Char>(c), n};
}

// Appends len code units of arr from offset off on. A negative off or len
// raises an ErrorCall; a copy whose size 2 * new length + 8 leaves the Int
// range raises std::bad_array_new_length.
Buffer append(const Buffer& b, const Array& arr, Int off, Int len);
// Appends a text; a buffer of capacity 0 gives `buffer` of it.
Buffer pappend(const Buffer& b, const Text& t);
// `<>`: the other operand when one has capacity 0, else the append of b's
// contents to a.
Buffer sappend(const Buffer& a, const Buffer& b);

}  // namespace strata::scanbuffer::text

namespace strata {

template <>
struct Semigroup<scanbuffer::text::Buffer>
    : SemigroupDefaults<Semigroup<scanbuffer::text::Buffer>, scanbuffer::text::Buffer> {
  static scanbuffer::text::Buffer sappend(const scanbuffer::text::Buffer& a, const scanbuffer::text::Buffer& b) {
    return scanbuffer::text::sappend(a, b);
  }
};

template <>
struct Monoid<scanbuffer::text::Buffer> : MonoidDefaults<Monoid<scanbuffer::text::Buffer>, scanbuffer::text::Buffer> {
  static scanbuffer::text::Buffer mempty() { return {}; }
  // A strict left fold from the first element.
  static scanbuffer::text::Buffer mconcat(const List<scanbuffer::text::Buffer>& xs);
};

// The text form of the contents as a Text shows.
template <>
struct Show<scanbuffer::text::Buffer> : ShowDefaults<Show<scanbuffer::text::Buffer>, scanbuffer::text::Buffer> {
  static void showsPrec(Int d, const scanbuffer::text::Buffer& b, String& out);
};

}  // namespace strata
