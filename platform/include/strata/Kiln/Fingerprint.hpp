// 128-bit fingerprints: a hash value held as two 64-bit words, the first
// (high) and the second (low). Type constructors and type representations
// carry one as their identity, so comparing two of them is one compare.
//
//   Fingerprint f = fingerprintString("Data.Maybe");
//   Fingerprint g = fingerprintFingerprints({f, fingerprint0});
//   show(f);                                  // 32 lowercase hex digits
//
// The hash is this platform's own (not a cryptographic one): stable across
// runs and machines, so a fingerprint may be stored.
#pragma once

#include <compare>
#include <initializer_list>
#include <span>
#include <string_view>

#include "strata/Basic.hpp"
#include "strata/Text/Show.hpp"

namespace strata {

class Fingerprint {
 public:
  constexpr Fingerprint() = default;
  constexpr Fingerprint(Word64 h, Word64 l) : high(h), low(l) {}
  Word64 high = 0;  // the first word
  Word64 low = 0;   // the second word
  friend constexpr bool operator==(const Fingerprint&, const Fingerprint&) = default;
  friend constexpr auto operator<=>(const Fingerprint&, const Fingerprint&) = default;
};

inline constexpr Fingerprint fingerprint0{0, 0};

// The fingerprint of a byte sequence (a String: its UTF-8 bytes).
Fingerprint fingerprintData(std::span<const Word8> bytes);
Fingerprint fingerprintString(std::string_view s);
// The fingerprint of a sequence of fingerprints: of their 16-byte big-endian
// forms, one after the other. Order matters.
Fingerprint fingerprintFingerprints(std::span<const Fingerprint> fs);
inline Fingerprint fingerprintFingerprints(std::initializer_list<Fingerprint> fs) {
  return fingerprintFingerprints(std::span<const Fingerprint>(fs.begin(), fs.size()));
}

// Each word as 16 lowercase hex digits, first word first.
template <>
struct Show<Fingerprint> : ShowDefaults<Show<Fingerprint>, Fingerprint> {
  static void showsPrec(Int d, const Fingerprint& f, String& out);
};

}  // namespace strata
