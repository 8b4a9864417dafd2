// Binary for fingerprints: the two words, 8 bytes each, most significant
// byte first, in one 16-byte write (never split across output buffers).
//
//   runPut(put(Fingerprint(1, 2)));   // 00 x7 01 00 x7 02
#pragma once

#include "strata/Data/Binary/Class.hpp"
#include "strata/Kiln/Fingerprint.hpp"

namespace strata::binary {

template <>
struct Binary<Fingerprint> : BinaryDefaults<Binary<Fingerprint>, Fingerprint> {
  static Put put(const Fingerprint& f) {
    // The first write demands room for both words.
    return Put(bytestring::append(Builder::write(__builtin_bswap64(f.high), 8, 16),
                                  Builder::write(__builtin_bswap64(f.low), 8, 8)));
  }
  static Get<Fingerprint> get() {
    static const Get<Fingerprint> g =
        binary::liftA2G([](Word64 h, Word64 l) { return Fingerprint(h, l); }, getWord64be(), getWord64be());
    return g;
  }
};

}  // namespace strata::binary
