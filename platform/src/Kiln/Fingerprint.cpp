/*
 * Hashes bytes, strings and lists of fingerprints to 128-bit values, all through hashBytes, and
 * prints them as 32 hex digits. A list is first flattened to bytes, so its order counts.
 */
#include "strata/Kiln/Fingerprint.hpp"

#include <cstring>
#include <vector>

namespace strata {

namespace {

constexpr Word64 mix64(Word64 z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Two lanes fed the same 8-byte blocks through different multipliers, then
// crossed, so the two words are independent hashes of the whole input.
Fingerprint hashBytes(const Word8* p, std::size_t n) {
  Word64 a = 0x6a09e667f3bcc908ULL, b = 0xbb67ae8584caa73bULL;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    Word64 k = 0;
    // Assembled byte by byte, low byte first, so the result depends neither on the machine's byte
    // order nor on alignment.
    for (int j = 0; j < 8; ++j) k |= Word64(p[i + j]) << (8 * j);
    a = mix64(a ^ k) * 0x9e3779b97f4a7c15ULL;
    b = mix64(b + k) ^ (b >> 29);
  }
  // The last 0 to 7 bytes, zero-padded. Mixing in n tells "a" from "a" followed by a zero byte,
  // whose k is equal.
  Word64 k = 0;
  for (int j = 0; i + j < n; ++j) k |= Word64(p[i + j]) << (8 * j);
  a = mix64(a ^ k ^ (Word64(n) << 56));
  b = mix64(b + k + Word64(n));
  return Fingerprint(mix64(a + b), mix64(b ^ (a >> 1) ^ 0x3c6ef372fe94f82bULL));
}

}  // namespace

Fingerprint fingerprintData(std::span<const Word8> bytes) { return hashBytes(bytes.data(), bytes.size()); }

Fingerprint fingerprintString(std::string_view s) {
  return hashBytes(reinterpret_cast<const Word8*>(s.data()), s.size());
}

Fingerprint fingerprintFingerprints(std::span<const Fingerprint> fs) {
  std::vector<Word8> buf;
  buf.reserve(fs.size() * 16);
  for (const Fingerprint& f : fs) {
    // Most significant byte first, high before low: the order in which showsPrec prints the
    // digits.
    for (int j = 7; j >= 0; --j) buf.push_back(Word8(f.high >> (8 * j)));
    for (int j = 7; j >= 0; --j) buf.push_back(Word8(f.low >> (8 * j)));
  }
  return hashBytes(buf.data(), buf.size());
}

void Show<Fingerprint>::showsPrec(Int, const Fingerprint& f, String& out) {
  static constexpr char digits[] = "0123456789abcdef";
  for (Word64 w : {f.high, f.low})
    for (int j = 15; j >= 0; --j) out.push_back(digits[(w >> (4 * j)) & 15]);
}

}  // namespace strata
