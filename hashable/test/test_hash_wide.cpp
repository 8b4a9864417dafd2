// The generic hash of described sums of 255, 256, 257 and 300 alternatives:
// the position, then the fields (0 for a constructor without fields).
#include <gtest/gtest.h>

#include "Data/Hashable.hpp"
#include "Data/Hashable/Generic.hpp"
#include "strata_test/WideSum255.hpp"
#include "strata_test/WideSum256.hpp"
#include "strata_test/WideSum257.hpp"
#include "strata_test/WideSum300.hpp"

namespace strata::hashable {
template <> struct Hashable<strata_test::Wide255> : HashableDefaults<Hashable<strata_test::Wide255>, strata_test::Wide255> {};
template <> struct Hashable<strata_test::Wide256> : HashableDefaults<Hashable<strata_test::Wide256>, strata_test::Wide256> {};
template <> struct Hashable<strata_test::Wide257> : HashableDefaults<Hashable<strata_test::Wide257>, strata_test::Wide257> {};
template <> struct Hashable<strata_test::Wide300> : HashableDefaults<Hashable<strata_test::Wide300>, strata_test::Wide300> {};
}  // namespace strata::hashable

namespace {
using namespace strata;
using namespace strata::hashable;

constexpr Word64 P = 0x100000001b3ull;
Int mix(Int s, Int v) { return Int((Word64(s) * P) ^ Word64(v)); }

// Alternatives k of each sum: the first, the last, and each shape of fields
// around the 1- and 2-byte tag borders.
template <class T, template <size_t> class Alt, size_t... K>
void checkHashes(std::index_sequence<K...>) {
  for (Int s : {Int(0), Int(-5), defaultSalt}) {
    ([&] {
      Int k = Int(K);
      if constexpr (K % 3 == 0) {
        EXPECT_EQ(hashWithSalt(s, T(Alt<K>{})), mix(mix(s, k), 0)) << K;
      } else if constexpr (K % 3 == 1) {
        EXPECT_EQ(hashWithSalt(s, T(Alt<K>{Word8(K)})), mix(mix(s, k), Int(Word8(K)))) << K;
      } else {
        EXPECT_EQ(hashWithSalt(s, T(Alt<K>{-k, Word16(K * 3)})), mix(mix(mix(s, k), -k), Int(K * 3))) << K;
      }
    }(), ...);
  }
}

template <size_t K> using Alt255 = std::variant_alternative_t<K, decltype(strata_test::Wide255::v)>;
template <size_t K> using Alt256 = std::variant_alternative_t<K, decltype(strata_test::Wide256::v)>;
template <size_t K> using Alt257 = std::variant_alternative_t<K, decltype(strata_test::Wide257::v)>;
template <size_t K> using Alt300 = std::variant_alternative_t<K, decltype(strata_test::Wide300::v)>;

TEST(HashWide, PositionThenFields) {
  checkHashes<strata_test::Wide255, Alt255>(std::index_sequence<0, 1, 2, 127, 253, 254>{});
  checkHashes<strata_test::Wide256, Alt256>(std::index_sequence<0, 1, 128, 254, 255>{});
  checkHashes<strata_test::Wide257, Alt257>(std::index_sequence<0, 2, 255, 256>{});
  checkHashes<strata_test::Wide300, Alt300>(std::index_sequence<0, 1, 256, 257, 298, 299>{});
  EXPECT_EQ(hash(strata_test::Wide257(strata_test::Wide257_256{})),
            hashWithSalt(defaultSalt, strata_test::Wide257(strata_test::Wide257_256{})));
}

}  // namespace
