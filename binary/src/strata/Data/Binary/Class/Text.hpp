// Binary for characters, lists and strings. A character is its UTF-8 bytes
// (surrogates in the three-byte form like their neighbours); a list is its
// count, then its elements, written by the element type's putList; a string
// (String or List<Char>) is its count of characters, then their UTF-8.
//
//   runPut(put(String("hé")));        // 00 .. 02  68  C3 A9
//   Get<List<Int>> g = get<List<Int>>();
#pragma once

#include "strata/Data/Binary/Class.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

namespace strata::binary {

inline const String invalidCodePoint = "Not a valid Unicode code point!";

// One character: the lead byte decides how many continuation bytes follow;
// they are combined without checks (overlong forms are taken), and a value
// above U+10FFFF fails just after its bytes.
Get<Char> getChar();

namespace text {
struct StoreUtf8 {
  static constexpr unsigned bound = 4;
  static Word8* store(Word8* p, const Char& c) { return builder::encodeCharUtf8(p, c); }
};
}  // namespace text

template <>
struct Binary<Char> {
  static Put put(const Char& c) { return Put(builder::putCharUtf8(c)); }
  static Get<Char> get() { return getChar(); }
  static Put putList(const List<Char>& s) { return binary::putCountedList<text::StoreUtf8>(s); }
  static Int storeBound(const Char&) { return 4; }
  static Word8* store(Word8* p, const Char& c) { return builder::encodeCharUtf8(p, c); }
};

namespace text {
// The characters of the n bytes at p when every one is a well-formed
// sequence (each decodes to itself, surrogates included), else -1.
Int wellFormedLength(const Word8* p, size_t n);
// The end of exactly n well-formed characters from p, all before end; null
// when they are not all there or one is not well-formed.
const Word8* scanChars(const Word8* p, const Word8* end, Int64 n);
// A count and that many well-formed characters, all in [p, end), into out,
// moving p past them; else false with p unchanged (the character reader
// then decides).
inline bool readStringAt(const Word8*& p, const Word8* end, String& out) {
  if (end - p < 8) return false;
  Int64 n = Int64(readers::loadBE<Word64>(p));
  if (n < 0 || n > end - p - 8) return false;
  const Word8* q = p + 8;
  const Word8* e = scanChars(q, end, n);
  if (!e) return false;
  out.assign(reinterpret_cast<const char*>(q), size_t(e - q));
  p = e;
  return true;
}
}  // namespace text

template <IsBinary T>
struct Binary<List<T>> : BinaryDefaults<Binary<List<T>>, List<T>> {
  static constexpr bool takesBytes = true;
  static Put put(const List<T>& xs) { return binary::putList(xs); }
  static Get<List<T>> get() { return binary::getList<T>(); }
};

// The platform string: the same bytes as the List<Char> of its characters.
template <>
struct Binary<String> : BinaryDefaults<Binary<String>, String> {
  static constexpr bool takesBytes = true;
  static Put put(const String& s);
  static Get<String> get();
  // A stray byte is written as U+FFFD, three bytes for one.
  static Int storeBound(const String& s) {
    return Int(s.size()) <= listwrite::storeLimit ? 8 + 3 * Int(s.size()) : listwrite::storeLimit + 1;
  }
  static Word8* store(Word8* p, const String& s);
};

// n characters into a String (n >= 0, read by the caller).
Get<String> getStringChars(Int64 n);

}  // namespace strata::binary
