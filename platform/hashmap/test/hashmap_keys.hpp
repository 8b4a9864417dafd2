// Key types whose hashes are chosen to shape the trie: all equal, equal in
// small groups, equal in every bit but the highest, alike in the low bits
// (also as a key that owns memory), and one that counts the hashes it is
// asked for.
#pragma once

#include <compare>
#include <string>

#include "strata/Data/HashMap.hpp"
#include "strata/Data/HashSet.hpp"

namespace strata::hashmap_test {

// Hashes h(v): `Shaped<Tag>` keys compare by v alone.
template <class Tag>
struct Shaped {
  Int v;
  friend bool operator==(const Shaped&, const Shaped&) = default;
  friend auto operator<=>(const Shaped&, const Shaped&) = default;
};
struct AllCollide {
  static Int hash(Int) { return 0x5bd1e995; }
};
struct Grouped {  // hashes equal in threes, spread over the low bits
  static Int hash(Int v) { return (v >= 0 ? v / 3 : v / 3 - 1) * 0x9E3779B97F4A7C15ll; }
};
struct HighBits {  // differ only in the top six bits: a chain to the last level
  static Int hash(Int v) { return static_cast<Int>(static_cast<Word>(v) << 58); }
};

// Four classes sharing their low 15 bits, spread above them, and one key
// in eight of the same hash as its neighbour: slots of the deep levels
// holding two, three or more keys, of different hashes or not.
struct LowAlike {
  static Int hash(Int v) {
    const Int u = ((v % 8) + 8) % 8 == 1 ? v - 1 : v;
    const Word w = static_cast<Word>(u);
    return static_cast<Int>((w & 3u) | (((w >> 2) * 0x9E3779B97F4A7C15ull) >> 15 << 15));
  }
};

// A Shaped key that also owns memory (a label too long to sit inline), so
// that the trie's entries are not plain bytes.
template <class Tag>
struct Labelled {
  Int v;
  std::string label = std::string(40, 'k');
  friend bool operator==(const Labelled&, const Labelled&) = default;
  friend auto operator<=>(const Labelled&, const Labelled&) = default;
};

using Clash = Shaped<AllCollide>;
using Group3 = Shaped<Grouped>;
using Deep = Shaped<HighBits>;
using Alike = Shaped<LowAlike>;
using AlikeOwning = Labelled<LowAlike>;

// Counts every hash computed, under either operation.
struct Counted {
  Int v;
  static inline Int hashes = 0;
  friend bool operator==(const Counted&, const Counted&) = default;
  friend auto operator<=>(const Counted&, const Counted&) = default;
};

}  // namespace strata::hashmap_test

namespace strata::hashable {

template <class Tag>
struct Hashable<hashmap_test::Shaped<Tag>>
    : HashableDefaults<Hashable<hashmap_test::Shaped<Tag>>, hashmap_test::Shaped<Tag>> {
  static Int hashWithSalt(Int s, const hashmap_test::Shaped<Tag>& k) { return hashInt(s, Tag::hash(k.v)); }
  static Int hash(const hashmap_test::Shaped<Tag>& k) { return Tag::hash(k.v); }
};

template <class Tag>
struct Hashable<hashmap_test::Labelled<Tag>>
    : HashableDefaults<Hashable<hashmap_test::Labelled<Tag>>, hashmap_test::Labelled<Tag>> {
  static Int hashWithSalt(Int s, const hashmap_test::Labelled<Tag>& k) { return hashInt(s, Tag::hash(k.v)); }
  static Int hash(const hashmap_test::Labelled<Tag>& k) { return Tag::hash(k.v); }
};

template <>
struct Hashable<hashmap_test::Counted> : HashableDefaults<Hashable<hashmap_test::Counted>, hashmap_test::Counted> {
  // Weak on purpose (hashes equal in fives), so the counted operations meet
  // collision nodes too.
  static Int hashWithSalt(Int s, const hashmap_test::Counted& k) {
    ++hashmap_test::Counted::hashes;
    return hashInt(s, k.v / 5);
  }
  static Int hash(const hashmap_test::Counted& k) {
    ++hashmap_test::Counted::hashes;
    return (k.v / 5) * 0x100000001b3ll;
  }
};

}  // namespace strata::hashable

namespace strata {
template <class Tag>
struct Show<hashmap_test::Shaped<Tag>> : ShowDefaults<Show<hashmap_test::Shaped<Tag>>, hashmap_test::Shaped<Tag>> {
  static void showsPrec(Int d, const hashmap_test::Shaped<Tag>& k, String& out) { Show<Int>::showsPrec(d, k.v, out); }
};
template <class Tag>
struct Show<hashmap_test::Labelled<Tag>>
    : ShowDefaults<Show<hashmap_test::Labelled<Tag>>, hashmap_test::Labelled<Tag>> {
  static void showsPrec(Int d, const hashmap_test::Labelled<Tag>& k, String& out) { Show<Int>::showsPrec(d, k.v, out); }
};
template <>
struct Show<hashmap_test::Counted> : ShowDefaults<Show<hashmap_test::Counted>, hashmap_test::Counted> {
  static void showsPrec(Int d, const hashmap_test::Counted& k, String& out) { Show<Int>::showsPrec(d, k.v, out); }
};
}  // namespace strata
