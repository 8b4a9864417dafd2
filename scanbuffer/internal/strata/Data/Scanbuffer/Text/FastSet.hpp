// Fast sets of characters for parsers over text: an open-addressing hash
// table with linear probing, flat in one unboxed array of Int, two per slot
// (the code, then its home slot). The home slot of a character is its code
// AND `mask`; characters sit in ascending order of home slot, and a lookup
// walks forward from the home slot until a slot whose home lies beyond it.
//
//   FastSet ident = charClass("a-zA-Z0-9_");
//   bool ok = member(U'q', ident);            // true
//   FastSet greek = set(Text::pack("αβγ"));
#pragma once

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "strata/Data/Array/Base.hpp"
#include "strata/Basic.hpp"
#include "strata/Data/Text.hpp"

namespace strata::scanbuffer::text {

using Text = ::strata::text::Text;
using Table = ::strata::array::UArray<Int, Int>;

// The home slot of an empty slot: beyond every walk.
inline constexpr Int emptyHome = std::numeric_limits<Int>::max();

// Slot j holds the code at element 2j and its home slot at 2j + 1 (0 and
// emptyHome when empty). The constructor takes both fields as given. A set
// built by fromList, set or charClass also keeps a bitmap of its members
// below U+10000, worked out once, which answers member for those
// characters without a walk: the walks of the slot layout run long where
// codes crowd a few home slots (ASCII and a CJK block under one mask).
class FastSet {
 public:
  FastSet(Table table, Int mask) : table_(std::move(table)), mask_(mask) {}

  const Table& table() const noexcept { return table_; }
  Int mask() const noexcept { return mask_; }

  // Membership by the walk through the slots alone (below).
  bool walk(Char x) const;
  // The membership of a character below U+10000 from the bitmap, when the
  // set has one: 1 or 0; -1 when it has none or x is above.
  int quick(Char x) const noexcept {
    Word k = Word(x);
    if (k < Word(quickLimit_)) return int((bits_[k >> 6] >> (k & 63)) & 1);
    return k < quickCover_ ? 0 : -1;
  }

 private:
  friend FastSet withBitmap(FastSet s, std::shared_ptr<const std::vector<Word64>> bits, Int limit, bool onlyBelow);
  Table table_;
  Int mask_;
  // The bitmap's words are reached directly (one load, as a plain bitmap's
  // are); quick_ owns them.
  const Word64* bits_ = nullptr;
  Int quickLimit_ = 0;  // codes below it are in the bitmap
  // Codes below it are answered without a walk: 0 without a bitmap, else
  // 0x10000, or every code when no member lies above U+FFFF.
  Word quickCover_ = 0;
  std::shared_ptr<const std::vector<Word64>> quick_;
};

// The record that places one character while a set is built.
struct Entry {
  Entry(Char c, Int home, Int slot) : key(c), initialIndex(home), index(slot) {}
  Char key;
  Int initialIndex;  // the home slot
  Int index;         // the slot it takes
  friend bool operator==(const Entry&, const Entry&) = default;
};
inline Entry emptyEntry() { return Entry(0, emptyHome, 0); }

// The set of the string's characters (UTF-8; repeats allowed).
FastSet fromList(const String& chars);
FastSet set(const Text& t);
// The set a class description names; codes are kept whole.
FastSet charClass(const String& description);

}  // namespace strata::scanbuffer::text
namespace strata::scanbuffer::detail::text {
using namespace strata::scanbuffer::text;
[[noreturn]] void invalidStoredCode(Int code);
}  // namespace strata::scanbuffer::detail::text
namespace strata::scanbuffer::text {

// Whether the walk from x's home slot finds x. It stops at the table's end
// (false), so a table built by hand without trailing empty slots, or with a
// mask beyond it, is never read past it; a stored code above U+10FFFF on the
// way raises the platform's invalid-character error, and a negative one is
// passed over, as it names no character.
inline bool FastSet::walk(Char x) const {
  using U = ::strata::array::Unboxed<Int>;
  const std::byte* p = table_.data();
  Int reach = std::min(table_.count, table_.capacity());
  Int h = Int(x) & mask_;
  for (Int e = 2 * h; e + 1 < reach; e += 2) {
    if (U::load(p, e + 1) > h) return false;
    Int code = U::load(p, e);
    if (code > 0x10FFFF) [[unlikely]]
      detail::text::invalidStoredCode(code);
    if (code == Int(x)) return true;
  }
  return false;
}

// Whether x is a member: from the bitmap where the set has one, else the walk.
inline bool member(Char x, const FastSet& s) {
  int q = s.quick(x);
  return q >= 0 ? q == 1 : s.walk(x);
}

}  // namespace strata::scanbuffer::text
