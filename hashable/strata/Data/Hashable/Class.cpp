#include "strata/Data/Hashable/Class.hpp"

#include <bit>
#include <vector>

namespace strata::hashable {
namespace {

// The byte loop over n limbs (least significant first, each little-endian),
// then the limb count.
Int hashLimbs(Int salt, const Word64* limbs, std::size_t n) {
  Int r;
  if constexpr (std::endian::native == std::endian::little) {
    r = fnvBytes(reinterpret_cast<const Word8*>(limbs), Int(n * 8), salt);
  } else {
    r = salt;
    for (std::size_t i = 0; i < n; ++i) {
      Word8 b[8];
      for (int k = 0; k < 8; ++k) b[k] = Word8(limbs[i] >> (8 * k));
      r = fnvBytes(b, 8, r);
    }
  }
  return hashInt(r, Int(n));
}
Int hashLimbs(Int salt, mpz_srcptr z) { return hashLimbs(salt, mpz_limbs_read(z), mpz_size(z)); }

}  // namespace

Int hashIntegerBig(Int salt, const Integer& x) {
  mpz_srcptr z = x.bigMpz();
  Word64 r = static_cast<Word64>(hashLimbs(salt, z));
  return static_cast<Int>(mpz_sgn(z) < 0 ? Word64(0) - r : r);
}

Int hashNaturalBigWithSalt(Int salt, const Natural& x) {
  mpz_srcptr z = x.toInteger().bigMpz();
  // Naturals below 2^64 are one word, though Integer holds them in GMP.
  if (mpz_size(z) == 1) return hashInt(salt, static_cast<Int>(mpz_getlimbn(z, 0)));
  return hashLimbs(salt, z);
}

Int hashNaturalBig(const Natural& x) {
  mpz_srcptr z = x.toInteger().bigMpz();
  if (mpz_size(z) == 1) return static_cast<Int>(mpz_getlimbn(z, 0));
  return hashLimbs(defaultSalt, z);
}

Int hashBigNatWithSalt(Int salt, const BigNat& x) { return hashLimbs(salt, x.limbs(), std::size_t(x.limbCount())); }

// Length last, and no per-chunk length: the chunking cannot change the result.
Int hashLazyByteStringWithSalt(Int s, const bytestring::lazy::ByteString& b) {
  Int r = s;
  Int t = 0;
  for (const bytestring::ByteString& c : b.chunks()) {
    r = fnvBytes(c.data(), c.length(), r);
    t += c.length();
  }
  return hashInt(r, t);
}

Int hashLazyTextWithSalt(Int s, const text::lazy::Text& x) {
  Int r = s;
  Int t = 0;
  for (const text::Text& c : x.chunks()) {
    r = fnvBytes(c.units(), c.lengthWord8(), r);
    t += c.lengthWord8();
  }
  return hashInt(r, t);
}

Int hashVersionWithSalt(Int s, const Version& v) {
  return Hashable<List<String>>::hashWithSalt(Hashable<List<Int>>::hashWithSalt(s, v.versionBranch), v.versionTags);
}

}  // namespace strata::hashable
