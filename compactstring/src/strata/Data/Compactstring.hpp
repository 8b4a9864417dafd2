// Compact immutable UTF-8 texts for programs that hold many small ones
// (keys, identifiers, names): a ShortText costs one byte array and nothing
// else, and a text of up to 16 bytes holds its bytes in the value itself. This header offers every public operation; the unchecked
// constructors are in Data/Compactstring/Unsafe.hpp, the partial accessors
// (head, tail, ...) in Data/Compactstring/Partial.hpp.
//
//   using namespace strata::compactstring::literals;
//   ShortText t = "na\u00efve"_st;
//   ShortText k = compactstring::take(2, t);            // "na", a copy
//   bool p = compactstring::isPrefixOf(k, t);            // true
#pragma once

#include "strata/Data/Compactstring/Internal.hpp"

namespace strata::compactstring {

namespace detail {
ShortText takeSlow(Int n, const ShortText& t);
// For each byte value: its set bits, and the position of its k-th set bit.
struct SelectTable {
  unsigned char count[256];
  unsigned char at[256][8];
};
inline constexpr SelectTable selectTable = [] {
  SelectTable t{};
  for (unsigned v = 0; v < 256; ++v) {
    unsigned k = 0;
    for (unsigned b = 0; b < 8; ++b)
      if (v >> b & 1) t.at[v][k++] = static_cast<unsigned char>(b);
    t.count[v] = static_cast<unsigned char>(k);
  }
  return t;
}();

// Where code point n > 0 of an inline text starts (its size when it has at
// most n): the code point starts as a 16-bit mask, then the position of its
// n-th set bit, a byte at a time from a table.
inline Int inlineCut(Int n, const ShortText& t) {
  const Int size = t.size();
  if (n >= size) return size;
  const Word8* p = t.data();  // the whole inline array, zeros past the text
  auto startsOf = [](std::uint64_t w) {
    return (((~w | (w << 1)) & 0x8080808080808080ULL) >> 7) * 0x0102040810204080ULL >> 56;
  };
  std::uint64_t m = startsOf(load64(p)) | startsOf(load64(p + 8)) << 8;
  m &= (std::uint64_t(1) << size) - 1;
  const unsigned lo = unsigned(m & 0xFF), hi = unsigned(m >> 8);
  unsigned k = unsigned(n);  // below 16 here
  if (k < selectTable.count[lo]) return selectTable.at[lo][k];
  k -= selectTable.count[lo];
  if (k < selectTable.count[hi]) return 8 + selectTable.at[hi][k];
  return size;
}
}  // namespace detail

// The first n code points (t itself when it has at most n).
inline ShortText take(Int n, const ShortText& t) {
  if (!t.bytes().isInline()) return detail::takeSlow(n, t);
  if (n <= 0) return empty;
  Int o = detail::inlineCut(n, t);
  if (o >= t.size()) return t;
  return fromShortByteStringUnsafe(t.bytes().inlinePrefix(o));
}
// All but the first n code points (t itself for n <= 0).
ShortText drop(Int n, const ShortText& t);
// The last n code points, and all but them.
ShortText takeEnd(Int n, const ShortText& t);
ShortText dropEnd(Int n, const ShortText& t);

template <class P>
ShortText takeWhile(P&& pred, const ShortText& t) {
  return *span(std::forward<P>(pred), t).first;
}
template <class P>
ShortText dropWhile(P&& pred, const ShortText& t) {
  return *span(std::forward<P>(pred), t).second;
}
template <class P>
ShortText takeWhileEnd(P&& pred, const ShortText& t) {
  return *spanEnd(std::forward<P>(pred), t).second;
}
template <class P>
ShortText dropWhileEnd(P&& pred, const ShortText& t) {
  return *spanEnd(std::forward<P>(pred), t).first;
}
template <class P>
Halves break_(P pred, const ShortText& t) {
  return span([&pred](Char c) { return !pred(c); }, t);
}
template <class P>
Halves breakEnd(P pred, const ShortText& t) {
  return spanEnd([&pred](Char c) { return !pred(c); }, t);
}
template <class P>
bool any(P&& pred, const ShortText& t) {
  return find(std::forward<P>(pred), t).has_value();
}

// The character at position i, if any.
inline Maybe<Char> lookup(const ShortText& t, Int i) { return indexMaybe(t, i); }
inline ShortText pack(const List<Char>& cs) { return fromString(cs); }
inline ShortText pack(std::u32string_view cs) { return fromString(cs); }
inline List<Char> unpack(const ShortText& t) { return toString(t); }
// The bytes of a, then of b, in fresh storage.
inline ShortText append(const ShortText& a, const ShortText& b) { return Semigroup<ShortText>::sappend(a, b); }
// One fresh array of the total size.
inline ShortText concat(const List<ShortText>& ts) { return Monoid<ShortText>::mconcat(ts); }

}  // namespace strata::compactstring
