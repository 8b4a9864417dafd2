// Compact immutable UTF-8 texts for programs that hold many small ones
// (keys, identifiers, names): a ShortText costs one byte array and nothing
// else. This header offers every public operation; the unchecked
// constructors are in Data/Compactstring/Unsafe.hpp, the partial accessors
// (head, tail, ...) in Data/Compactstring/Partial.hpp.
//
//   using namespace strata::compactstring::literals;
//   ShortText t = "na\u00efve"_st;
//   ShortText k = compactstring::take(2, t);            // "na", a copy
//   bool p = compactstring::isPrefixOf(k, t);            // true
#pragma once

#include "Data/Compactstring/Internal.hpp"

namespace strata::compactstring {

// The first n code points (t itself when it has at most n).
ShortText take(Int n, const ShortText& t);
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
