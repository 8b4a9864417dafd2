// Short texts: an immutable Unicode text held as the UTF-8 bytes of one
// ShortByteString, with no offset, capacity or cached count; up to 16 bytes
// live inside the value (no allocation), longer texts in a shared heap
// array. Lengths and positions count code points; every cut falls between
// code points. A result is an argument itself (same storage), the shared
// empty text, or fresh storage of exactly its byte length.
//
//   ShortText t = fromString(U"h\u00e9llo");
//   Int n = length(t);                        // 5 (6 bytes)
//   auto [a, b] = splitAt(2, t);              // halves copied when forced: *a, *b
//
// The twelve compactstring_* support functions below take a byte pointer and
// counts and never allocate. On bytes that are not valid UTF-8 (from the
// unchecked constructors) every operation stays inside the buffer: a
// sequence running past the end ends the walk there, no backward step goes
// below the start; the results are then unspecified.
#pragma once

#include <compare>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "strata/Data/Binary/Class.hpp"
#include "strata/Data/Binary/Class/ByteStrings.hpp"
#include "strata/Data/Hashable/Class.hpp"
#include "strata/Basic.hpp"
#include "strata/Control/DeepSeq.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Data/ByteString.hpp"
#include "strata/Data/ByteString/Builder.hpp"
#include "strata/Data/ByteString/Short.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/Data/String.hpp"
#include "strata/Data/Text.hpp"
#include "strata/IsList.hpp"
#include "strata/Kiln/IO/Encoding.hpp"
#include "strata/Kiln/Syntax.hpp"
#include "strata/Lazy.hpp"
#include "strata/Text/Printf.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

extern "C" {
// Bytes of buf[0, n) whose top two bits are not 10.
std::uint64_t compactstring_length(const std::uint8_t* buf, std::uint64_t n);
// Byte offset where code point i starts; n when there are at most i.
std::uint64_t compactstring_index_ofs(const std::uint8_t* buf, std::uint64_t n, std::uint64_t i);
// Byte offset where the code point i places before the last one starts; n
// when there are at most i.
std::uint64_t compactstring_index_ofs_rev(const std::uint8_t* buf, std::uint64_t n, std::uint64_t i);
// The code point whose encoding starts at ofs. Reads the bytes of that one
// sequence, as many as its lead byte says: the caller keeps them inside its buffer.
std::uint64_t compactstring_ofs_cp(const std::uint8_t* buf, std::uint64_t ofs);
// The code point whose encoding ends just before ofs; reads nothing below buf.
std::uint64_t compactstring_ofs_cp_rev(const std::uint8_t* buf, std::uint64_t ofs);
// Code point i (from the end for _rev, 0 the last); all bits set when none.
std::uint64_t compactstring_index_cp(const std::uint8_t* buf, std::uint64_t n, std::uint64_t i);
std::uint64_t compactstring_index_cp_rev(const std::uint8_t* buf, std::uint64_t n, std::uint64_t i);
// 0 valid, 1 invalid, -k valid up to a last sequence lacking k bytes.
std::int32_t compactstring_is_valid_utf8(const std::uint8_t* buf, std::uint64_t n);
// The number of leading bytes below 0x80.
std::uint64_t compactstring_ascii_length(const std::uint8_t* buf, std::uint64_t n);
// 1 when no byte of buf[0, n) has its top bit set, else 0.
std::int32_t compactstring_is_ascii(const std::uint8_t* buf, std::uint64_t n);
// For a NUL-terminated modified-UTF-8 string: its byte length when it needs
// no translation, else minus its length after translation.
std::int64_t compactstring_mutf8_strlen(const std::uint8_t* s);
// Writes the translation of s (C0 80 as 00, an encoded surrogate as EF BF BD).
void compactstring_mutf8_trans(const std::uint8_t* s, std::uint8_t* dst);
}

namespace strata::compactstring {

using bytestring::ByteString;
using bytestring::ShortByteString;
using text::Text;

// A count of bytes.
struct B {
  Int unB = 0;
  friend auto operator<=>(const B&, const B&) = default;
  friend B operator+(B a, B b) { return B{a.unB + b.unB}; }
  friend B operator-(B a, B b) { return B{a.unB - b.unB}; }
};
// One code point, unchecked.
struct CP {
  Word unCP = 0;
  friend auto operator<=>(const CP&, const CP&) = default;
};
inline Char cp2ch(CP c) { return Char(c.unCP); }

class ShortText;
ShortText fromShortByteStringUnsafe(ShortByteString b);

class ShortText {
 public:
  ShortText() = default;  // the empty text

