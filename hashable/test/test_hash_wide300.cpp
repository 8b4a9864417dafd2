// The generic hash of described sums of 257 and 300 alternatives (2-byte tags).
#include "strata_test/WideSum257.hpp"
#include "strata_test/WideSum300.hpp"
#include "test_hash_wide_support.hpp"

namespace strata::hashable {
template <> struct Hashable<strata_test::Wide257> : HashableDefaults<Hashable<strata_test::Wide257>, strata_test::Wide257> {};
template <> struct Hashable<strata_test::Wide300> : HashableDefaults<Hashable<strata_test::Wide300>, strata_test::Wide300> {};
}  // namespace strata::hashable

namespace strata::hashable::test {
namespace test_hash_wide300 {

// The first, the last, and each shape of fields around the 2-byte tag border.
TEST(HashWide, PositionThenFieldsFrom257) {
  checkWideHashes<strata_test::Wide257>(std::index_sequence<0, 2, 255, 256>{});
  checkWideHashes<strata_test::Wide300>(std::index_sequence<0, 1, 256, 257, 298, 299>{});
  EXPECT_EQ(hash(strata_test::Wide257(strata_test::Wide257_256{})),
            hashWithSalt(defaultSalt, strata_test::Wide257(strata_test::Wide257_256{})));
}

}  // namespace test_hash_wide300
}  // namespace strata::hashable::test
