// Shared fixtures of the UUID tests: the UUID whose bytes are 0x00..0x0F, byte
// helpers, and a reproducible source of arbitrary UUIDs.
#pragma once

#include <random>
#include <vector>

#include "strata/Data/Uniqueid.hpp"

namespace uuid_test {

using strata::Word8;
using strata::Word64;
using strata::uniqueid::UUID;

inline constexpr UUID seq16{0x0001020304050607ULL, 0x08090A0B0C0D0E0FULL};

inline strata::bytestring::ByteString bytes(const std::vector<Word8>& v) { return strata::bytestring::ByteString::pack(v); }
inline strata::bytestring::ByteString ascii(std::string_view s) { return strata::bytestring::ByteString::fromString(s); }
inline strata::bytestring::lazy::ByteString chunked(const std::vector<std::vector<Word8>>& cs) {
  std::vector<strata::bytestring::ByteString> v;
  for (const auto& c : cs) v.push_back(bytes(c));
  return strata::bytestring::lazy::ByteString::fromChunks(v);
}

// Arbitrary UUIDs with every bit pattern likely: words of all kinds, and the
// extremes each byte can take.
class Arbitrary {
 public:
  explicit Arbitrary(unsigned seed) : rng_(seed) {}
  UUID next() {
    Word64 a = rng_(), b = rng_();
    switch (rng_() % 8) {
      case 0: a = 0; break;
      case 1: b = ~Word64(0); break;
      case 2: a &= 0x8080808080808080ULL; break;
      default: break;
    }
    return UUID(a, b);
  }
  std::mt19937_64& rng() { return rng_; }

 private:
  std::mt19937_64 rng_;
};

}  // namespace uuid_test
