// Checks of the generic hash of the generated wide sums (strata_test/WideSum*.hpp):
// the position, then the fields (0 for a constructor without fields).
#pragma once

#include <gtest/gtest.h>

#include "strata/Data/Hashable.hpp"
#include "strata/Data/Hashable/Generic.hpp"

namespace strata::hashable::test {

inline Int wideMix(Int s, Int v) { return Int((Word64(s) * 0x100000001b3ull) ^ Word64(v)); }

// Alternatives k of sum T: alternative k holds nothing (k % 3 == 0), a Word8
// (1) or an Int and a Word16 (2).
template <class T, size_t... K>
void checkWideHashes(std::index_sequence<K...>) {
  for (Int s : {Int(0), Int(-5), defaultSalt}) {
    ([&] {
      using Alt = std::variant_alternative_t<K, decltype(T::v)>;
      Int k = Int(K);
      if constexpr (K % 3 == 0) {
        EXPECT_EQ(hashWithSalt(s, T(Alt{})), wideMix(wideMix(s, k), 0)) << K;
      } else if constexpr (K % 3 == 1) {
        EXPECT_EQ(hashWithSalt(s, T(Alt{Word8(K)})), wideMix(wideMix(s, k), Int(Word8(K)))) << K;
      } else {
        EXPECT_EQ(hashWithSalt(s, T(Alt{-k, Word16(K * 3)})), wideMix(wideMix(wideMix(s, k), -k), Int(K * 3))) << K;
      }
    }(), ...);
  }
}

}  // namespace strata::hashable::test