  const ShortByteString& bytes() const { return b_; }
  const Word8* data() const { return b_.data(); }
  // The byte length (length() counts code points).
  Int size() const { return b_.length(); }
  // Whether both are on one heap array (the empty text has none). A text of
  // at most ShortByteString::kInline bytes is its own storage: two such
  // texts share it when their bytes are equal.
  bool sharesStorageWith(const ShortText& o) const {
    if (b_.isInline()) return o.b_.isInline() && b_ == o.b_;
    return data() != nullptr && data() == o.data();
  }

  friend bool operator==(const ShortText& x, const ShortText& y) {
    if (x.b_.isInline() && y.b_.isInline()) return x.b_ == y.b_;
    Int n = x.size();
    if (n != y.size()) return false;
    if (n == 0 || x.data() == y.data()) return true;
    return std::memcmp(x.data(), y.data(), size_t(n)) == 0;
  }
  // Unsigned byte order, a proper prefix first: the code point order.
  friend std::strong_ordering operator<=>(const ShortText& x, const ShortText& y) {
    if (x.b_.isInline() && y.b_.isInline()) return x.b_ <=> y.b_;
    Int k = x.size() < y.size() ? x.size() : y.size();
    if (k > 0 && x.data() != y.data()) {
      int c = std::memcmp(x.data(), y.data(), size_t(k));
      if (c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    return x.size() <=> y.size();
  }

 private:
  friend ShortText fromShortByteStringUnsafe(ShortByteString b);
  explicit ShortText(ShortByteString b) : b_(std::move(b)) {}
  ShortByteString b_;
};

// The array a constructing operation fills, frozen into the result. Results
// that fit inline are written into the value's own scratch bytes, so a short
// result costs no allocation; it stays where it is made (no copy, no move).
struct MBA {
  explicit MBA(Int n) {
    if (n <= ShortByteString::kInline) unMBA = local;
    else array = ShortByteString::create(n, unMBA);
  }
  MBA(const MBA&) = delete;
  MBA& operator=(const MBA&) = delete;
  ShortByteString array;
  Word8* unMBA = nullptr;
  Word8 local[ShortByteString::kInline] = {};
};
inline MBA newMBA(Int n) { return MBA(n); }
// The first n bytes written become the text; shrinking keeps a heap array
// unless what is left fits inline.
inline ShortText freeze(const MBA& m, Int n) {
  if (n <= ShortByteString::kInline) return fromShortByteStringUnsafe(ShortByteString::copy(m.unMBA, n));
  return fromShortByteStringUnsafe(ShortByteString(m.array.storage(), n));
}

// The two results of a split, each copied when first forced.
using Halves = std::pair<Lazy<ShortText>, Lazy<ShortText>>;

namespace detail {

inline bool isCont(Word8 b) { return (b & 0xC0) == 0x80; }
// Bytes of the sequence a lead byte starts (any byte: a walk never checks).
inline Int leadLength(Word8 b) { return b < 0x80 ? 1 : (b >> 4) == 0xE ? 3 : (b >> 4) == 0xF ? 4 : 2; }
// Bytes of the encoding of a code point value (1 to 4).
inline Int cpLength(Word32 c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

inline std::uint64_t load64(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}
// One bit per byte (bit 0) for the continuation bytes (top bits 10) of w.
inline std::uint64_t contBits(std::uint64_t w) { return (w & ~(w << 1) & 0x8080808080808080ULL) >> 7; }
// The sum of the bytes of a word whose bytes add up to at most 255.
inline std::uint64_t byteSum(std::uint64_t c) { return (c * 0x0101010101010101ULL) >> 56; }
// The continuation bytes among the eight of w.
inline std::uint64_t continuations(std::uint64_t w) { return byteSum(contBits(w)); }
// The continuation bytes among the 32 at p.
inline std::uint64_t continuations32(const std::uint8_t* p) {
  return byteSum(contBits(load64(p)) + contBits(load64(p + 8)) + contBits(load64(p + 16)) + contBits(load64(p + 24)));
}
// The bytes of p[0, n) that are not continuation bytes: the code points of UTF-8.
inline std::uint64_t countCodePoints(const std::uint8_t* p, std::uint64_t n) {
  std::uint64_t conts = 0, i = 0;
  for (; n - i >= 32; i += 32) conts += continuations32(p + i);
  for (; n - i >= 8; i += 8) conts += continuations(load64(p + i));
  for (; i < n; ++i) conts += isCont(p[i]);
  return n - conts;
}

// The code point at ofs < n and the step to the next one. A sequence that
// runs past n yields its lead byte's low 7 bits and ends the walk at n, so a
// step re-encoded never takes more bytes than it consumed.
inline Word32 decodeAt(const Word8* p, Int n, Int ofs, Int& step) {
  Word8 b0 = p[ofs];
  if (b0 < 0x80) {
    step = 1;
    return b0;
  }
  Int len = leadLength(b0);
  if (len > n - ofs) {
    step = n - ofs;
    return b0 & 0x7F;
  }
  Word32 c;
  switch (len) {
    case 2: c = (Word32(b0 & 0x1F) << 6) | (p[ofs + 1] & 0x3F); break;
    case 3: c = (Word32(b0 & 0x0F) << 12) | (Word32(p[ofs + 1] & 0x3F) << 6) | (p[ofs + 2] & 0x3F); break;
    default:
      c = (Word32(b0 & 0x07) << 18) | (Word32(p[ofs + 1] & 0x3F) << 12) | (Word32(p[ofs + 2] & 0x3F) << 6) |
          (p[ofs + 3] & 0x3F);
  }
  c &= 0x1FFFFF;
  step = cpLength(c);
  return c;
}

// The code point ending just before ofs > 0 and the step back to its start
// (never below 0); the step re-encoded takes no more bytes than it spans.
inline Word32 decodeBefore(const Word8* p, Int ofs, Int& step) {
  Word8 z = p[ofs - 1];
  Word32 c;
  if (z < 0x80) {
    step = 1;
    return z;
  }
  if (ofs < 2) {
    step = ofs;
    return z & 0x7F;
  }
  Word8 y = p[ofs - 2];
  if (y & 0x40) {
    c = (Word32(y & 0x1F) << 6) | (z & 0x3F);
  } else {
    if (ofs < 3) {
      step = ofs;
      return z & 0x7F;
    }
    Word8 x = p[ofs - 3];
    if (x & 0x40) {
      c = (Word32(x & 0x0F) << 12) | (Word32(y & 0x3F) << 6) | (z & 0x3F);
    } else {
      if (ofs < 4) {
        step = ofs;
        return z & 0x7F;
      }
      c = (Word32(p[ofs - 4] & 0x07) << 18) | (Word32(x & 0x3F) << 12) | (Word32(y & 0x3F) << 6) | (z & 0x3F);
    }
  }
  step = cpLength(c);
  return c;
}

// Writes the UTF-8 form of c at p; gives the end.
inline Word8* encodeAt(Word8* p, Word32 c) {
  if (c < 0x80) {
    *p++ = Word8(c);
  } else if (c < 0x800) {
    *p++ = Word8(0xC0 | (c >> 6));
    *p++ = Word8(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *p++ = Word8(0xE0 | (c >> 12));
    *p++ = Word8(0x80 | ((c >> 6) & 0x3F));
    *p++ = Word8(0x80 | (c & 0x3F));
  } else {
    *p++ = Word8(0xF0 | (c >> 18));
    *p++ = Word8(0x80 | ((c >> 12) & 0x3F));
    *p++ = Word8(0x80 | ((c >> 6) & 0x3F));
    *p++ = Word8(0x80 | (c & 0x3F));
  }
  return p;
}

// The validator of compactstring_is_valid_utf8, usable at compile time.
constexpr std::int32_t validateUtf8(const unsigned char* p, std::uint64_t n) {
  std::uint64_t i = 0;
  while (i < n) {
    unsigned b = p[i];
    if (b < 0x80) {
      ++i;
      if (!std::is_constant_evaluated()) {
        // ASCII runs 64 and then 8 bytes at a time.
        while (n - i >= 64) {
          std::uint64_t w[8];
          std::memcpy(w, p + i, 64);
          if ((w[0] | w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7]) & 0x8080808080808080ULL) break;
          i += 64;
        }
        while (n - i >= 8) {
          std::uint64_t w;
          std::memcpy(&w, p + i, 8);
          if (w & 0x8080808080808080ULL) break;
          i += 8;
        }
      }
      continue;
    }
    if (b < 0xC2) return 1;  // continuation bytes, C0 and C1
    std::uint64_t len;
    unsigned lo = 0x80, hi = 0xBF;
    if (b < 0xE0) len = 2;
    else if (b < 0xF0) {
      len = 3;
      if (b == 0xE0) lo = 0xA0;
      else if (b == 0xED) hi = 0x9F;
    } else if (b < 0xF5) {
      len = 4;
      if (b == 0xF0) lo = 0x90;
      else if (b == 0xF4) hi = 0x8F;
    } else {
      return 1;
    }
    // The end test comes before any further byte is looked at.
    if (n - i < len) return std::int32_t(std::int64_t(n - i) - std::int64_t(len));
    if (p[i + 1] < lo || p[i + 1] > hi) return 1;
    for (std::uint64_t k = 2; k < len; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return 1;
    i += len;
  }
  return 0;
}

inline Char replaceSurrogate(Char c) { return (c & 0xFFF800) == 0xD800 ? Char(0xFFFD) : c; }

// The halves of t cut at byte offset o (0 < o < size), each copied when forced.
Halves cutAt(const ShortText& t, Int o);
// The cut of splitAt n (cutFront) or splitAtEnd n (cutBack): a byte offset
// inside t, or -1 where the halves are (empty, t) and -2 where they are (t, empty).
Int cutFront(Int n, const ShortText& t);
Int cutBack(Int n, const ShortText& t);
Halves halvesAt(Int cut, const ShortText& t);
Halves readyHalves(ShortText a, ShortText b);

// The constant errors of the walks, with their call-site records.
[[noreturn]] void foldl1Empty();
[[noreturn]] void foldr1Empty();
[[noreturn]] void dropAroundImpossible();

}  // namespace detail

// ---- representation and validation ------------------------------------------

// The shared empty text.
inline const ShortText empty{};

inline ShortText fromShortByteStringUnsafe(ShortByteString b) { return ShortText(std::move(b)); }
// A fresh copy of the bytes, unchecked.
inline ShortText fromByteStringUnsafe(const ByteString& b) { return fromShortByteStringUnsafe(ShortByteString::toShort(b)); }

bool isValidUtf8(const ShortText& t);
// The text on the same storage when the bytes are valid UTF-8.
Maybe<ShortText> fromShortByteString(const ShortByteString& b);
// A fresh copy of the bytes, validated.
Maybe<ShortText> fromByteString(const ByteString& b);

inline bool null(const ShortText& t) { return t.size() == 0; }
inline bool isAscii(const ShortText& t) { return compactstring_is_ascii(t.data(), Word64(t.size())) != 0; }

// Literal constructors over a NUL-terminated string of static lifetime: an
// ASCII one is copied unchecked; a modified-UTF-8 one (C0 80 for U+0000,
// encoded surrogates allowed) is copied or translated, unchecked.
ShortText fromLitAsciiAddr(const char* s);
ShortText fromLitMUtf8Addr(const char* s);

// A fresh copy of at most len bytes from byte offset ofs ("invalid offset"
// for ofs < 0, then "invalid length" for len < 0); never shares storage.
ShortText slice(const ShortText& t, Int ofs, Int len);

// ---- conversions ---------------------------------------------------------------

inline const ShortByteString& toShortByteString(const ShortText& t) { return t.bytes(); }
inline ByteString toByteString(const ShortText& t) { return t.bytes().fromShort(); }
// A Text over the same storage.
Text toText(const ShortText& t);
// The Text's storage when it starts its array; a copy otherwise.
ShortText fromText(const Text& t);
// The code points, one list cell decoded per demand.
List<Char> toString(const ShortText& t);
// A builder copying the bytes into as many buffers as they need.
bytestring::Builder toBuilder(const ShortText& t);
// The bytes of cs under enc (raising the encoder's error for what it refuses).
ShortByteString encodeStringShort(const encoding::TextEncoding& enc, std::u32string_view cs);
ShortByteString encodeStringShort(const encoding::TextEncoding& enc, const List<Char>& cs);
// The characters of the bytes under enc, from a NUL-terminated copy.
List<Char> decodeStringShort(const encoding::TextEncoding& enc, const ShortByteString& b);

// max gives y unless x > y, min gives x unless x > y (equal texts: max the
// second, min the first).
inline const ShortText& max(const ShortText& x, const ShortText& y) { return (x <=> y) > 0 ? x : y; }
inline const ShortText& min(const ShortText& x, const ShortText& y) { return (x <=> y) > 0 ? y : x; }

// ---- positional operations -----------------------------------------------------

inline Int length(const ShortText& t) { return Int(detail::countCodePoints(t.data(), Word64(t.size()))); }

Halves splitAt(Int n, const ShortText& t);
Halves splitAtEnd(Int n, const ShortText& t);

inline bool isPrefixOf(const ShortText& p, const ShortText& t) {
  Int k = p.size();
  if (k > t.size()) return false;
  if (k == 0 || p.data() == t.data()) return true;
  return std::memcmp(p.data(), t.data(), size_t(k)) == 0;
}
inline bool isSuffixOf(const ShortText& s, const ShortText& t) {
  Int k = s.size();
  if (k > t.size()) return false;
  if (k == 0) return true;
  return std::memcmp(s.data(), t.data() + (t.size() - k), size_t(k)) == 0;
}
Maybe<ShortText> stripPrefix(const ShortText& p, const ShortText& t);
Maybe<ShortText> stripSuffix(const ShortText& s, const ShortText& t);
ShortText reverse(const ShortText& t);
// n copies joined; raises "replicate: size overflow" when n * size(t) does
// not fit an Int.
ShortText replicate(Int n, const ShortText& t);
ShortText intersperse(Char c, const ShortText& t);
ShortText intercalate(const ShortText& sep, const List<ShortText>& ts);

// ---- element access and construction ---------------------------------------------

// The first character and the rest (copied when forced).
Maybe<std::pair<Char, Lazy<ShortText>>> uncons(const ShortText& t);
// All but the last character (copied when forced) and the last one.
Maybe<std::pair<Lazy<ShortText>, Char>> unsnoc(const ShortText& t);
Maybe<Char> indexMaybe(const ShortText& t, Int i);
Maybe<Char> indexEndMaybe(const ShortText& t, Int i);

// U+D800..U+DFFF become U+FFFD before they enter a text.
ShortText singleton(Char c);
// The code point encoded as it stands (no replacement); its callers replace first.
ShortText singletonRaw(Char c);
ShortText cons(Char c, const ShortText& t);
ShortText snoc(const ShortText& t, Char c);
ShortText fromString(const List<Char>& cs);
ShortText fromString(std::u32string_view cs);
inline ShortText fromStringLit(const List<Char>& cs) { return fromString(cs); }

// ---- folds, predicates and searches ------------------------------------------------

// In C++ each step of the left folds runs as the walk reaches it (an error
// of f is raised by the call either way), so foldl is foldlStrict.
template <class F, class A>
A foldlStrict(F&& f, A z, const ShortText& t) {
  const Word8* p = t.data();
  const Int n = t.size();
  for (Int o = 0, step; o < n; o += step) z = f(std::move(z), Char(detail::decodeAt(p, n, o, step)));
  return z;
}
template <class F, class A>
A foldl(F&& f, A z, const ShortText& t) {
  return foldlStrict(std::forward<F>(f), std::move(z), t);
}
// Raises "foldl1: empty ShortText" on the empty text.
template <class F>
Char foldl1Strict(F&& f, const ShortText& t) {
  const Word8* p = t.data();
  const Int n = t.size();
  if (n == 0) detail::foldl1Empty();
  Int step;
  Char acc = Char(detail::decodeAt(p, n, 0, step));
  for (Int o = step; o < n; o += step) acc = f(acc, Char(detail::decodeAt(p, n, o, step)));
  return acc;
}
template <class F>
Char foldl1(F&& f, const ShortText& t) {
  return foldl1Strict(std::forward<F>(f), t);
}

namespace detail {
template <class F, class B>
B foldrFrom(const F& f, const B& z, const ShortText& t, Int o) {
  if (o >= t.size()) return z;
  Int step;
  Char c = Char(decodeAt(t.data(), t.size(), o, step));
  Lazy<B> rest = Lazy<B>::delay([f, z, t, o2 = o + step] { return foldrFrom(f, z, t, o2); });
  return f(c, rest);
}
template <class F>
Char foldr1From(const F& f, const ShortText& t, Int o) {
  Int step;
  Char c = Char(decodeAt(t.data(), t.size(), o, step));
  if (o + step >= t.size()) return c;
  Lazy<Char> rest = Lazy<Char>::delay([f, t, o2 = o + step] { return foldr1From(f, t, o2); });
  return f(c, rest);
}
}  // namespace detail

// f(c, rest) with rest a Lazy<B> of the fold of the remaining characters,
// folded only when forced: a step that ignores it ends the walk.
template <class F, class B>
B foldr(F f, B z, const ShortText& t) {
  return detail::foldrFrom(f, z, t, 0);
}
// As foldr with the last character as the start; raises "foldr1: empty ShortText".
template <class F>
Char foldr1(F f, const ShortText& t) {
  if (t.size() == 0) detail::foldr1Empty();
  return detail::foldr1From(f, t, 0);
}

template <class P>
bool all(P&& pred, const ShortText& t) {
  const Word8* p = t.data();
  const Int n = t.size();
  for (Int o = 0, step; o < n; o += step)
    if (!pred(Char(detail::decodeAt(p, n, o, step)))) return false;
  return true;
}
template <class P>
Maybe<Char> find(P&& pred, const ShortText& t) {
  const Word8* p = t.data();
  const Int n = t.size();
  for (Int o = 0, step; o < n; o += step) {
    Char c = Char(detail::decodeAt(p, n, o, step));
    if (pred(c)) return c;
  }
  return Nothing;
}
// The position of the first match, counted in characters.
template <class P>
Maybe<Int> findIndex(P&& pred, const ShortText& t) {
  const Word8* p = t.data();
  const Int n = t.size();
  Int i = 0;
  for (Int o = 0, step; o < n; o += step, ++i)
    if (pred(Char(detail::decodeAt(p, n, o, step)))) return i;
  return Nothing;
}

namespace detail {
// The offset of the first character failing pred (n when none does).
template <class P>
Int spanOffset(P& pred, const ShortText& t) {
  const Word8* p = t.data();
  const Int n = t.size();
  Int o = 0;
  for (Int step; o < n; o += step)
    if (!pred(Char(decodeAt(p, n, o, step)))) break;
  return o;
}
// The end offset of the last character failing pred, walking back (0 when none does).
template <class P>
Int spanEndOffset(P& pred, const ShortText& t) {
  const Word8* p = t.data();
  Int o = t.size();
  for (Int step; o > 0; o -= step)
    if (!pred(Char(decodeBefore(p, o, step)))) break;
  return o;
}
}  // namespace detail

// The longest prefix whose characters all satisfy pred, and the rest.
template <class P>
Halves span(P&& pred, const ShortText& t) {
  Int o = detail::spanOffset(pred, t);
  if (o >= t.size()) return detail::readyHalves(t, empty);
  if (o == 0) return detail::readyHalves(empty, t);
  return detail::cutAt(t, o);
}
// The rest, and the longest suffix whose characters all satisfy pred.
template <class P>
Halves spanEnd(P&& pred, const ShortText& t) {
  Int e = detail::spanEndOffset(pred, t);
  if (e == 0) return detail::readyHalves(empty, t);
  if (e >= t.size()) return detail::readyHalves(t, empty);
  return detail::cutAt(t, e);
}

namespace detail {
template <class P>
List<ShortText> splitFrom(std::shared_ptr<P> pred, ShortText t, Int s) {
  return List<ShortText>::lazy([pred = std::move(pred), t = std::move(t), s]() -> List<ShortText> {
    const Word8* p = t.data();
    const Int n = t.size();
    for (Int q = s, step; q < n; q += step) {
      if ((*pred)(Char(decodeAt(p, n, q, step))))
        return cons(q == s ? empty : slice(t, s, q - s), splitFrom(pred, t, q + step));
    }
    return List<ShortText>{s == 0 ? t : slice(t, s, n - s)};
  });
}
}  // namespace detail

// The pieces between the characters satisfying pred (k separators give k + 1
// pieces), each list cell produced when demanded; the predicate is called
// once per character, in order.
template <class P>
List<ShortText> split(P pred, const ShortText& t) {
  return detail::splitFrom(std::make_shared<P>(std::move(pred)), t, 0);
}

// The characters satisfying pred; the argument itself when none is dropped.
template <class P>
ShortText filter(P&& pred, const ShortText& t) {
  const Word8* p = t.data();
  const Int n = t.size();
  Int a = detail::spanOffset(pred, t), step = 0;
  if (a >= n) return t;
  Int b = a;
  Word32 c = 0;
  for (; b < n; b += step) {
    c = detail::decodeAt(p, n, b, step);
    if (pred(Char(c))) break;
  }
  if (b >= n) return a == 0 ? empty : slice(t, 0, a);
  MBA m = newMBA(a + (n - b));
  std::memcpy(m.unMBA, p, size_t(a));
  Word8* w = detail::encodeAt(m.unMBA + a, c);
  for (Int o = b + step; o < n; o += step) {
    Word32 d = detail::decodeAt(p, n, o, step);
    if (pred(Char(d))) w = detail::encodeAt(w, d);
  }
  Int len = Int(w - m.unMBA);
  return freeze(m, len);
}

// t without its longest prefix and longest suffix of characters satisfying
// pred. Raises "dropAround: the impossible happened" when the predicate
// changes its answer so that the two walks cross.
template <class P>
ShortText dropAround(P&& pred, const ShortText& t) {
  const Int n = t.size();
  Int b = detail::spanOffset(pred, t);
  if (b >= n) return empty;
  const Word8* p = t.data();
  Int e = n;
  for (Int step; e > 0; e -= step)
    if (!pred(Char(detail::decodeBefore(p, e, step)))) break;
  if (e <= b) {
    // The walks crossed. With a predicate that answers alike each time this
    // happens only on bytes that are not UTF-8, where stepping back can cut
    // sequences differently from stepping forward: there e is taken from the
    // forward steps, past the last character from b on that fails.
    if (compactstring_is_valid_utf8(p, Word64(n)) == 0) detail::dropAroundImpossible();
    e = b;
    for (Int o = b, step; o < n; o += step)
      if (!pred(Char(detail::decodeAt(p, n, o, step)))) e = o + step;
    if (e <= b) detail::dropAroundImpossible();
  }
  if (b == 0 && e == n) return t;
  return slice(t, b, e - b);
}

// From UTF-8 text as the platform's strings hold it (a surrogate in its
// three-byte form becomes U+FFFD).
ShortText fromStringUtf8(std::string_view s);

// ---- literals ------------------------------------------------------------------------

namespace literals {

// The bytes of a string literal as a template argument.
template <std::size_t N>
struct Lit {
  char s[N] = {};
  consteval Lit(const char (&a)[N]) {
    for (std::size_t i = 0; i < N; ++i) s[i] = a[i];
  }
  consteval std::int32_t validity() const {
    unsigned char u[N] = {};
    for (std::size_t i = 0; i < N; ++i) u[i] = static_cast<unsigned char>(s[i]);
    return detail::validateUtf8(u, N - 1);
  }
  consteval bool ascii() const {
    for (std::size_t i = 0; i + 1 < N; ++i)
      if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    return true;
  }
  consteval bool hasNul() const {
    for (std::size_t i = 0; i + 1 < N; ++i)
      if (s[i] == 0) return true;
    return false;
  }
};

// "h\u00e9"_st: the text of a literal that must be well-formed UTF-8, which
// the compiler checks.
template <Lit L>
ShortText operator""_st() {
  static_assert(L.validity() == 0, "a ShortText literal must be well-formed UTF-8");
  if constexpr (L.hasNul()) return fromShortByteStringUnsafe(ShortByteString::copy(L.s, Int(sizeof(L.s) - 1)));
  else if constexpr (L.ascii()) return fromLitAsciiAddr(L.s);
  else return fromLitMUtf8Addr(L.s);
}

}  // namespace literals

}  // namespace strata::compactstring

// ---- interface implementations ---------------------------------------------------------

namespace strata {

template <>
struct Show<compactstring::ShortText> : ShowDefaults<Show<compactstring::ShortText>, compactstring::ShortText> {
  // A string literal of the characters, whatever the precedence.
  static void showsPrec(Int d, const compactstring::ShortText& t, String& out);
};

template <>
struct Read<compactstring::ShortText> : ReadDefaults<Read<compactstring::ShortText>, compactstring::ShortText> {
  // A string literal, encoded as UTF-8 (a surrogate raises the encoder's error).
  static ReadPrec<compactstring::ShortText> readPrec();
};

template <>
struct Semigroup<compactstring::ShortText> : SemigroupDefaults<Semigroup<compactstring::ShortText>, compactstring::ShortText> {
  static compactstring::ShortText sappend(const compactstring::ShortText& a, const compactstring::ShortText& b);
  static compactstring::ShortText sconcat(const NonEmpty<compactstring::ShortText>& ts);
  template <std::integral N>
  static compactstring::ShortText stimes(N n, const compactstring::ShortText& t) {
    if (n <= 0) stimesNonPositive();
    return compactstring::replicate(Int(n), t);
  }
};

template <>
struct Monoid<compactstring::ShortText> : MonoidDefaults<Monoid<compactstring::ShortText>, compactstring::ShortText> {
  static compactstring::ShortText mempty() { return compactstring::empty; }
  static compactstring::ShortText mconcat(const List<compactstring::ShortText>& ts);
};

template <>
struct NFData<compactstring::ShortText> : NFDataPlain<compactstring::ShortText> {};

template <>
struct IsString<compactstring::ShortText> {
  static compactstring::ShortText fromString(std::string_view s) { return compactstring::fromStringUtf8(s); }
};

template <>
struct IsList<compactstring::ShortText> : IsListDefaults<IsList<compactstring::ShortText>, compactstring::ShortText> {
  using Item = Char;
  static compactstring::ShortText fromList(const List<Char>& cs) { return compactstring::fromString(cs); }
  static List<Char> toList(const compactstring::ShortText& t) { return compactstring::toString(t); }
};

namespace compactstring {
// The description "Data.Compactstring" with its one constructor "fromString".
const DataType& shortTextDataType();
const Constr& packConstr();
[[noreturn]] void gunfoldError();
}  // namespace compactstring

class TypeRep;
template <class T>
struct Typeable;
// "ShortText" in module Data.Compactstring.Internal: the type representation
// the reflection record requires.
template <>
struct Typeable<compactstring::ShortText> {
  static TypeRep typeRep();
};

// One field: the characters, as a String.
template <>
struct Data<compactstring::ShortText> : DataDefaults<Data<compactstring::ShortText>, compactstring::ShortText> {
 private:
  static auto build() {
    return constructor<compactstring::ShortText, String>(
        [](const String& s) { return compactstring::fromStringUtf8(s); });
  }
  static String chars(const compactstring::ShortText& t);

 public:
  static DataType dataTypeOf() { return compactstring::shortTextDataType(); }
  static Constr toConstr(const compactstring::ShortText&) { return compactstring::packConstr(); }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const compactstring::ShortText& t) {
    return k(z(build()), chars(t));
  }
  // Raises "gunfold" for an index other than 1.
  template <class K, class Z>
  static auto gunfold(K&& k, Z&& z, const Constr& c) {
    if (constrIndex(c) != 1) compactstring::gunfoldError();
    return k(z(build()));
  }

};

}  // namespace strata

namespace strata::binary {
template <>
struct Binary<compactstring::ShortText> : BinaryDefaults<Binary<compactstring::ShortText>, compactstring::ShortText> {
  static Put put(const compactstring::ShortText& t) { return Binary<bytestring::ShortByteString>::put(t.bytes()); }
  // Fails with "Binary.get(ShortText): Invalid UTF-8 stream" after bytes that are not UTF-8.
  static Get<compactstring::ShortText> get();
};
}  // namespace strata::binary

namespace strata::hashable {
template <>
struct Hashable<compactstring::ShortText> : HashableDefaults<Hashable<compactstring::ShortText>, compactstring::ShortText> {
  static Int hashWithSalt(Int s, const compactstring::ShortText& t) {
    return Hashable<bytestring::ShortByteString>::hashWithSalt(s, t.bytes());
  }
};
}  // namespace strata::hashable

namespace strata::printf {
template <>
struct PrintfArg<compactstring::ShortText> : PrintfArgDefaults<PrintfArg<compactstring::ShortText>, compactstring::ShortText> {
  static String formatArg(const compactstring::ShortText& t, const FieldFormat& ff);
};
}  // namespace strata::printf

namespace strata::syntax {
// The application of Data.Compactstring.Internal's fromString to a string
// literal of the characters.
template <>
struct Lift<compactstring::ShortText> {
  static Exp lift(const compactstring::ShortText& t);
  static TExp<compactstring::ShortText> liftTyped(const compactstring::ShortText& t) { return {lift(t)}; }
};
}  // namespace strata::syntax
