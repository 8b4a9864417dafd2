// The generic hash of described sums of 255 and 256 alternatives (1-byte tags).
#include "strata_test/WideSum255.hpp"
#include "strata_test/WideSum256.hpp"
#include "test_hash_wide_support.hpp"

namespace strata::hashable {
template <> struct Hashable<strata_test::Wide255> : HashableDefaults<Hashable<strata_test::Wide255>, strata_test::Wide255> {};
template <> struct Hashable<strata_test::Wide256> : HashableDefaults<Hashable<strata_test::Wide256>, strata_test::Wide256> {};
}  // namespace strata::hashable

namespace strata::hashable::test {
namespace test_hash_wide {

// The first, the last, and each shape of fields around the 1-byte tag border.
TEST(HashWide, PositionThenFieldsUpTo256) {
  checkWideHashes<strata_test::Wide255>(std::index_sequence<0, 1, 2, 127, 253, 254>{});
  checkWideHashes<strata_test::Wide256>(std::index_sequence<0, 1, 128, 254, 255>{});
}

}  // namespace test_hash_wide
}  // namespace strata::hashable::test
