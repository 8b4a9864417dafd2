// Fast sets of bytes for parsers over bytes: built once, typically from a
// character-class description, then asked for every input byte. Fewer than
// 8 input bytes make a `Sorted` set (the bytes in ascending order, searched
// by bisection), 8 or more a `Table` (a 256-bit map, one bit per byte value).
//
//   FastSet digits = charClass("0-9");        // a Table: 10 bytes
//   bool d = memberWord8('7', digits);        // true
//   bool q = memberChar(U'\u0137', digits);   // the byte 0x37, '7': true
//
// Equality and order are the derived ones: the form first (every Sorted set
// is below every Table), then the byte strings, so two sets with the same
// members may differ.
#pragma once

#include <compare>

#include "strata/Basic.hpp"
#include "strata/Data/ByteString.hpp"
#include "strata/Data/List.hpp"
#include "strata/Text/Show.hpp"

namespace strata::scanbuffer::bytestring {

using ByteString = ::strata::bytestring::ByteString;

// A sum of two constructors with one field each, `fromSet`: the sorted
// members of a Sorted set, the 32-byte bitmap of a Table (byte value b is
// bit b & 7 of byte b >> 3). Beside the field each set keeps the answer of
// memberWord8 for all 256 bytes as four words, worked out once when it is
// made, so that membership is one load and a mask test in either form.
class FastSet {
 public:
  enum class Form : unsigned char { Sorted, Table };
  FastSet(Form f, ByteString s) : fromSet_(std::move(s)), form_(f) { fill(); }

  // The constructor's position: 0 for Sorted, 1 for Table.
  Int index() const noexcept { return form_ == Form::Sorted ? 0 : 1; }
  bool isSorted() const noexcept { return form_ == Form::Sorted; }
  Form form() const noexcept { return form_; }
  const ByteString& fromSet() const noexcept { return fromSet_; }
  // Whether byte w is a member (see memberWord8).
  bool has(Word8 w) const noexcept { return ((bits_[w >> 6] >> (w & 63)) & 1) != 0; }

  friend bool operator==(const FastSet& a, const FastSet& b) { return a.form_ == b.form_ && a.fromSet_ == b.fromSet_; }
  friend std::strong_ordering operator<=>(const FastSet& a, const FastSet& b) {
    if (a.form_ != b.form_) return a.form_ <=> b.form_;
    return a.fromSet_ <=> b.fromSet_;
  }

 private:
  void fill();
  ByteString fromSet_;
  Form form_;
  Word64 bits_[4] = {0, 0, 0, 0};
};

// The constructors; they take their byte strings as given.
inline FastSet Sorted(ByteString s) { return FastSet(FastSet::Form::Sorted, std::move(s)); }
inline FastSet Table(ByteString s) { return FastSet(FastSet::Form::Table, std::move(s)); }
inline const ByteString& fromSet(const FastSet& s) { return s.fromSet(); }

// One function per constructor, each given the byte string.
template <class FSorted, class FTable>
decltype(auto) match(const FastSet& s, FSorted&& sorted, FTable&& table) {
  return s.isSorted() ? sorted(s.fromSet()) : table(s.fromSet());
}

// A record of an Int and a Word8 that the sets neither build nor read.
struct I {
  Int first;
  Word8 second;
  I(Int a, Word8 b) : first(a), second(b) {}
  friend bool operator==(const I&, const I&) = default;
};

// The set of the bytes; fewer than 8 (repeats counted) give Sorted.
FastSet set(const ByteString& bytes);
FastSet fromList(const List<Word8>& bytes);
// The set a class description names, each character cut to its low 8 bits.
FastSet charClass(const String& description);

// Whether w is a member: in a Table, its bit (a Table shorter than 32 bytes,
// built by hand, counts its missing bytes as 0); in a Sorted set, whether
// bisection over the bytes as unsigned values finds it.
inline bool memberWord8(Word8 w, const FastSet& s) noexcept { return s.has(w); }
// Membership of the low 8 bits of the character's code.
inline bool memberChar(Char c, const FastSet& s) noexcept { return memberWord8(static_cast<Word8>(c & 0xFF), s); }

}  // namespace strata::scanbuffer::bytestring

namespace strata {

// "FastSet Sorted " and the bytes as a string literal, or "FastSet Table".
template <>
struct Show<scanbuffer::bytestring::FastSet>
    : ShowDefaults<Show<scanbuffer::bytestring::FastSet>, scanbuffer::bytestring::FastSet> {
  static void showsPrec(Int d, const scanbuffer::bytestring::FastSet& s, String& out);
};

}  // namespace strata
